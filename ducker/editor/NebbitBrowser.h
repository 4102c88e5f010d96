#pragma once

// How the ducker configures the shared preset page: its traits (".nbpreset" files in "Nebbit
// Presets", the factory table and its categories in table order, the family's group keys and
// words with the ducker's own sentences for deleting picked presets) and the page's Library over
// NebbitProcessor, whose preset name and user flag travel with the host state.
//
// Threading: message thread only (the panel's).

#include "ducker/processor/NebbitProcessor.h"
#include "presetbrowser/ProcessorLibrary.h"
#include "presetbrowser/Traits.h"

namespace qv::ducker
{
presetbrowser::Traits browserTraits();

/** The factory categories in the order they first appear in the table. */
juce::StringArray presetCategories();
/** A factory preset's category by exact name; "init" for any other name. */
juce::String categoryOf (const juce::String& name);

class BrowserLibrary : public presetbrowser::OwnPresetsLibrary<NebbitProcessor>
{
public:
    using OwnPresetsLibrary::OwnPresetsLibrary;

    void setPresetName (const juce::String& name) override { processor.setPresetName (name); }
    bool isUserPreset() const override { return processor.presetIsUser.load(); }
    void setUserPreset (bool isUser) override { processor.presetIsUser.store (isUser); }
    /** One undo step; "trim" and "bypass" keep their values across the swap. */
    bool restoreLastEdit() override { return processor.swapWithYourEdits(); }
    bool savePreset (const juce::String& relName) override { return processor.savePresetFile (relName); }
};
} // namespace qv::ducker
