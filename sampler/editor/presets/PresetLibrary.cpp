#include "sampler/editor/presets/PresetLibrary.h"

#include "sampler/editor/presets/PresetTraits.h"
#include "sampler/kits/PresetFiles.h"
#include "sampler/processor/UserFolders.h"

namespace qv::sampler::presetui
{
PresetLibrary::PresetLibrary (TembrixProcessor& p) : processor (p)
{
    const auto name = p.presetName;
    setUserPreset (! factoryPresetNames().contains (name)
                   && presets::listUserPresets (kits::presetStore (kits::userPresetsFolder())).contains (name));
}
} // namespace qv::sampler::presetui
