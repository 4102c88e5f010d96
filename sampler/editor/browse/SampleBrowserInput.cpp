// The sample browser's mouse and keys: clicks pick, star or open rows, double-clicks and Enter
// place or import, the arrow keys step from sound to sound, and selected rows drag out as files.

#include "sampler/editor/browse/BrowserTexts.h"
#include "sampler/editor/browse/SampleBrowser.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/PreviewService.h"

namespace qv::sampler
{
// A plain click acts on the row, while a Shift or Ctrl click leaves the action to the list's own
// selection and at most plays the sound, so a selection can be extended without picking anything.
void SampleBrowser::listBoxItemClicked (int r, const juce::MouseEvent& e)
{
    list.grabKeyboardFocus();
    if (r < 0 || r >= (int) rows.size())
        return;
    const auto& row = rows[(size_t) r];
    if (! e.mods.isShiftDown() && ! e.mods.isCtrlDown())
    {
        const auto rowArea = list.getRowPosition (r, true);
        // The event belongs to the row's component, so it is converted to list coordinates before
        // the row's left edge is taken off. With the row at x 0, a click at 39 stars the sound and
        // one at 40 opens the row.
        if (e.getEventRelativeTo (&list).x - rowArea.getX() < 40 && row.kind == browse::item && ! row.isFolder)
            toggleStar (row.path); // a click on the star picks nothing
        else
            openRow (r);
        return;
    }
    if (row.kind == browse::item && ! row.isFolder && ! row.missing && kits::autoHear())
        processor.preview().player().play (row.path);
    repaint();
}

void SampleBrowser::listBoxItemDoubleClicked (int r, const juce::MouseEvent&)
{
    // This runs before the range check below, so isInstrumentRow has to answer false for a row
    // outside the list: true leads straight to rows[r].
    if (isInstrumentRow (r))
    {
        if (onLoadInstrument)
            onLoadInstrument (juce::File (rows[(size_t) r].path));
    }
    else if (r >= 0 && r < (int) rows.size() && ! rows[(size_t) r].isFolder && onNextKey)
        onNextKey();
    else
        openRow (r);
}

// With nothing selected r is negative and still reaches onNextKey, which takes no row: what gets
// placed is up to the owner.
void SampleBrowser::returnKeyPressed (int r)
{
    if (isInstrumentRow (r))
    {
        if (onLoadInstrument)
            onLoadInstrument (juce::File (rows[(size_t) r].path));
    }
    else if (r < 0 || r >= (int) rows.size() || ! rows[(size_t) r].isFolder)
    {
        if (onNextKey)
            onNextKey();
    }
    else
        openRow (r);
}

// Two sounds give "file:/a.wav", a newline and "/b.wav". Headings, action rows and missing files
// are left out, folders are kept, and the void result for an empty set makes the ListBox start no
// drag.
juce::var SampleBrowser::getDragSourceDescription (const juce::SparseSet<int>& chosen)
{
    juce::StringArray paths;
    for (int i = 0; i < chosen.size(); ++i)
        if (const int r = chosen[i]; r >= 0 && r < (int) rows.size() && rows[(size_t) r].kind == browse::item && ! rows[(size_t) r].missing)
            paths.add (rows[(size_t) r].path);
    if (paths.isEmpty())
        return {};
    return "file:" + paths.joinIntoString ("\n");
}

bool SampleBrowser::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Returning false passes the key on, so shortcuts with a modifier stay available to other
    // components; true ends its journey here.
    if (key.getModifiers().isAnyModifierKeyDown())
        return false;
    const int r = firstSelected();
    const int code = key.getKeyCode();
    if (code == juce::KeyPress::returnKey)
    {
        if (r >= 0 && rows[(size_t) r].isFolder)
            openRow (r);
        else if (! isInstrumentRow (r))
        {
            if (onNextKey)
                onNextKey();
        }
        else if (onLoadInstrument)
            onLoadInstrument (juce::File (rows[(size_t) r].path));
        return true;
    }
    // While the search box has the focus, space must stay a typed character.
    if (code == juce::KeyPress::spaceKey && ! searchBox.hasKeyboardFocus (true))
    {
        if (onPlayPicked)
            onPlayPicked();
        return true;
    }
    if (code == juce::KeyPress::upKey || code == juce::KeyPress::downKey)
    {
        const int step = code == juce::KeyPress::upKey ? -1 : 1;
        if (rows.empty())
            return true;
        // With no selection, down starts at row 0 and up starts at -2, outside the list, so up
        // picks nothing.
        int i = r >= 0 ? r + step : (step < 0 ? -2 : 0);
        const auto skipped = [this] (int k) {
            const auto& row = rows[(size_t) k];
            return row.isFolder || row.kind != browse::item || row.missing;
        };
        // Steps over rows that hold no playable sound: from row 3 with a folder at 4, down lands
        // on 5. There is no wrap-around, so running off either end keeps the old selection.
        while (i >= 0 && i < (int) rows.size() && skipped (i))
            i += step;
        if (i >= 0 && i < (int) rows.size())
        {
            pickSound (i);
            list.scrollToEnsureRowIsOnscreen (i);
        }
        return true;
    }
    return false;
}
} // namespace qv::sampler
