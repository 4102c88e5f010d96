#pragma once

// KitList, the plain list of the kit's sounds on the keys, ordered by their lowest key. A click
// picks the sound every sound control edits (and plays it when "play as you pick" is on), a
// double click asks the panel to rename it, the arrow keys step through the sounds, and a row
// dragged onto a key of the key strip moves that sound there ("zone:" + its index in the zone
// list); delete takes a sound out of the kit. The list owns no sound data: it keeps only the zone indices of its rows, rebuilt by
// refresh(), and checks each against the zone count before reading the zone, since the rows
// are stale between a change of the kit and the next refresh.
//
// Message thread only.

#include "sampler/dsp/Zone.h"
#include "sampler/processor/TembrixServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace qv::sampler
{
class KitList : public juce::ListBox, public juce::ListBoxModel
{
public:
    explicit KitList (TembrixServices processor);
    ~KitList() override;

    void refresh();

    int getNumRows() override { return (int) rows.size(); }
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    bool keyPressed (const juce::KeyPress&) override;
    /** Delete or backspace on a row takes its sound out of the kit (one undo step). */
    void deleteKeyPressed (int lastRowSelected) override;

    /** The zone index of each row. */
    std::vector<int> rows;
    std::function<void()> onPick;
    std::function<void (int zoneIndex)> onRename;

    /** "C3", or "C3-E3" for a range: upper-cased, keys held within 0..127. */
    static juce::String keysText (const Zone& z);

private:
    void pickRow (int row);

    TembrixServices processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KitList)
};
} // namespace qv::sampler
