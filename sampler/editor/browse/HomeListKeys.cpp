// The home list's keys: the arrows walk the rows past notes, actions and spacers (hearing the
// sounds they land on), right and left open and close or climb to the parent row, Enter opens,
// Escape and space stop or hear.

#include "sampler/editor/browse/HomeList.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/PreviewService.h"

namespace qv::sampler
{
// Prefers the selection and falls back on the sound last heard, since a rebuild can leave no
// usable selection. The same file may show twice, under recents and in an open folder; the search
// from the bottom takes the lower one.
int HomeList::currentRow() const
{
    const int s = getSelectedRow (0);
    if (s >= 0 && s < (int) rows.size())
        return s;
    for (int i = (int) rows.size() - 1; i >= 0; --i)
        if (rows[(size_t) i].kind == file && rows[(size_t) i].path == heardPath && heardPath.isNotEmpty())
            return i;
    return -1;
}

void HomeList::selectAndShow (int r)
{
    // The first true keeps selectRow() from scrolling, which the next line does; the second drops
    // the rest of a multiple selection.
    selectRow (r, true, true);
    scrollToEnsureRowIsOnscreen (r);
}

bool HomeList::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    const int code = key.getKeyCode();
    const int cur = currentRow();
    const int n = (int) rows.size();
    if ((code == juce::KeyPress::upKey || code == juce::KeyPress::downKey) && ! mods.isAnyModifierKeyDown())
    {
        const int step = code == juce::KeyPress::upKey ? -1 : 1;
        // With no current row, down starts at row 0 and up at the last one.
        int i = cur >= 0 ? cur + step : (step > 0 ? 0 : n - 1);
        const auto passOver = [this] (int k) {
            const int kind = rows[(size_t) k].kind;
            return kind == note || kind == action || kind == spacer;
        };
        while (i >= 0 && i < n && passOver (i))
            i += step;
        // Nothing but passed-over rows lay ahead: the selection stays, and the key still counts as
        // used.
        if (i < 0 || i >= n)
            return true;
        selectAndShow (i);
        const auto& row = rows[(size_t) i];
        if (row.kind == file && ! row.missing && ! row.instrument)
        {
            heardPath = row.path;
            repaint();
            if (onHear)
                onHear (juce::File (row.path), kits::autoHear());
        }
        return true;
    }
    if (cur < 0)
        return false;
    // A reference into rows, which clickRow() and openRow() may rebuild: after either call only
    // cur may be used.
    const auto& row = rows[(size_t) cur];
    const bool opens = row.kind == section || row.kind == kit || row.kind == folder;
    if (code == juce::KeyPress::rightKey && ! mods.isAnyModifierKeyDown())
    {
        if (opens && ! row.open)
        {
            clickRow (cur);
            // The rebuilt list may be shorter: with cur 9 and 8 rows left, row 7 is selected.
            selectRow (juce::jmin (cur, (int) rows.size() - 1));
        }
        return true;
    }
    if (code == juce::KeyPress::leftKey && ! mods.isAnyModifierKeyDown())
    {
        if (opens && row.open)
        {
            clickRow (cur);
            selectRow (juce::jmin (cur, (int) rows.size() - 1));
            return true;
        }
        // The parent is the nearest kit or folder above with a smaller depth. A row at depth 0 has
        // none, so the selection stays put.
        for (int i = cur - 1; i >= 0; --i)
            if ((rows[(size_t) i].kind == kit || rows[(size_t) i].kind == folder) && rows[(size_t) i].depth < row.depth)
            {
                selectAndShow (i);
                break;
            }
        return true;
    }
    if (code == juce::KeyPress::returnKey)
    {
        // openRow() ignores sections, so Enter toggles them through clickRow().
        row.kind == section ? clickRow (cur) : openRow (cur);
        if (! rows.empty())
            selectRow (juce::jmin (cur, (int) rows.size() - 1));
        return true;
    }
    if (code == juce::KeyPress::escapeKey)
    {
        // With nothing playing, Escape is left to whoever else wants it.
        if (! processor.preview().player().isPlaying())
            return false;
        processor.preview().player().stop();
        return true;
    }
    if (code == juce::KeyPress::spaceKey && row.kind == file && onHear)
    {
        if (processor.preview().player().isPlaying())
            processor.preview().player().stop();
        else
            onHear (juce::File (row.path), true);
        return true;
    }
    return false;
}
} // namespace qv::sampler
