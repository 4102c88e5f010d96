#pragma once

// Squoval's 36 parameters: ids, the layout with its six groups and short names, the value
// texts, and the preset order of the ids that states from before the grouped order used.

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::compressor
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The 36 ids in creation order, the order of states written before the grouped order. */
const juce::StringArray& presetParamIds();

/** The three ids that belong to the performance, not the sound: never part of edit detection. */
const juce::StringArray& performanceIds();

juce::String dbText (float value, int maximumLength = 0);
juce::String percentText (float value, int maximumLength = 0);
juce::String hpfText (float value, int maximumLength = 0);
juce::String crossoverText (float value, int maximumLength = 0);

/** "thresh" + 1 and so on: a band parameter's id for band 0, 1 or 2. */
juce::String bandId (const char* stem, int band);
} // namespace qv::compressor
