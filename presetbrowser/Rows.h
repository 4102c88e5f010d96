#pragma once

// The preset page's rows as plain data: every preset of a product (factory presets by category,
// then the user's files), the folder column, the filter by folder row or search text, the
// "your last edit" row, the stepping order of the name pill's arrows and the drag descriptions
// of picked rows. No component and no file access here: the page lists the files and passes
// the lists in, so everything below is tested on plain lists.
//
// Threading: plain values, message thread only.

#include "presetbrowser/Traits.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qv::presetbrowser
{
/** One row of the preset list. */
struct PresetRef
{
    static constexpr int user = -1;
    static constexpr int lastEdit = -2;
    static constexpr int other = -3; // a row of a product's own kind (PresetPage::OtherRows)

    juce::String name;    // factory name, the user file's last path part, or "your last edit"
    juce::String label;   // "factory", "yours", the user file's folder, or "from " + a name
    int factoryIndex = user; // 0.. a factory preset, -1 a user preset, -2 the last-edit row
    juce::String relPath; // the user preset's relative name; empty for the other rows

    bool isFactory() const noexcept { return factoryIndex >= 0; }
    bool isUser() const noexcept { return factoryIndex == user; }
    bool isLastEdit() const noexcept { return factoryIndex == lastEdit; }
    bool isOther() const noexcept { return factoryIndex == other; }
};

/** One row of the folder column. */
struct FolderRow
{
    juce::String key, label;
    int level = 0, count = 0;
    juce::Rectangle<int> bounds; // panel design coordinates, set by the layout
};

/** What the rows are built from. */
struct Listing
{
    juce::StringArray userPresets; // relative names, in the store's natural order
    juce::StringArray folders;     // relative folder paths, in the store's natural order
};

/** The remembered edit a product's edit guard keeps, as the page shows it. */
struct KeptEdit
{
    bool held = false;
    juce::String name; // the preset it was made on (may hold a folder path)
};

/** Every preset, unfiltered: factory presets category by category (table order inside each),
    then the user's presets. A factory preset of no listed category is left out. */
std::vector<PresetRef> collectPresetRows (const Traits& traits, const juce::StringArray& userPresets);

/** The folder column: all factory, each category, all user presets, each user folder. */
std::vector<FolderRow> buildFolderRows (const Traits& traits, const Listing& listing);

/** The rows of the list: those of `all` that pass the search text (trimmed; name or label,
    ignoring case, any group) or, without one, the selected group; the last-edit row first
    whenever an edit is kept. */
std::vector<PresetRef> filterRows (const Traits& traits, const std::vector<PresetRef>& all, const juce::String& group,
                                   const juce::String& search, const KeptEdit& kept);

/** The row of the loaded preset in rows, or -1. */
int currentRowIndex (const std::vector<PresetRef>& rows, const juce::String& presetName, bool isUserPreset);

/** Whether a row is the loaded preset (never the last-edit row). */
bool isCurrentRow (const PresetRef& row, const juce::String& presetName, bool isUserPreset);

/** The group the page selects on opening for the loaded preset; `fallback` when the name is
    neither a user preset nor a factory preset. */
juce::String groupForPreset (const Traits& traits, const juce::String& presetName, bool isUserPreset,
                             const juce::String& fallback);

/** One entry of the pill arrows' order. */
struct StepEntry
{
    juce::String name;
    int factoryIndex = PresetRef::user;
};

/** Factory presets by category, then the user's presets. */
std::vector<StepEntry> stepOrder (const Traits& traits, const juce::StringArray& userPresets);

/** Where the previous (delta -1) or next (+1) arrow goes from the loaded preset, wrapping at
    both ends; the first entry when the loaded preset is not in the order; -1 for an empty order. */
int stepTarget (const std::vector<StepEntry>& order, const juce::String& presetName, bool isUserPreset, int delta);

/** The row the up (-1) or down (+1) key goes to from the loaded preset: the last-edit row is
    skipped and the ends do not wrap (the current row again); without a current row the first
    (down) or last (up) row that is not the last-edit row; -1 when there is none. */
int arrowTarget (const std::vector<PresetRef>& rows, int current, int delta);

/** "preset:" + the picked row indices in increasing order without the last-edit row, joined by
    ","; empty when no row is left (no drag starts). */
juce::String dragDescription (const std::vector<PresetRef>& rows, const juce::Array<int>& picked);

/** The rows a "preset:" description names, resolved against rows: indices inside rows and not
    the last-edit row; empty for any other description. */
std::vector<PresetRef> rowsFromDescription (const std::vector<PresetRef>& rows, const juce::String& description);

/** The drop target a folder row stands for: "/" for all user presets, the folder for a user
    folder row, empty for every other row. */
juce::String dropTargetOf (const Traits& traits, const FolderRow& row);
} // namespace qv::presetbrowser
