#pragma once

// What the preset page's parts ask of the page that holds them (PresetPage implements it): its
// state as the user sees it (open, the group shown, the rows and the picked ones) and what makes
// a change show (the rows rebuilt, the name pill refreshed, a status message).
//
// Threading: message thread only.

#include "presetbrowser/Rows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qv::presetbrowser
{
class PageFrame
{
public:
    virtual ~PageFrame() = default;

    virtual bool isOpen() const noexcept = 0;
    /** The group whose rows the list shows (a folder row's key). */
    virtual juce::String shownGroup() const = 0;
    /** Shows that group from the next rebuild on; clearSearch empties the search too. */
    virtual void showGroup (const juce::String& key, bool clearSearch = false) = 0;
    virtual void rebuildRows() = 0;
    virtual void updatePresetName() = 0;
    /** name: the hint box's heading for it (empty: the product's wording). */
    virtual void setStatus (const juce::String& text, int milliseconds, const juce::String& name = {}) = 0;

    virtual const std::vector<PresetRef>& presetRows() const noexcept = 0;
    virtual juce::Array<int> pickedRows() const = 0;
    /** Lets go of every picked row, as after they went to the Trash. */
    virtual void dropPicks() = 0;
    /** Picked rows of a product's own kind among them: the product asks and deletes them with
        the picked presets in one go. False when the product takes no such part. */
    virtual bool deleteOtherPicked (const juce::StringArray& presetPaths, const std::vector<PresetRef>& picked,
                                    int factoryCount) = 0;
};
} // namespace qv::presetbrowser
