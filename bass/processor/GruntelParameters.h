#pragma once

// The bass synthesizer's 183 parameters: ids, names, ranges, defaults, texts, short names and
// the nine groups the host sees. The processor lists them group by group; legacyParamIds keeps
// the order they are created in, which older saved states follow.

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

namespace qv::bass
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The 183 ids in creation order, "o1range" first, "lfo3fade" last. */
const std::vector<juce::String>& legacyParamIds();

/** Ids that preset and program loads leave as they are. */
const juce::StringArray& keptParamIds();

const juce::StringArray& footageNames();
const juce::StringArray& footageNamesLo();
const juce::StringArray& waveNames();
const juce::StringArray& keytrackNames();
const juce::StringArray& lfoDivisionNames();
} // namespace qv::bass
