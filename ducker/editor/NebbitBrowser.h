#pragma once

// How the ducker configures the shared preset page: its traits (".nbpreset" files in "Nebbit
// Presets", the factory table and its categories in table order, the family's group keys and
// words with the ducker's own sentences for deleting picked presets) and the page's Library over
// NebbitProcessor, whose preset name and user flag travel with the host state.
//
// Threading: message thread only (the panel's).

#include "ducker/processor/NebbitProcessor.h"
#include "presetbrowser/Library.h"
#include "presetbrowser/Traits.h"

namespace qv::ducker
{
presetbrowser::Traits browserTraits();

/** The factory categories in the order they first appear in the table. */
juce::StringArray presetCategories();
/** A factory preset's category by exact name; "init" for any other name. */
juce::String categoryOf (const juce::String& name);

class BrowserLibrary : public presetbrowser::Library
{
public:
    explicit BrowserLibrary (NebbitProcessor& p) : processor (p) {}

    juce::String presetName() const override { return processor.getPresetName(); }
    void setPresetName (const juce::String& name) override { processor.setPresetName (name); }
    bool isUserPreset() const override { return processor.presetIsUser.load(); }
    void setUserPreset (bool isUser) override { processor.presetIsUser.store (isUser); }
    bool isEdited() override { return processor.editGuard.isEdited (processor); }
    bool hasLastEdit() const override { return processor.editGuard.hasKept(); }
    juce::String lastEditName() const override { return processor.editGuard.keptName; }
    int keptEditCount() const override { return processor.editGuard.keptCount; }
    /** One undo step; "trim" and "bypass" keep their values across the swap. */
    bool restoreLastEdit() override { return processor.swapWithYourEdits(); }
    /** The program's own change hook clears the user flag, names the preset and its profile. */
    void loadFactoryPreset (int index) override { processor.selectProgram (index); }
    bool loadUserPreset (const juce::String& relName) override { return processor.loadPresetFile (relName); }
    bool savePreset (const juce::String& relName) override { return processor.savePresetFile (relName); }
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder,
                                     bool move) override
    {
        return processor.copyPresetToFolder (factoryIndex, relName, folder, move);
    }

    NebbitProcessor& processor;
};
} // namespace qv::ducker
