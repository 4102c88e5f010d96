#pragma once

// How the chord/style player configures the shared preset page: its traits (the "Ovlander
// Presets" folder with ".ovpreset" files, the factory presets grouped by their style, the folder
// rows' keys, the family's words) and the page's Library over OvlanderProcessor.
//
// Threading: message thread only (the panel's).

#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"
#include "styleplayer/processor/OvlanderProcessor.h"

namespace qv::styleplayer
{
presetbrowser::Traits browserTraits();

class BrowserLibrary : public presetbrowser::OwnPresetsLibrary<OvlanderProcessor>
{
public:
    using OwnPresetsLibrary::OwnPresetsLibrary;

    void setPresetName (const juce::String& name) override { processor.setPresetName (name); }
    bool restoreLastEdit() override { return processor.restoreEditBase(); }
    bool savePreset (const juce::String& relName) override { return processor.savePreset (relName); }
};
} // namespace qv::styleplayer
