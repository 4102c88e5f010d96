#pragma once

// The preset page's Library over the sampler's preset service: the family's library, with the
// kit's own edited state beside the edit guard's. The user-preset flag is the page's, kept here:
// the loaded preset is a user file when its name is no factory name but one of the user's
// presets. Bundles and the "settings only" label are the page's traits (PresetTraits.h).
//
// Threading: message thread only (the panel's).

#include "presetbrowser/ProcessorLibrary.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/TembrixServices.h"

namespace qv::sampler::presetui
{
class PresetLibrary : public presetbrowser::ProcessorLibrary
{
public:
    explicit PresetLibrary (TembrixServices p);

    bool isUserPreset() const override { return Library::isUserPreset(); }
    void setUserPreset (bool isUser) override { Library::setUserPreset (isUser); }
    /** The settings moved off the preset, or the kit or its steps off what was last loaded or saved. */
    bool isEdited() override { return ProcessorLibrary::isEdited() || sampler.kitState().isKitEdited(); }

private:
    TembrixServices sampler;
};
} // namespace qv::sampler::presetui
