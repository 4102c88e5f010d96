/*
 * Shows the kit's sounds as rows and turns clicks, keys and drags into picks, renames, moves and
 * removals. refresh() translates the zone list into rows of zone indices, and the other methods go
 * from a row through that table to the zone, so it has to run again whenever zones are added,
 * removed or reordered. Mouse and arrow picks both end in pickRow(), which sets the shared pick,
 * tells the owner and may play the sound.
 */
#include "sampler/editor/keys/KitList.h"

#include "sampler/editor/Palettes.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::sampler
{
KitList::KitList (TembrixServices p) : juce::ListBox ("kit"), processor (p)
{
    // The list is its own model. The destructor takes the model off again because the ListBoxModel
    // base is destroyed before the ListBox base, which would otherwise be left with a dangling
    // pointer.
    setModel (this);
    setRowHeight (22);
    setOutlineThickness (0);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    getProperties().set ("hintName", "the kit");
    getProperties().set ("hint", "click to pick, drag onto a key to move it, double click to rename");
}

KitList::~KitList() { setModel (nullptr); }

void KitList::refresh()
{
    rows.clear();
    const auto& zones = processor.editing().zones();
    for (int i = 0; i < (int) zones.size(); ++i)
        if (! zones[(size_t) i].source)
            rows.push_back (i);
    // Stable, so sounds with the same lowest key keep their order in the zone list: lowest keys of
    // 40, 36 and 36 give the rows 1, 2, 0. updateContent() has to follow, as it asks for the new
    // number of rows.
    std::stable_sort (rows.begin(), rows.end(), [&zones] (int a, int b) { return zones[(size_t) a].keyLow < zones[(size_t) b].keyLow; });
    updateContent();
    repaint();
}

juce::String KitList::keysText (const Zone& z)
{
    const auto lo = kitui::noteName (juce::jlimit (0, 127, z.keyLow)), hi = kitui::noteName (juce::jlimit (0, 127, z.keyHigh));
    return (z.keyLow == z.keyHigh ? lo : lo + "-" + hi).toUpperCase();
}

void KitList::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    // A repaint can come between a change of the kit and the next refresh(), when a row may still
    // hold an index past the end of the list.
    if (row < 0 || row >= (int) rows.size() || rows[(size_t) row] >= processor.editing().list().size())
        return;
    const auto& p = kitui::paletteOf (this);
    const int index = rows[(size_t) row];
    const auto& z = processor.editing().zones()[(size_t) index];
    const bool picked = index == processor.editing().picked();
    const float w = (float) width, h = (float) height;
    if (picked)
    {
        g.setColour (p.accent);
        g.fillRoundedRectangle (0.0f, 1.0f, juce::jmax (w, 0.0f), juce::jmax (h - 2.0f, 0.0f), 9.0f);
    }
    const auto ink = kitui::inkOnAccent (p);
    const auto nameColour = picked ? ink : z.missing ? juce::Colour (0xffe0483e) : p.text;
    // The last 64 pixels before the right padding are kept for the key text, so a long name cannot
    // run into it: a row 200 wide leaves 126 for the name. The nested limits keep a very narrow
    // row from giving a negative width.
    uikit::drawText (g, z.getDisplayName().toUpperCase(),
                   { 10.0f, 1.0f, juce::jmax (juce::jmax (w - 10.0f, 0.0f) - 64.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) },
                   uikit::monoFont (8.0f, 0.04f), nameColour, juce::Justification::centredLeft);
    uikit::drawText (g, keysText (z), { 0.0f, 1.0f, juce::jmax (w - 8.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f) },
                   uikit::monoFont (7.5f, 0.02f), picked ? ink : p.dim, juce::Justification::centredRight);
}

// Expects a valid row; both callers check it first. The pick is read back after the callback,
// which may have changed it or the kit, and is checked again before its zone is used.
void KitList::pickRow (int row)
{
    processor.editing().pick (rows[(size_t) row]);
    repaint();
    if (onPick != nullptr)
        onPick();
    const int picked = processor.editing().picked();
    if (kits::autoHear() && processor.editing().list().isValidIndex (picked))
    {
        const auto& z = processor.editing().zones()[(size_t) picked];
        processor.kitEdits().playZonePart (picked, z.start, z.end, false);
    }
}

void KitList::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) rows.size())
        return;
    grabKeyboardFocus();
    pickRow (row);
}

void KitList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // The callback gets the zone index, not the row.
    if (row >= 0 && row < (int) rows.size() && onRename != nullptr)
        onRename (rows[(size_t) row]);
}

// The number is the zone index, so the receiver needs to know nothing of the list's order.
// Returning an empty value keeps the list box from starting a drag.
juce::var KitList::getDragSourceDescription (const juce::SparseSet<int>& selected)
{
    if (selected.isEmpty())
        return {};
    const int row = selected[0];
    if (row < 0 || row >= (int) rows.size())
        return {};
    return "zone:" + juce::String (rows[(size_t) row]);
}

void KitList::deleteKeyPressed (int row)
{
    if (row < 0 || row >= (int) rows.size() || ! processor.editing().list().isValidIndex (rows[(size_t) row]))
        return;
    // The name is copied before the removal, since afterwards the index stands for another sound
    // or for none.
    const auto name = processor.editing().zones()[(size_t) rows[(size_t) row]].getDisplayName();
    processor.editing().removeZone (rows[(size_t) row]);
    processor.setStatus ("took " + name + " out of the kit");
    // Removing a zone shifts the indices after it, so the rows are rebuilt before the callback
    // lets others react.
    refresh();
    if (onPick != nullptr)
        onPick();
}

// Steps through the rows in their shown order, not in zone order. If the picked sound has no row,
// either arrow goes to the first one. At the ends the key still counts as handled, but the pick
// stays.
bool KitList::keyPressed (const juce::KeyPress& key)
{
    const bool up = key == juce::KeyPress::upKey, down = key == juce::KeyPress::downKey;
    if (! up && ! down)
        return juce::ListBox::keyPressed (key);
    const auto at = std::find (rows.begin(), rows.end(), processor.editing().picked());
    const int target = at == rows.end() ? 0 : (int) (at - rows.begin()) + (up ? -1 : 1);
    if (target < 0 || target >= (int) rows.size())
        return true;
    // Scrolled as far as needed: to the top when above, bottom edge to the viewport's when below.
    auto* viewport = getViewport();
    // With rows of 22 pixels and a view of 200, row 10 reaches from 220 to 242, so a list scrolled
    // to the top moves to 42. A row already fully in view moves nothing.
    const int rowTop = target * getRowHeight(), viewTop = viewport->getViewPositionY(), viewHeight = viewport->getViewHeight();
    if (rowTop < viewTop)
        viewport->setViewPosition (0, rowTop);
    else if (rowTop + getRowHeight() > viewTop + viewHeight)
        viewport->setViewPosition (0, juce::jmax (0, rowTop + getRowHeight() - viewHeight));
    pickRow (target);
    return true;
}
} // namespace qv::sampler
