#pragma once

// presetbrowser::ProcessorLibrary, the page's Library over a product processor that keeps its
// preset name, its edit guard and its preset files the family's way: getPresetName(), an
// `editGuard` (isEdited, hasKept, keptName, keptCount), selectProgram(), loadPresetFile() and
// copyPresetToFolder(). A product derives from it and adds only what it does its own way (how
// the name and the user flag are stored, how a preset is saved, what "your last edit" restores).
//
// The factory table's helpers below read a table of rows with `name` and `category`.
//
// Threading: message thread only, like the page.

#include "presetbrowser/Library.h"

namespace qv::presetbrowser
{
template <typename Processor>
class ProcessorLibrary : public Library
{
public:
    explicit ProcessorLibrary (Processor& p) : processor (p) {}

    juce::String presetName() const override { return processor.getPresetName(); }
    bool isEdited() override { return processor.editGuard.isEdited (processor); }
    bool hasLastEdit() const override { return processor.editGuard.hasKept(); }
    juce::String lastEditName() const override { return processor.editGuard.keptName; }
    int keptEditCount() const override { return processor.editGuard.keptCount; }
    /** The program's own change hook clears the user flag and names the preset. */
    void loadFactoryPreset (int index) override { processor.selectProgram (index); }
    bool loadUserPreset (const juce::String& relName) override { return processor.loadPresetFile (relName); }
    juce::String copyPresetToFolder (int factoryIndex, const juce::String& relName, const juce::String& folder,
                                     bool move) override
    {
        return processor.copyPresetToFolder (factoryIndex, relName, folder, move);
    }

    Processor& processor;
};

/** A factory table's categories in the order they first appear in it. */
template <typename Rows>
juce::StringArray categoriesInOrder (const Rows& rows)
{
    juce::StringArray out;
    for (const auto& row : rows)
        out.addIfNotAlreadyThere (row.category);
    return out;
}

/** A factory preset's category by exact name; "init" for any other name. */
template <typename Rows>
juce::String categoryIn (const Rows& rows, const juce::String& name)
{
    for (const auto& row : rows)
        if (name == row.name)
            return row.category;
    return "init";
}
} // namespace qv::presetbrowser
