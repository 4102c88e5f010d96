#pragma once

// The sampler's 130 parameters: ids, names, ranges, defaults, value texts, short names and the
// thirteen groups (and "More") the host sees. The processor lists them group by group, so an
// index is always looked up by id; legacyParamIds keeps the order they are created in, which
// host states saved before the grouping follow.

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** The first 105 ids in creation order, "mode" first, "bypass" last. */
const juce::StringArray& legacyParamIds();

/** The 18 ids that programs and presets never change. */
const juce::StringArray& untouchedParamIds();

/** The 17 ids the edit guard leaves out of its comparisons ("bandsolo" counts as an edit). */
const juce::StringArray& guardExcludedIds();

/** "-12" ... "0" ... "+12": the choices of "transpose". */
const juce::StringArray& transposeNames();
} // namespace qv::sampler
