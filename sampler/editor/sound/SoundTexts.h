#pragma once

// How the picked sound's knobs write their values: plain functions of a value (and, for the
// positions, the sound's length), kept apart from the knobs so every text can be checked alone.
//
// Threading: any thread; no state.

#include <juce_core/juce_core.h>

namespace qv::sampler::soundtext
{
juce::String semitones (double v);
juce::String cents (double v);
juce::String gain (double v);
juce::String pan (double v);
juce::String group (double v);
/** The time into the sample when it has a length (seconds above 0), else a percentage. */
juce::String position (double v, double lengthSeconds);
juce::String percent (double v);
juce::String signedPercent (double v);
juce::String milliseconds (double v);
/** The fade knobs: "off" at or below 0. */
juce::String fade (double v);
juce::String note (double v);
juce::String whole (double v);
juce::String fitBars (double v);
juce::String ratio (double v);
juce::String bpm (double v);
juce::String bars (double v);
// The own settings' texts.
juce::String decibels (double v);
juce::String hertz (double v);
juce::String threshold (double v);
juce::String squeezeRatio (double v);
juce::String squeezeTime (double v);
juce::String punch (double v);
} // namespace qv::sampler::soundtext
