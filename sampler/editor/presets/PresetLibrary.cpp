/*
 * Binds the preset page's library to the sampler's services and settles the user-preset flag from
 * the name already loaded.
 */
#include "sampler/editor/presets/PresetLibrary.h"

#include "framework/presets/service/Service.h"
#include "sampler/editor/presets/PresetTraits.h"
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler::presetui
{
PresetLibrary::PresetLibrary (TembrixServices p) : ProcessorLibrary (p.shell(), p.presets()), sampler (p)
{
    const auto name = service.name();
    // A user file named like a factory preset starts out as the factory one.
    setUserPreset (! factoryPresetNames().contains (name) && service.listUserPresets().contains (name));
}
} // namespace qv::sampler::presetui
