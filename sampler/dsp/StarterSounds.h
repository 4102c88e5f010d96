#pragma once

// The built-in sounds a kit names as "starter:" + name: synthesised here instead of read from a
// file. One channel at 48 kHz; the noise comes from a fixed-seed generator, so two builds of one
// name are equal sample for sample.
//
// Threading: plain functions. makeStarterSound runs on the message thread (the zone list meets
// the path there); the sample is analysed before it is returned and never changed afterwards.

#include "sampler/dsp/Sample.h"

namespace qv::sampler
{
constexpr double starterRate = 48000.0;

/** The raw audio of a built-in sound: "tone" (2 s), "kick" (0.6 s), "snare" (0.35 s),
    "open hat" (0.7 s); every other name is the short hat (0.12 s). */
juce::AudioBuffer<float> synthesiseStarter (const juce::String& name);

/** The sound named by the text after "starter:", analysed like a loaded file. */
SamplePtr makeStarterSound (const juce::String& name);
} // namespace qv::sampler
