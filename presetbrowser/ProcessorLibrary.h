#pragma once

// presetbrowser::ProcessorLibrary, the page's Library over a product's preset service: the
// loaded preset's name and user flag, the edit guard's answers ("your last edit", the swap back
// and forth), the user's preset files, and the factory presets as the host's programs. A product
// hands the page one of these, or derives from it where its page does something its own way.
//
// Threading: message thread only, like the page.

#include "framework/presets/service/Service.h"
#include "framework/shell/Processor.h"
#include "presetbrowser/Library.h"

namespace qv::presetbrowser
{
class ProcessorLibrary : public Library
{
public:
    ProcessorLibrary (shell::Processor& p, presets::Service& s) : processor (p), service (s) {}

    juce::String presetName() const override { return service.name(); }
    void setPresetName (const juce::String& name) override { service.setName (name); }
    bool isUserPreset() const override { return service.isUser(); }
    void setUserPreset (bool isUser) override { service.setIdentity (service.name(), isUser); }

    bool isEdited() override { return service.guard().isEdited (processor); }
    bool hasLastEdit() const override { return service.guard().hasKept(); }
    juce::String lastEditName() const override { return service.guard().keptName; }
    int keptEditCount() const override { return service.guard().keptCount; }
    bool restoreLastEdit() override { return service.swap(); }

    /** The program's own change hook clears the user flag and names the preset. */
    void loadFactoryPreset (int index) override { processor.selectProgram (index); }
    bool loadUserPreset (const juce::String& relName) override { return service.load (relName); }
    bool savePreset (const juce::String& relName) override { return service.save (relName); }
    juce::String saveFailure() const override { return service.saveFailure(); }
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder,
                                     bool move) override
    {
        return service.copyToFolder (factoryIndex, relName, folder, move);
    }
    bool renamePreset (const juce::String& oldRelName, const juce::String& newRelName) override
    {
        return service.rename (oldRelName, newRelName);
    }

protected:
    shell::Processor& processor;
    presets::Service& service;
};
} // namespace qv::presetbrowser
