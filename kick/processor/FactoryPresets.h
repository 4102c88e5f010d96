#pragma once

// The kick's thirteen built-in sounds, which are also the programs the host sees.
// Both tables are built once under thread-safe static initialisation and never change.

#include "framework/presets/Factory.h"

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qv::kick
{
// Values applied in this order; the rest but "volume" and "bypass" take their defaults. The first
// is the sound the kick is made with, so the parameters' defaults are its values.
using FactoryPreset = shell::Program;

const std::vector<FactoryPreset>& factoryPresets();
const juce::StringArray& factoryPresetNames();
/** The same sounds as the preset service and the host's programs take them, with their
    categories. */
const presets::FactoryTable& factoryTable();

/** The index of a factory name (exact, case-sensitive), or -1. */
int factoryIndexOf (const juce::String& name);

/** "tight", "boom", "punch" or "thud" when the name starts with that word and a blank (any case),
    else "styles". */
juce::String presetCategory (const juce::String& name);

/** Old names a saved state may carry, with the names they were given since. */
const std::vector<std::pair<juce::String, juce::String>>& legacyPresetRenames();
} // namespace qv::kick
