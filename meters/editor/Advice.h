#pragma once

// The status card the loudness advice fills for the pup screen, and the advice's memory between
// ticks. Plain values of the message thread.

#include <juce_core/juce_core.h>

#include <cstdint>
#include <initializer_list>
#include <limits>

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

/** A text made again only when the numbers it is made from moved (its key): the advice runs on
    every tick, and nearly every tick says what the last one said. */
class KeptText
{
public:
    template <typename Make>
    const juce::String& get (std::uint64_t key, Make&& make)
    {
        if (! made || key != shownKey)
        {
            text = make();
            shownKey = key;
            made = true;
        }
        return text;
    }

private:
    juce::String text;
    std::uint64_t shownKey = 0;
    bool made = false;
};

/** The key of a kept text: the numbers it is made from, mixed. */
inline std::uint64_t textKey (std::initializer_list<std::int64_t> parts)
{
    std::uint64_t h = 1469598103934665603u;
    for (const auto p : parts)
        h = (h ^ (std::uint64_t) p) * 1099511628211u;
    return h;
}

/** A reading as the card quotes it, to a tenth (or a hundredth with `scale` 100): the key of its
    text. Every reading at or under -70 (shown as "--") is one key. */
inline std::int64_t readingKey (float v, float scale = 10.0f)
{
    return v <= -70.0f ? std::numeric_limits<std::int64_t>::min() : (std::int64_t) juce::roundToInt (v * scale);
}

/** The texts of the card as the advice last made them. */
struct AdviceTexts
{
    KeptText targetName, title, line1, line2, value, headline, message;
};

struct AdviceState
{
    AdviceTexts texts;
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
