#pragma once

// The value texts of the chord and style player's float parameters: short, lower case, a space
// between number and unit, "off" at the end of a range where the effect stops; the output volume
// alone writes " dB". Each takes the plain value in the parameter's own unit. Every test is made
// on the unrounded value.
//
// Threading: free functions without state, called on whatever thread asks for a text. The
// reverb-time text reads the reverb type through a shared holder of a pointer to that
// parameter's atomic raw value: the processor fills it once its parameter tree exists (before
// that, and whenever it is empty, the text takes the hall).

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>

namespace qv::styleplayer
{
/** Where the reverb-time text finds the current "verbtype" raw value. */
using VerbTypeLink = std::shared_ptr<const std::atomic<float>*>;

/** From 10000 Hz whole kilohertz, from 1000 Hz one decimal of kilohertz, else whole hertz. */
juce::String formatKhz (float hz);

juce::String percentText (float x);
juce::String percentOrOffText (float x);
juce::String timesText (float x);
juce::String sampleRateText (float x);
juce::String envelopeTimeText (float ms);
juce::String semitoneText (float x);
juce::String glideText (float ms);
juce::String panText (float x);
juce::String toneText (float x);
/** The decay the room gives at this size, for the reverb type the link reads now. */
juce::String reverbTimeText (float x, const VerbTypeLink& verbType);
juce::String lowCutText (float hz);
juce::String highCutText (float hz);
juce::String preDelayText (float ms);
juce::String gainText (float db);
juce::String strumText (float x);
juce::String rateHzText (float hz);
juce::String volumeText (float db);

/** The decay factor of a reverb type index (Room, Hall, Plate, Big 80s), the index truncated and
    clamped to 0..3. */
float reverbTypeFactor (float verbTypeRaw);
} // namespace qv::styleplayer
