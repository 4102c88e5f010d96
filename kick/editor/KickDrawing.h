#pragma once

// The kick panel's small drawings as plain geometry: the five model icons, the shelf response of
// the EQ display, the knock and body curves of the TOP display, the envelope of the ENV display,
// and the note names of the keys drawer. Pure functions of parameter values, in the panel's
// 1120 x 690 design space, so they are tested without painting.
//
// Threading: plain functions, message thread (painting) or any thread.

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace qv::kick
{
/** The magnitude of the slope-1 cookbook shelf at f (a zero denominator gives not-a-number). */
double shelfMagnitude (double sampleRate, double cornerHz, double gainDb, bool low, double f);

/** A model tile's icon in the 58 x 26 design box of uikit::ShapeButton. */
juce::Path modelIcon (float fall, float sweep, bool click);

struct ModelLook
{
    const char* caption;
    const char* hint;
    float fall, sweep;
    bool click;
};

/** Tight, boom, punch, thud, round: captions, hints and icon shapes. */
const std::array<ModelLook, 5>& modelLooks();

/** The EQ display's response: 121 points from 20 Hz to 20 kHz. */
std::vector<juce::Point<float>> eqCurve (float lowFreq, float lowGain, float highFreq, float highGain);

/** The TOP display's body and knock paths. */
juce::Path topBodyPath (float decayMs);
juce::Path topKnockPath (float topDecayMs, float topLevel, float topTone, bool topMuted);

/** The ENV display: the curve (201 points), the area under it, and the key-up x in bass mode. */
struct EnvelopeShape
{
    std::vector<juce::Point<float>> points;
    float keyUpX = -1.0f;     // < 0 in kick mode
    float totalMs = 0.0f;
    float keyUpMs = 0.0f;
};
EnvelopeShape envelopeShape (float attackMs, float decayMs, float sustain, float releaseMs, bool bass);

/** "C3" for note 60: the name by note mod 12, then the octave note / 12 - 2. */
juce::String noteName (int note);
} // namespace qv::kick
