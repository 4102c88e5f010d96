#pragma once

// The sampler's user preset files (".tbpreset") as trees: the processor's parameter tree "PARAMS"
// with its PARAM children, "full" on every file we write, and, for a preset saved with its kit,
// "kit" naming a user kit. Names are relative names below the presets folder the caller gives
// (kits::userPresetsFolder()); the framework's preset layer confines them there.
//
// Threading: message thread (file work).

#include "framework/presets/Presets.h"

#include <juce_data_structures/juce_data_structures.h>

namespace qv::sampler::kits
{
constexpr const char* presetExtension = ".tbpreset";

inline presets::Store presetStore (const juce::File& root) { return { root, presetExtension }; }

/** The tree of a preset file, read through the checked reader; invalid when it is missing, not
    XML, or its root is not "PARAMS" (any case). */
juce::ValueTree readPresetFile (const juce::File& file);

/** The tree as XML, replacing the file through a temporary one; false when it was not written. */
bool writePresetFile (const juce::ValueTree& tree, const juce::File& file);

/** The preset of relName (used as written) has a non-empty "kit". */
bool presetHasKit (const juce::File& root, const juce::String& relName);
} // namespace qv::sampler::kits
