#pragma once

// Where Squoval's user presets live: ".qvpreset" files below "Squoval Presets" in the user's
// documents folder, named by their path relative to it without the extension.

#include "framework/presets/Presets.h"

namespace qv::compressor
{
presets::Store presetStore();
juce::File presetsFolder();
/** Every user preset as a relative name, in natural order. */
juce::StringArray listUserPresets();
} // namespace qv::compressor
