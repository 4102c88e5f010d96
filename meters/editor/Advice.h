#pragma once

// The status card the loudness advice fills for the pup screen, and the advice's memory between
// ticks. Plain values of the message thread.

#include <juce_core/juce_core.h>

namespace qv::meters
{
struct Card
{
    bool playing = false;   // sound present
    float mood = 0.0f;      // -1..1, where the pup's mood moves
    int level = 0;          // 0 neutral, 1 on the mark, 2 near, 3 off or alarm
    bool cheer = false;     // level became 1 on this update
    bool overview = false;  // no meter in focus
    bool bark = false;      // the clipping bark
    float excitement = 0.0f;
    juce::String valueText, unitText, titleText, line1, line2, headline, message;
};

struct AdviceState
{
    float smoothed = -200.0f, held = -200.0f, holdTimer = 0.0f;
    int key = -99999;
    float shownDiff = 0.0f, shownDiffTimer = 0.0f;
    float offTime = 0.0f, onTime = 0.0f, hintTime = 0.0f;
    juce::String message;
    int lastLevel = 0;
    float barkTimer = 0.0f;
    bool barkComingIn = false;
    float lastMood = 0.0f;
};

/** The unit of a meter as the card shows it ("DBFS", "DBTP", "VU", "LUFS", "LU" or nothing). */
juce::String cardUnit (int meter);

/** A whole number the way the advice quotes a difference: halves go to the even neighbour. */
int roundHalfEven (float v);
} // namespace qv::meters
