#include "sampler/editor/presets/PresetLibrary.h"

#include "sampler/editor/presets/PresetTraits.h"

namespace qv::sampler::presetui
{
PresetLibrary::PresetLibrary (TembrixProcessor& p) : ProcessorLibrary (p, p.presets()), sampler (p)
{
    const auto name = service.name();
    setUserPreset (! factoryPresetNames().contains (name) && service.listUserPresets().contains (name));
}
} // namespace qv::sampler::presetui
