#pragma once

// The ducker's nine parameters, the eight factory programs the host sees and the parameter order
// that states written before the parameters were grouped use.

#include "framework/shell/Program.h"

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

struct FactoryPreset
{
    const char* name;
    const char* category;
    float depth, length, delay;
    bool lowsonly;
    float split;
    const char* profile;
};

const std::vector<FactoryPreset>& factoryPresets();
juce::StringArray factoryPresetNames();
/** The row's values (index clamped), then the gap and dip of its profile style when one has
    exactly that name. */
std::vector<std::pair<juce::String, float>> factoryPresetValues (int index);
/** The programs as the shell applies them: each row's values and its style's targets. */
const std::vector<shell::Program>& programTable();
/** -1 when no factory program has that name. */
int factoryIndexOf (const juce::String& name);

/** trim, delay, depth, length, lowsonly, split, gaptarget, diptarget, bypass. */
const juce::StringArray& legacyParamIds();
} // namespace qv::ducker
