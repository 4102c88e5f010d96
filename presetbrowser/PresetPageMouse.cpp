// The page's mouse: list clicks and picks, the folder column, the wheel, the menus and their
// answers, and dragging picked rows onto folders. Menus are shown asynchronously; each answer
// comes back through a safe pointer and is dropped when the page has gone.

#include "presetbrowser/PresetPage.h"

#include "presetbrowser/Messages.h"
#include "platform/Paths.h"

#include <optional>

namespace qv::presetbrowser
{
// Turns clicks, the delete key, wheel turns and drags into calls on presetActions, or into the
// otherRows callbacks where a row belongs to the product. List rows arrive through the ListBox
// callbacks, folder rows through mouseUp, which tests the pointer against the bounds in folders. A
// show method builds a menu, keeps copies of what it was opened on and hands the answer to the
// matching Chosen method, so the item ids in the two must agree. Drags travel as text:
// getDragSourceDescription writes it, the drag callbacks find the folder under the pointer, and
// dropHoverFolder keeps that target for painting.
PresetPage::RowMenuIds::RowMenuIds (int folderCount)
{
    // 1000, 2000, 3000.. while fewer than 1000 folders are offered; ten times that past it, and
    // so on, so that "copy to" folder i never takes the id of "move to" or of the row's items.
    stride = 1000;
    // Folder i gets copyTop + 1 + i, hence the <=: 999 folders end at 1999, just below moveTop,
    // while 1000 would reach 2000 and so move the stride up to 10000. The second condition stops
    // stride at 100000000, which keeps 3 * stride within an int.
    while (stride <= folderCount && stride < 100000000)
        stride *= 10;
    copyTop = stride;
    moveTop = 2 * stride;
    newFolder = 3 * stride;
    remove = newFolder + 1;
    exportRow = newFolder + 2;
    rename = newFolder + 3;
}

void PresetPage::ImportZone::mouseUp (const juce::MouseEvent& e)
{
    if (! getLocalBounds().contains (e.getPosition())) // released elsewhere after pressing here
        return;
    // A product's onImportZone replaces the file picker; the two do not both run.
    if (page.onImportZone)
        page.onImportZone (e);
    else
        page.actions().pickPresetsToImport();
}

//==============================================================================
void PresetPage::listBoxItemClicked (int rowNumber, const juce::MouseEvent& e)
{
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;

    // The order of the tests below matters: first the menu for several picked rows, then picking
    // with a modifier key, then the narrowing to one row. Narrowing first would lose the picks
    // that the menu acts on.
    const int picked = list.getNumSelectedRows();
    const bool right = e.mods.isPopupMenu();
    // Picking works alike on every kind of row: a product's rows are picked with the presets, to
    // be dragged or deleted together.
    if (right && picked > 1 && list.isRowSelected (rowNumber))
    {
        juce::Component::SafePointer<PresetPage> safe (this);
        auto menu = pickedMenu (picked);
        menu.setLookAndFeel (&getLookAndFeel());
        menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [safe] (int answer) {
            if (safe != nullptr)
                safe->pickedMenuChosen (answer);
        });
        return;
    }

    // The ListBox has changed the selection before it calls here, so picked is already the new
    // count. Returning now keeps a modifier click from opening the row it picks.
    if (! right && (e.mods.isShiftDown() || e.mods.isCommandDown() || e.mods.isCtrlDown()))
    {
        setStatus (pickedStatus (traits.words, picked), 6000);
        list.repaint();
        return;
    }

    // selectRow drops the other picks by default, so from here on the click concerns this row
    // alone.
    if (picked > 1)
        list.selectRow (rowNumber);

    const auto& row = rows[(size_t) rowNumber];
    if (row.isOther()) // the product's: a second click is the double click
    {
        // The handler gets a copy, which stays valid even if rows is rebuilt during the call.
        const auto copy = row;
        if (right && otherRows.rowMenu)
            otherRows.rowMenu (copy);
        else if (! right && otherRows.clicked)
            otherRows.clicked (copy, e.getNumberOfClicks() > 1);
        list.repaint();
        return;
    }
    if (right)
    {
        // The last edit has no menu, so a right click on it does nothing more.
        if (! row.isLastEdit())
            showRowMenu (rowNumber);
        return;
    }
    // One double click swaps the last edit once: its second click is not another swap.
    if (row.isLastEdit() && e.getNumberOfClicks() > 1)
        return;
    openRow (row);
}

// Opens the row and closes the page. The last edit is not opened again, because the first click
// already swapped it in and a second swap would undo that. Product rows return before setOpen, so
// closing the page is left to their own handler.
void PresetPage::listBoxItemDoubleClicked (int rowNumber, const juce::MouseEvent& e)
{
    if (rowNumber < 0 || rowNumber >= (int) rows.size())
        return;
    if (e.mods.isShiftDown() || e.mods.isCommandDown() || e.mods.isCtrlDown() || e.mods.isPopupMenu())
        return;
    const auto row = rows[(size_t) rowNumber];
    if (row.isOther()) // its second click came to listBoxItemClicked, counted as a double click
        return;
    if (! row.isLastEdit())
        openRow (row);
    setOpen (false);
}

void PresetPage::backgroundClicked (const juce::MouseEvent&)
{
    list.deselectAllRows();
    list.repaint();
}

// Does nothing while the page is closed. With the product's rows showing, deletion also needs
// otherRows.deletePicked.
void PresetPage::deleteKeyPressed (int)
{
    if (open && (! showsOtherRows() || otherRows.deletePicked))
        presetActions.askDeletePicked();
}

// The ListBox starts no drag when it gets a void var, so that is the answer when nothing picked
// can be dragged. While the product's rows are showing, its own dragDescription writes the text
// from its rows alone; otherwise the text names presets.
juce::var PresetPage::getDragSourceDescription (const juce::SparseSet<int>& selected)
{
    juce::Array<int> picked;
    for (int i = 0; i < selected.size(); ++i)
        picked.add (selected[i]);
    if (showsOtherRows())
    {
        std::vector<PresetRef> dragged;
        for (const int i : picked)
            if (i >= 0 && i < (int) rows.size() && rows[(size_t) i].isOther())
                dragged.push_back (rows[(size_t) i]);
        const auto text = otherRows.dragDescription && ! dragged.empty() ? otherRows.dragDescription (dragged) : juce::String();
        return text.isEmpty() ? juce::var() : juce::var (text);
    }
    // A search lists a product's rows among the presets: a preset drag carries the presets only.
    picked.removeIf ([this] (int i) { return i >= 0 && i < (int) rows.size() && rows[(size_t) i].isOther(); });
    const auto description = dragDescription (rows, picked);
    return description.isEmpty() ? juce::var() : juce::var (description);
}

//==============================================================================
juce::String PresetPage::folderAtPoint (juce::Point<int> p) const
{
    // An empty result means that no folder takes the drop; the top level is written "/" instead,
    // so that the two stay apart. The column is tested first because a scrolled row's bounds can
    // lie outside the visible part.
    if (! open || ! traits.layout.folderColumn().contains (p))
        return {};
    for (const auto& row : folders)
        if (row.bounds.contains (p) && row.key.startsWith (traits.keys.userPrefix))
            return dropTargetOf (traits, row);
    return {};
}

// JUCE asks this when a drag leaves the application's windows. True turns it into a system file
// drag of whatever filesForDrag put in files; without that callback the drag stays inside.
bool PresetPage::shouldDropFilesWhenDraggedExternally (const SourceDetails& details, juce::StringArray& files, bool& canMoveFiles)
{
    return otherRows.filesForDrag && otherRows.filesForDrag (details.description.toString(), files, canMoveFiles);
}

namespace
{
/** The folder row of the product's own rows under p that takes the drag; empty when none. */
juce::String otherDropKey (const PresetPage& page, const juce::String& description, juce::Point<int> p)
{
    const auto& other = page.otherRows;
    // The empty prefix has to be ruled out, since every key starts with an empty string and the
    // presets' own folders would then be offered to takesDrop.
    if (! page.isOpen() || ! other.takesDrop || other.keyPrefix.isEmpty() || ! page.traits.layout.folderColumn().contains (p))
        return {};
    for (const auto& row : page.folderRows())
        if (row.bounds.contains (p) && row.key.startsWith (other.keyPrefix) && other.takesDrop (description, row.key))
            return row.key;
    return {};
}
} // namespace

// No row is known yet at this point, so takesDrop is asked with an empty key whether it takes this
// kind of drag at all. It must therefore accept an empty key as well as a real one.
bool PresetPage::isInterestedInDragSource (const SourceDetails& details)
{
    const auto description = details.description.toString();
    return description.startsWith ("preset:") || (otherRows.takesDrop && otherRows.takesDrop (description, {}));
}

void PresetPage::itemDragMove (const SourceDetails& details)
{
    const auto description = details.description.toString();
    const auto folder = description.startsWith ("preset:") ? folderAtPoint (details.localPosition)
                                                           : otherDropKey (*this, description, details.localPosition);
    // Drag moves arrive in a stream; the column is repainted only when the target changes,
    // including the change to none.
    if (folder != dropHoverFolder)
    {
        dropHoverFolder = folder;
        repaintFolders();
    }
}

void PresetPage::itemDragExit (const SourceDetails&)
{
    dropHoverFolder.clear();
    repaintFolders();
}

// The target is worked out afresh from the drop position, not taken from dropHoverFolder. The
// highlight is cleared before the drop is acted on, so it goes away even when the drop hits no
// folder.
void PresetPage::itemDropped (const SourceDetails& details)
{
    const auto description = details.description.toString();
    if (! description.startsWith ("preset:"))
    {
        const auto key = otherDropKey (*this, description, details.localPosition);
        dropHoverFolder.clear();
        repaintFolders();
        if (key.isNotEmpty() && otherRows.dropped)
            otherRows.dropped (description, key);
        return;
    }
    const auto folder = folderAtPoint (details.localPosition);
    dropHoverFolder.clear();
    repaintFolders();
    // Alt is read at the moment of release: held, the presets are copied, otherwise they are
    // moved.
    dropPresetsOnFolder (details.description.toString(), folder, juce::ModifierKeys::currentModifiers.isAltDown());
}

// Finds the dragged rows again from the description, then clears the picks. A drop on no folder
// returns first and leaves the picks as they were. The "/" of the top level becomes the empty
// folder name that movePresets is given.
void PresetPage::dropPresetsOnFolder (const juce::String& description, const juce::String& folder, bool copy)
{
    if (folder.isEmpty() || ! description.startsWith ("preset:"))
        return;
    const auto taken = rowsFromDescription (rows, description);
    list.deselectAllRows();
    if (! taken.empty())
        presetActions.movePresets (taken, folder == "/" ? juce::String() : folder, copy);
}

//==============================================================================
void PresetPage::mouseUp (const juce::MouseEvent& e)
{
    // A release reported for another component has its position in that component's coordinates
    // and would be tested against the wrong rows.
    if (e.eventComponent != this)
        return;
    const auto p = e.getPosition();
    const bool right = e.mods.isPopupMenu();

    if (open && traits.layout.folderColumn().contains (p))
    {
        if (newFolderBounds.contains (p))
        {
            if (inOtherMode() && otherRows.newFolder)
                otherRows.newFolder();
            else
                presetActions.askNewFolder ({});
            return;
        }
        for (const auto& row : folders)
        {
            if (! row.bounds.contains (p))
                continue;
            // The order of the cases below decides which menu a right click opens: the product's
            // rows come first, then the row of all the user's presets, then single user folders. A
            // right click that fits none of them selects the group, just as a left click does.
            const bool userAll = row.key == traits.keys.userAll && row.level == 0;
            if (right && otherRows.folderMenu && otherRows.keyPrefix.isNotEmpty() && row.key.startsWith (otherRows.keyPrefix))
                otherRows.folderMenu (row);
            else if (right && userAll)
                showYoursMenu (row);
            else if (right && row.key.startsWith (traits.keys.userPrefix))
                showFolderMenuFor (row);
            else
                selectGroup (row.key);
            return;
        }
        // Empty space in the column swallows the click, so the background menu never opens from
        // there.
        return;
    }

    if (right && onBackgroundMenu)
        onBackgroundMenu (e);
}

// Scrolls the folder column and leaves the wheel to the base class elsewhere. The event may come
// from a child, so its position is converted first. A deltaY of 0.25 moves the rows by 30 pixels,
// and a positive one moves back towards the top. With 700 pixels of rows in a visible 500 the
// scroll stays within 0 to 200; when all rows fit, the limit is 0.
void PresetPage::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (! open || ! traits.layout.folderColumn().contains (p))
    {
        juce::Component::mouseWheelMove (e, wheel);
        return;
    }
    const int limit = juce::jmax (0, folderMeasure - traits.layout.visibleHeight);
    folderScroll = juce::jlimit (0, limit, folderScroll - juce::roundToInt (wheel.deltaY * 120.0f));
    resized();
    repaintFolders();
}

//==============================================================================
juce::PopupMenu PresetPage::rowMenu (const PresetRef& row, const juce::StringArray& folderList) const
{
    const auto& words = traits.words;
    // The ids depend on the number of folders, so rowMenuChosen must be given the same list to
    // read the answer correctly. The top level takes the first id of each range and folder i the
    // one at 1 + i.
    const RowMenuIds ids (folderList.size());
    juce::PopupMenu menu, copyTo, moveTo;
    copyTo.addItem (ids.copyTop, words.topLevel);
    moveTo.addItem (ids.moveTop, words.topLevel);
    for (int i = 0; i < folderList.size(); ++i)
    {
        copyTo.addItem (ids.copyTop + 1 + i, folderList[i]);
        moveTo.addItem (ids.moveTop + 1 + i, folderList[i]);
    }
    menu.addSubMenu (words.copyTo, copyTo);
    // Only the user's presets can be moved, renamed, exported or deleted; other rows offer copying
    // and, where the product has words for it, a new folder.
    if (row.isUser())
        menu.addSubMenu (words.moveTo, moveTo);
    if (words.newFolderWithPreset.isNotEmpty())
        menu.addItem (ids.newFolder, words.newFolderWithPreset);
    if (row.isUser())
    {
        menu.addSeparator();
        if (words.renameItem.isNotEmpty())
            menu.addItem (ids.rename, words.renameItem);
        menu.addItem (ids.exportRow, words.exportItem);
        menu.addItem (ids.remove, words.deleteItem);
    }
    return menu;
}

// Reads the answer back by range. With three folders the stride is 1000, so 1003 gives 1003 - 1000
// - 1 = 2, the third folder, as a copy; 2000 gives -1, a move to the top level. A dismissed menu
// answers 0, which lies below every range and does nothing. The isUser tests repeat the conditions
// under which rowMenu offered the items.
void PresetPage::rowMenuChosen (int answer, int rowIndex, const juce::StringArray& folderList, const PresetRef& row)
{
    // Folder i of the list the menu was built from; -1 is the top level, an index past the list
    // (a stale answer) nothing.
    const auto folderAt = [&folderList] (int i) -> std::optional<juce::String> {
        if (i < 0)
            return juce::String();
        if (i >= folderList.size())
            return std::nullopt;
        return folderList[i];
    };

    const RowMenuIds ids (folderList.size());
    if (answer >= ids.copyTop && answer < ids.moveTop)
    {
        if (const auto folder = folderAt (answer - ids.copyTop - 1))
            presetActions.putPresetInFolder (rowIndex, *folder, true);
    }
    else if (answer >= ids.moveTop && answer < ids.newFolder)
    {
        if (const auto folder = folderAt (answer - ids.moveTop - 1); folder && row.isUser())
            presetActions.putPresetInFolder (rowIndex, *folder, false);
    }
    else if (answer == ids.newFolder)
    {
        const auto& w = traits.words;
        presetActions.ask (w.newFolderTitle, w.newFolderWithPresetMessage, w.newFolderButton, w.newFolderFirstName,
                           [rowIndex] (PresetActions& act, const juce::String& typed) { act.newFolderWithPreset (rowIndex, typed); });
    }
    else if (answer == ids.exportRow && row.isUser())
    {
        // With bundles on, a single preset is exported as a bundle of one, named after the last
        // part of its path; otherwise its file is exported.
        if (traits.bundles.enabled())
            presetActions.exportPresets ({ row.relPath }, leafName (row.relPath));
        else
            presetActions.exportPreset (presetActions.presetFileOf (row.relPath), traits.words.exportPresetTitle);
    }
    else if (answer == ids.remove && row.isUser())
    {
        presetActions.askDeleteRow (row);
    }
    else if (answer == ids.rename && row.isUser() && traits.words.renameItem.isNotEmpty())
    {
        presetActions.askRenameRow (row);
    }
}

// Ids 1 and 2 are read by pickedMenuChosen; 0 is what JUCE answers for a dismissed menu, so no
// item may use it.
juce::PopupMenu PresetPage::pickedMenu (int count) const
{
    const auto n = juce::String (count);
    juce::PopupMenu menu;
    menu.addSectionHeader (fill (traits.words.pickedHeader, { { "n", n } }));
    menu.addItem (1, fill (traits.words.deletePicked, { { "n", n } }));
    menu.addItem (2, traits.words.pickNone);
    return menu;
}

void PresetPage::pickedMenuChosen (int answer)
{
    if (answer == 1)
    {
        presetActions.askDeletePicked();
    }
    else if (answer == 2)
    {
        list.deselectAllRows();
        list.repaint();
    }
}

juce::PopupMenu PresetPage::yoursMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (1, traits.words.newFolderItem);
    menu.addItem (2, traits.words.importItem);
    return menu;
}

void PresetPage::yoursMenuChosen (int answer)
{
    if (answer == 1)
        presetActions.askNewFolder ({});
    else if (answer == 2)
        presetActions.pickPresetsToImport();
}

// Only a count of 0 greys out the export; -1 stands for a count that does not matter and leaves it
// enabled. The ids are not in display order, as export is 5 but stands above delete, which is 4.
// folderMenuChosen goes by the id, so items can be moved but not renumbered alone.
juce::PopupMenu PresetPage::folderMenu (int presetCount) const
{
    const auto& w = traits.words;
    juce::PopupMenu menu;
    menu.addItem (1, w.newFolderInside);
    menu.addItem (2, w.renameFolderItem);
    menu.addItem (3, w.revealFolderItem);
    menu.addItem (5, w.exportFolderItem, presetCount != 0);
    menu.addSeparator();
    menu.addItem (4, w.deleteFolderItem);
    return menu;
}

// folder is the path without the key prefix, and count is the number the row showed when the menu
// opened; it is passed on to the delete question.
void PresetPage::folderMenuChosen (int answer, const juce::String& folder, int count)
{
    switch (answer)
    {
        case 1: presetActions.askNewFolder (folder); break;
        case 2: presetActions.askRenameFolder (folder); break;
        case 3: presetActions.revealFolder (folder); break;
        case 4: presetActions.askDeleteFolder (folder, count); break;
        case 5:
            // A bundle is made from the presets in the folder, whereas the plain export is given
            // the folder's own path, cleaned and resolved inside the store's root.
            if (traits.bundles.enabled())
                presetActions.exportPresets (presetActions.presetsInFolder (folder), leafName (folder));
            else
                presetActions.exportPreset (platform::resolveInside (traits.store.root, traits.clean (folder)), traits.words.exportFolderTitle);
            break;
        default: break;
    }
}

void PresetPage::showRowMenu (int rowIndex)
{
    // The caller has checked rowIndex. The row and the folder list are copied into the answer,
    // since rows may be rebuilt while the menu is open and the ids only make sense with the list
    // they were built from.
    const auto row = rows[(size_t) rowIndex];
    const auto folderList = presets::listFolders (traits.store);
    auto menu = rowMenu (row, folderList);
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<PresetPage> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [safe, rowIndex, folderList, row] (int answer) {
        if (safe != nullptr)
            safe->rowMenuChosen (answer, rowIndex, folderList, row);
    });
}

void PresetPage::showFolderMenuFor (const FolderRow& row)
{
    // Folder and count are taken out of the row here, because folders may be rebuilt before the
    // answer comes and the reference would not survive that.
    const auto folder = row.key.substring (traits.keys.userPrefix.length());
    const int count = row.count;
    // A bundle of no presets cannot be written: its export waits for the folder to hold one.
    auto menu = folderMenu (traits.bundles.enabled() ? count : -1);
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<PresetPage> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (row.bounds)),
                        [safe, folder, count] (int answer) {
                            if (safe != nullptr)
                                safe->folderMenuChosen (answer, folder, count);
                        });
}

// The row only places the menu beside it; nothing of it is kept for the answer.
void PresetPage::showYoursMenu (const FolderRow& row)
{
    auto menu = yoursMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    juce::Component::SafePointer<PresetPage> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (row.bounds)), [safe] (int answer) {
        if (safe != nullptr)
            safe->yoursMenuChosen (answer);
    });
}
} // namespace qv::presetbrowser
