#pragma once

// The ducker's nine parameters, the eight factory programs the host sees and the parameter order
// that states written before the parameters were grouped use.

#include "framework/presets/Factory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

namespace qv::ducker
{
namespace ids
{
inline constexpr const char* trim = "trim";
inline constexpr const char* delay = "delay";
inline constexpr const char* depth = "depth";
inline constexpr const char* length = "length";
inline constexpr const char* lowsonly = "lowsonly";
inline constexpr const char* split = "split";
inline constexpr const char* gaptarget = "gaptarget";
inline constexpr const char* diptarget = "diptarget";
inline constexpr const char* bypass = "bypass";
} // namespace ids

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

juce::String signedDbText (float v);
juce::String delayMsText (float v);
juce::String dipDbText (float v);

/** A row as the table is written: its values in the parameters' units and its profile's name. */
struct FactoryRow
{
    const char* name;
    const char* category;
    float depth, length, delay;
    bool lowsonly;
    float split;
    const char* profile;
};

const std::vector<FactoryRow>& factoryPresets();
juce::StringArray factoryPresetNames();
/** The row's values (index clamped), then the gap and dip of its profile style when one has
    exactly that name. */
std::vector<std::pair<juce::String, float>> factoryPresetValues (int index);
/** The same rows as the preset service and the host's programs take them: name, category,
    factoryPresetValues and the profile a file of it names. */
const presets::FactoryTable& factoryTable();
/** -1 when no factory program has that name. */
int factoryIndexOf (const juce::String& name);

/** trim, delay, depth, length, lowsonly, split, gaptarget, diptarget, bypass. */
const juce::StringArray& legacyParamIds();
} // namespace qv::ducker
