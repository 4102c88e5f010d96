#pragma once

// How the kick configures the shared preset page: its traits (presets folder and extension,
// factory list and categories, group keys, every word the page shows; typed names are cleaned
// the page's own way) and the page's Library over ThumporaProcessor.
//
// Threading: message thread only (the panel's).

#include "kick/processor/ThumporaProcessor.h"
#include "presetbrowser/Library.h"
#include "presetbrowser/Traits.h"

namespace qv::kick
{
presetbrowser::Traits browserTraits();

/** The preset page's view of the processor; the user-preset flag is the panel's, kept here. */
class BrowserLibrary : public presetbrowser::Library
{
public:
    explicit BrowserLibrary (ThumporaProcessor& p) : processor (p) {}

    juce::String presetName() const override { return processor.getPresetName(); }
    void setPresetName (const juce::String& name) override { processor.setPresetName (name); }
    bool isEdited() override { return processor.editGuard.isEdited (processor); }
    bool hasLastEdit() const override { return processor.editGuard.hasKept(); }
    juce::String lastEditName() const override { return processor.editGuard.keptName; }
    int keptEditCount() const override { return processor.editGuard.keptCount; }
    bool restoreLastEdit() override { return processor.restoreLastEdit(); }
    void loadFactoryPreset (int index) override { processor.selectProgram (index); }
    bool loadUserPreset (const juce::String& relName) override { return processor.loadPresetFile (relName); }
    bool savePreset (const juce::String& relName) override { return processor.savePreset (relName); }
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder,
                                     bool move) override
    {
        return processor.copyPresetToFolder (factoryIndex, relName, folder, move);
    }

    ThumporaProcessor& processor;
};
} // namespace qv::kick
