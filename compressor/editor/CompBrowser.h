#pragma once

// How the compressor configures the shared preset page: its traits (".qvpreset" files in
// "Squoval Presets", the factory list and categories in table order, the family's group keys and
// words with its own hint name) and the page's Library over SquovalProcessor, whose preset name
// and user flag live in the processor so that they travel with the host state.
//
// Threading: message thread only (the panel's).

#include "compressor/processor/SquovalProcessor.h"
#include "presetbrowser/Library.h"
#include "presetbrowser/Traits.h"

namespace qv::compressor
{
presetbrowser::Traits browserTraits();

/** The factory categories in the order they first appear in the table. */
juce::StringArray presetCategories();
/** A factory preset's category by exact name; "init" for any other name. */
juce::String categoryOf (const juce::String& name);

class BrowserLibrary : public presetbrowser::Library
{
public:
    explicit BrowserLibrary (SquovalProcessor& p) : processor (p) {}

    juce::String presetName() const override { return processor.getPresetName(); }
    void setPresetName (const juce::String& name) override { processor.setPresetIdentity (name, processor.isPresetUser()); }
    bool isUserPreset() const override { return processor.isPresetUser(); }
    void setUserPreset (bool isUser) override { processor.setPresetIdentity (processor.getPresetName(), isUser); }
    bool isEdited() override { return processor.editGuard.isEdited (processor); }
    bool hasLastEdit() const override { return processor.editGuard.hasKept(); }
    juce::String lastEditName() const override { return processor.editGuard.keptName; }
    int keptEditCount() const override { return processor.editGuard.keptCount; }
    bool restoreLastEdit() override { return processor.restoreLastEdit(); }
    /** The program's own change hook clears the user flag and names the preset. */
    void loadFactoryPreset (int index) override { processor.selectProgram (index); }
    bool loadUserPreset (const juce::String& relName) override { return processor.loadPresetFile (relName); }
    bool savePreset (const juce::String& relName) override { return processor.savePresetFile (relName); }
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder,
                                     bool move) override
    {
        return processor.copyPresetToFolder (factoryIndex, relName, folder, move);
    }

    SquovalProcessor& processor;
};
} // namespace qv::compressor
