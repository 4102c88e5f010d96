#pragma once

// How the sampler configures the family's preset page: ".tbpreset" files in "Tembrix Presets",
// the ten factory programs in five categories, the family's group keys and words with the
// sampler's own where it says them differently, a page as tall as the sampler's 830-high panel,
// presets without a kit labelled "settings only", and bundles (".tembrix") for export and import,
// so a preset travels with the kit and the sounds it plays.
//
// Threading: message thread only (the panel's).

#include "presetbrowser/Traits.h"

namespace qv::sampler::presetui
{
/** The factory categories in browsing order: "keys", "pads", "leads", "beats", "lo-fi". */
const juce::StringArray& presetCategories();

/** The category of the factory preset of that exact name; "keys" for any other name. */
juce::String categoryOf (const juce::String& factoryName);

/** The factory programs' names in program order. */
juce::StringArray factoryPresetNames();

/** The page's traits over the user presets folder and kits folder of the moment (the folders'
    test roots included). */
presetbrowser::Traits presetTraits();
} // namespace qv::sampler::presetui
