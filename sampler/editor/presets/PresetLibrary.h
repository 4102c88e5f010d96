#pragma once

// The preset page's Library over the sampler's processor: the preset name the host state keeps,
// the edit guard with the kit's own edited state beside it, the remembered edit swapped back and
// forth, factory programs picked on the panel, and the processor's preset files. The user-preset
// flag is the page's, kept here: the loaded preset is a user file when its name is no factory
// name but one of the user's presets.
//
// Threading: message thread only (the panel's).

#include "presetbrowser/Library.h"
#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler::presetui
{
class PresetLibrary : public presetbrowser::Library
{
public:
    explicit PresetLibrary (TembrixProcessor& p);

    juce::String presetName() const override { return processor.presetName; }
    void setPresetName (const juce::String& name) override { processor.presetName = name; }
    bool isEdited() override { return processor.editGuard.isEdited (processor) || processor.isKitEdited(); }
    bool hasLastEdit() const override { return processor.editGuard.hasKept(); }
    juce::String lastEditName() const override { return processor.editGuard.keptName; }
    int keptEditCount() const override { return processor.editGuard.keptCount; }
    bool restoreLastEdit() override { return processor.swapPresetEdits(); }
    void loadFactoryPreset (int index) override { processor.selectProgram (index); }
    bool loadUserPreset (const juce::String& relName) override { return processor.loadPreset (relName); }
    bool savePreset (const juce::String& relName) override { return processor.savePreset (relName); }
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder,
                                     bool move) override
    {
        return processor.copyPresetToFolder (factoryIndex, relName, folder, move);
    }

    TembrixProcessor& processor;
};
} // namespace qv::sampler::presetui
