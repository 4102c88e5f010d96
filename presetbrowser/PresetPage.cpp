// The page itself: construction, opening and closing, rows, layout, the arrow keys, the name
// pill, the status message and the hint line, and what it answers its library operations as
// their frame. Painting, mouse and drags are in the files beside this one, the operations
// themselves in PresetActions.cpp.

#include "presetbrowser/PresetPage.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"

namespace qv::presetbrowser
{
namespace
{
// Wall-clock milliseconds, the scale statusUntil is stored in: setStatus adds a duration to this
// value and tick compares against it, so both must read the time from here.
juce::int64 nowMs() { return juce::Time::currentTimeMillis(); }
} // namespace

juce::Font fitFont (const std::function<juce::Font (float)>& makeFont, const juce::String& text, float maxSize,
                    float minSize, float width)
{
    // Only sizes above minSize are measured. From 12 down to 10 the loop tries 12, 11.5, 11 and
    // 10.5; with maxSize at or below minSize it tries none.
    for (float size = maxSize; size > minSize; size -= 0.5f)
    {
        const auto font = makeFont (size);
        if (uikit::textWidth (font, text) <= width)
            return font;
    }
    // This last font is returned unmeasured, so the text can still be wider than width and the
    // caller must allow for that.
    return makeFont (minSize);
}

// Members initialise in the order the header declares them, not the order written here.
// selectedGroup copies its key before traits moves out of traitsToUse, and presetActions, declared
// last, takes references to library, traits and prompt once they exist. Keep that order when
// moving declarations.
PresetPage::PresetPage (Library& libraryToUse, Traits traitsToUse)
    : selectedGroup (traitsToUse.keys.factoryAll),
      library (libraryToUse),
      traits (std::move (traitsToUse)),
      list ("presets", this),
      prompt (*this)
{
    // Read from the member: traitsToUse has been moved from by now.
    const auto& words = traits.words;
    // Starting from the library's present count keeps the first tick from announcing an edit that
    // was remembered before this page existed.
    seenKeptCount = library.keptEditCount();

    search.setFont (uikit::monoFont (11.0f, 0.1f));
    search.setJustification (juce::Justification::centredLeft);
    search.setIndents (16, 0);
    search.setTextToShowWhenEmpty (words.searchEmpty, juce::Colours::grey);
    search.onTextChange = [this] { rebuildRows(); };
    addAndMakeVisible (search);

    list.setRowHeight (44);
    list.setMultipleSelectionEnabled (true);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
    list.setOutlineThickness (0);
    addAndMakeVisible (list);

    backButton.caption = words.back;
    backButton.onClick = [this] { setOpen (false); };
    saveButton.caption = words.saveAs;
    saveButton.on = saveButton.filled = true;
    saveButton.onClick = [this] { presetActions.showSaveDialog(); };
    renameButton.caption = words.rename;
    renameButton.onClick = [this] { presetActions.renameCurrent(); };
    deleteButton.caption = words.remove;
    deleteButton.onClick = [this] { presetActions.askDeleteCurrent(); };
    revealButton.caption = words.reveal;
    revealButton.onClick = [this] { presetActions.revealCurrent(); };
    for (auto* b : { &renameButton, &deleteButton, &revealButton })
        b->fontHeight = 9.5f;
    for (auto* b : { &backButton, &saveButton, &renameButton, &deleteButton, &revealButton })
        addAndMakeVisible (*b);
    importZone.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // Added hidden; layoutPage shows it when traits.importZone is set.
    addChildComponent (importZone);

    attachKeys (*this);
    attachKeys (list);
    attachKeys (search);
    // Setting the size runs resized() and so layoutPage at once, while folders is still empty, so
    // the layout has to cope with a column without rows.
    setSize (1120, this->traits.layout.height);
    setVisible (false);
}

// keys is a member, so every component still alive that listens through it must let go first;
// sources already destroyed read as null and are skipped. The list loses its model because rows,
// declared after it, is destroyed before it, and the list must not ask the page for rows after
// that.
PresetPage::~PresetPage()
{
    for (auto& c : keySources)
        if (auto* source = c.getComponent())
            source->removeKeyListener (&keys);
    prompt.close();
    list.setModel (nullptr);
}

//==============================================================================
void PresetPage::attachPill (uikit::PresetPill* p)
{
    // Held as a safe pointer, so the pill may be destroyed before the page; each use checks it for
    // null.
    pill = p;
    updatePresetName();
}

void PresetPage::attachKeys (juce::Component& c)
{
    c.addKeyListener (&keys);
    // Remembered so that the destructor can remove the listener from components the page does not
    // own.
    keySources.add (&c);
}

void PresetPage::detachKeys (juce::Component& c)
{
    c.removeKeyListener (&keys);
    keySources.removeFirstMatchingValue (&c);
}

// The open flag is set first because rebuildRows lays the page out only while open. The group is
// chosen before the rows are built from it, and the owner is told last, when visibility and layout
// are already final.
void PresetPage::setOpen (bool shouldBeOpen)
{
    open = shouldBeOpen;
    if (auto* p = pill.getComponent())
    {
        p->lit = open;
        p->repaint();
    }

    if (open)
    {
        // The page is not visible yet at this point, and a component must be showing to take the
        // keyboard focus, so the grab waits for the message loop. By then the page may be closed
        // or gone, hence both checks.
        juce::Component::SafePointer<PresetPage> safe (this);
        juce::MessageManager::callAsync ([safe] {
            if (safe != nullptr && safe->list.isShowing())
                safe->list.grabKeyboardFocus();
        });
        selectedGroup = groupForPreset (traits, library.presetName(), library.isUserPreset(), selectedGroup);
        // For a user preset "Keys/Warm/Soft" this selects userPrefix + "Keys", the top folder
        // instead of the nested one. A preset outside any folder keeps the group found above.
        if (traits.openOnTopFolder && library.isUserPreset() && library.presetName().containsChar ('/'))
            selectedGroup = traits.keys.userPrefix + library.presetName().upToFirstOccurrenceOf ("/", false, false);
        // Without a notification, since onTextChange would build the rows once more just before
        // the call below.
        search.setText ({}, juce::dontSendNotification);
        rebuildRows();
    }

    setVisible (open);
    resized();
    repaint();
    if (onOpenChanged)
        onOpenChanged (open);
}

//==============================================================================
void PresetPage::rebuildRows()
{
    Listing listing { presets::listUserPresets (traits.store), presets::listFolders (traits.store) };
    // The mode follows from selectedGroup alone, so callers set the group before they rebuild.
    const bool otherMode = inOtherMode();
    if (otherMode != shownOtherMode)
    {
        // Each mode has its own column: it starts at the top.
        shownOtherMode = otherMode;
        folderScroll = 0;
    }
    if (otherMode)
    {
        const auto all = collectPresetRows (traits, listing.userPresets);
        // In the mode a single row stands for all presets and carries their full count.
        // modeFolderRows needs no null check here because inOtherMode() already requires it.
        folders = { { traits.keys.factoryAll, otherRows.presetsLabel, 0, (int) all.size(), {} } };
        for (auto& row : otherRows.modeFolderRows (true))
            folders.push_back (std::move (row));
    }
    else
    {
        folders = buildFolderRows (traits, listing);
        if (otherRows.modeFolderRows)
            for (auto& row : otherRows.modeFolderRows (false))
                folders.push_back (std::move (row));
    }
    const auto typed = search.getText().trim();
    // Product rows fill the list alone when their group is selected and nothing is typed, or when
    // the product has no folder rows of its own. Otherwise the presets are filtered. A search of
    // spaces counts as nothing typed, though the callback still receives the untrimmed text.
    if (showsOtherRows() && otherRows.rows && (typed.isEmpty() || ! otherRows.modeFolderRows))
    {
        rows = otherRows.rows (selectedGroup, search.getText());
    }
    else
    {
        // The last-edit row is offered only when the library holds one and the selected group is
        // not the product's.
        rows = filterRows (traits, collectPresetRows (traits, listing.userPresets), selectedGroup, search.getText(),
                           { library.hasLastEdit() && ! showsOtherRows(), library.lastEditName() });
        // A search covers the product's rows as well as the presets.
        if (typed.isNotEmpty() && otherRows.modeFolderRows && otherRows.rows)
            for (auto& row : otherRows.rows (selectedGroup, search.getText()))
                rows.push_back (std::move (row));
    }
    // The list caches its row count, so it has to be told after rows is replaced; the repaint
    // covers new contents of the same length.
    list.updateContent();
    list.repaint();
    // New folder rows have no usable bounds until layoutPage sets them. While closed this can
    // wait, because setOpen lays the page out itself.
    if (open)
        resized();
    repaint();
}

void PresetPage::selectGroup (const juce::String& key)
{
    selectedGroup = key;
    search.setText ({}, juce::dontSendNotification);
    rebuildRows();
}

// Unlike selectGroup this does not rebuild: rows and folders still show the old group until the
// caller runs rebuildRows.
void PresetPage::showGroup (const juce::String& key, bool clearSearch)
{
    selectedGroup = key;
    if (clearSearch)
        search.setText ({}, juce::dontSendNotification);
}

void PresetPage::dropPicks()
{
    list.deselectAllRows();
    repaint();
}

bool PresetPage::deleteOtherPicked (const juce::StringArray& presetPaths, const std::vector<PresetRef>& picked, int factoryCount)
{
    // False means nothing was asked or deleted, so the picks are still the caller's to handle.
    if (! otherRows.deletePicked)
        return false;
    otherRows.deletePicked (presetPaths, picked, factoryCount);
    return true;
}

// The indexes refer to rows as it stands now; a rebuildRows in between can make them point at
// other presets.
juce::Array<int> PresetPage::pickedRows() const
{
    juce::Array<int> picked;
    const auto selected = list.getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        picked.add (selected[i]);
    return picked;
}

// row may refer into rows itself, as it does when browseKeyPressed calls this. rebuildRows
// replaces that vector, so row must not be read after it.
void PresetPage::openRow (const PresetRef& row)
{
    if (row.isLastEdit())
    {
        library.restoreLastEdit();
        // The restored name decides the user flag, so this follows the restore: a name without a
        // factory index counts as the user's.
        library.setUserPreset (traits.factoryIndexOf (library.presetName()) < 0);
        seenKeptCount = library.keptEditCount(); // the swap is no new edit to announce
        updatePresetName();
        if (open)
            rebuildRows();
    }
    else
    {
        if (row.isUser())
            loadUserPreset (row.relPath);
        else
            loadFactoryPreset (row.factoryIndex);
        if (open)
        {
            resized();
            list.repaint();
        }
    }
    if (onPresetLoaded)
        onPresetLoaded();
    repaint();
}

void PresetPage::loadFactoryPreset (int index)
{
    library.loadFactoryPreset (index);
    // The flag must be set before updatePresetName, which reads it to choose the pill's wording
    // and to enable the buttons.
    library.setUserPreset (false);
    updatePresetName();
}

void PresetPage::loadUserPreset (const juce::String& relName)
{
    // A file that cannot be read leaves the loaded preset (and so the user flag) as it was.
    if (library.loadUserPreset (relName))
        library.setUserPreset (true);
    else
        presetActions.alert (traits.words.loadFailedTitle, traits.words.loadFailedMessage);
    updatePresetName();
}

void PresetPage::stepPreset (int delta)
{
    // The order is built afresh from the store and not from rows, so stepping works while the page
    // is closed and ignores the selected group and search.
    const auto order = stepOrder (traits, presets::listUserPresets (traits.store));
    int target = stepTarget (order, library.presetName(), library.isUserPreset(), delta);
    if (target < 0)
        return;
    if (traits.stepByDirectionFromNowhere)
    {
        bool found = false;
        // Name and kind must both match: a user preset and a factory preset of the same name are
        // different entries.
        for (const auto& entry : order)
            found = found || (entry.name == library.presetName() && (entry.factoryIndex < 0) == library.isUserPreset());
        if (! found)
            target = delta > 0 ? 0 : (int) order.size() - 1;
    }
    const auto& entry = order[(size_t) target];
    if (entry.factoryIndex < 0)
        loadUserPreset (entry.name);
    else
        loadFactoryPreset (entry.factoryIndex);
    if (onPresetLoaded)
        onPresetLoaded();
}

bool PresetPage::browseKeyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unhandled, so other listeners and components can still use
    // it.
    if (! open || rows.empty())
        return false;
    const bool up = key.isKeyCode (juce::KeyPress::upKey), down = key.isKeyCode (juce::KeyPress::downKey);
    if (! up && ! down)
        return false;

    // Product rows either fill the list or follow the presets in a search, so looking at both ends
    // is enough to find them.
    if (otherRows.makeCurrent && (rows.front().isOther() || rows.back().isOther()))
    {
        // The product's rows: the last current one moves by one, held at both ends; the list's
        // selection stays as it is.
        int current = -1;
        for (int i = 0; i < (int) rows.size(); ++i)
            if (rows[(size_t) i].isOther() && otherRows.isCurrent && otherRows.isCurrent (rows[(size_t) i]))
                current = i;
        // With five rows and the last one current, down gives 5, which is held at 4. With no
        // current row either key goes to row 0.
        const int target = current < 0 ? 0 : juce::jlimit (0, (int) rows.size() - 1, current + (down ? 1 : -1));
        if (rows[(size_t) target].isOther())
            otherRows.makeCurrent (rows[(size_t) target]);
        list.scrollToEnsureRowIsOnscreen (target);
        list.repaint();
        return true;
    }
    const int current = currentRowIndex (rows, library.presetName(), library.isUserPreset());
    const int target = arrowTarget (rows, current, down ? 1 : -1);
    if (target >= 0)
    {
        // Opening the current row again would reload its preset and fire onPresetLoaded without
        // any move.
        if (target != current)
            openRow (rows[(size_t) target]);
        list.scrollToEnsureRowIsOnscreen (target);
        list.repaint();
    }
    return true;
}

//==============================================================================
void PresetPage::updatePresetName()
{
    const auto& words = traits.words;
    const auto name = library.presetName();
    const bool user = library.isUserPreset();
    const int factory = traits.factoryIndexOf (name);

    juce::String detail;
    // The user flag is tested before the factory index, so a user preset that shares a factory
    // name is still described as the user's.
    if (user)
    {
        detail = name.containsChar ('/') ? fill (words.userDetailInFolder, { { "folder", folderPart (name) } })
                                         : words.userDetail;
    }
    else if (factory >= 0)
    {
        const auto category = traits.categoryOfName (name);
        // Position counts from 1 within the category. If the factory list runs Bass, Lead, Bass,
        // Bass and the third is loaded, count reaches 3 and position stops at 2.
        int position = 0, count = 0;
        for (int i = 0; i < traits.factoryNames.size(); ++i)
        {
            if (traits.categoryOfName (traits.factoryNames[i]) != category)
                continue;
            ++count;
            if (i == factory)
                position = count;
        }
        detail = fill (words.factoryDetail,
                       { { "category", category }, { "position", juce::String (position) }, { "count", juce::String (count) } });
    }
    else
    {
        detail = words.notSaved;
    }

    // shownEdited, shownName and shownUser record what the pill was built from. tick compares the
    // library with them, so one left stale would cause a refresh on every tick.
    shownEdited = library.isEdited();
    if (shownEdited)
        detail << words.edited;

    pillName = name.isEmpty() ? words.untitled : leafName (name);
    pillDetail = detail;
    shownName = name;
    shownUser = user;
    if (auto* p = pill.getComponent())
    {
        p->title = pillName;
        p->subtitle = pillDetail;
        p->repaint();
    }
    refreshButtons();
    if (open)
        repaint (836, 196, 260, 200);
}

void PresetPage::refreshButtons()
{
    const bool user = library.isUserPreset();
    // layoutPage calls this on every layout, so the buttons are repainted only when the flag
    // really changes.
    if (renameButton.enabled != user || deleteButton.enabled != user)
    {
        renameButton.enabled = deleteButton.enabled = user;
        renameButton.repaint();
        deleteButton.repaint();
    }
}

void PresetPage::tick()
{
    // Compared whole, as the processor holds it: a settled tick makes no new string.
    if (library.presetName() != shownName || library.isUserPreset() != shownUser)
        updatePresetName();
    // A refresh above has already updated shownEdited, so this catches an edit state that changed
    // while name and kind stayed the same.
    if (library.isEdited() != shownEdited)
    {
        updatePresetName();
        if (open)
            repaint();
    }

    const int kept = library.keptEditCount();
    if (kept != seenKeptCount)
    {
        seenKeptCount = kept;
        setStatus (fill (traits.words.keptEdit, { { "name", leafName (library.lastEditName()) } }), 7000);
        // The last-edit row depends on the remembered edit, so an open list has to be rebuilt to
        // show it.
        if (open)
            rebuildRows();
    }

    // Clearing the text also ends this check, so onStatusChanged fires once for each message that
    // expires.
    if (statusText.isNotEmpty() && nowMs() >= statusUntil)
    {
        statusText.clear();
        repaint (hintArea());
        if (onStatusChanged)
            onStatusChanged();
    }
}

void PresetPage::setStatus (const juce::String& text, int milliseconds, const juce::String& name)
{
    statusText = text;
    statusName = name;
    // A new message replaces the one showing and starts its own time; nothing is queued.
    statusUntil = nowMs() + milliseconds;
    repaint (hintArea());
    if (onStatusChanged)
        onStatusChanged();
}

void PresetPage::setHint (const uikit::Hint& h)
{
    if (h == hint)
        return;
    hint = h;
    repaint (hintArea());
}

uikit::Hint PresetPage::shownHint() const
{
    // A running message wins over any hint. A hint without a name counts as none and gives way to
    // the row help, the product's own if it has one in its mode.
    if (statusText.isNotEmpty())
        return { statusName.isNotEmpty() ? statusName : traits.words.statusName, {}, statusText };
    if (hint.name.isEmpty())
        return { traits.words.hintName, {}, inOtherMode() && otherRows.rowHelp.isNotEmpty() ? otherRows.rowHelp : traits.words.rowHelp };
    return hint;
}

//==============================================================================
void PresetPage::resized()
{
    layoutPage();
}

// Positions are fixed design coordinates and do not depend on the component's size. This also runs
// when the size is unchanged, because new rows, a new mode or another scroll offset move the
// folder column.
void PresetPage::layoutPage()
{
    backButton.setBounds (36, 131, 152, 34);
    search.setBounds (380, 129, 360, 38);
    saveButton.setBounds (900, 131, 184, 34);
    list.setBounds (traits.layout.listBounds());
    const int actions = traits.layout.actionsTop;
    renameButton.setBounds (852, actions, 108, 30);
    deleteButton.setBounds (970, actions, 108, 30);
    revealButton.setBounds (852, actions + 38, 226, 30);
    const bool otherMode = inOtherMode();
    for (auto* b : { &renameButton, &deleteButton, &revealButton })
        b->setVisible (! otherMode);
    importZone.setBounds (importZoneBounds());
    importZone.setVisible (traits.importZone);
    refreshButtons();

    const auto& l = traits.layout;
    const auto& o = otherRows;
    // Scrolling is built into the bounds themselves: rows scrolled away end up above l.top.
    int y = l.top - folderScroll;
    for (size_t i = 0; i < folders.size(); ++i)
    {
        auto& row = folders[i];
        // The gap goes before each top-level row but the first. With the default mode sizes, a top
        // row at 0 and a sub row at 32 put the next top row at 32 + 20 + 8 = 60.
        if (row.level == 0 && row.key != folders.front().key)
            y += otherMode ? o.groupGap : l.groupGap;
        // Depth stops adding indent at maxIndentLevel. The width shrinks by the same amount, so
        // the right edges stay aligned.
        const int indent = juce::jmin (row.level, l.maxIndentLevel) * l.indentStep;
        const bool sub = otherMode && row.level > 0;
        row.bounds = { l.x + indent, y, l.width - indent, sub ? o.subRowHeight : (otherMode ? o.rowHeight : l.rowHeight) };
        y += sub ? o.subRowStep : (otherMode ? o.rowStep : l.rowStep);
    }
    if (otherMode)
    {
        newFolderBounds = { o.newFolderRow.getX(), y + o.newFolderRow.getY(), o.newFolderRow.getWidth(), o.newFolderRow.getHeight() };
        // y already has folderScroll subtracted, so adding it back makes the measure the same at
        // any scroll position.
        folderMeasure = folderScroll + y - o.measureBase;
    }
    else
    {
        newFolderBounds = { l.x, y + l.newFolderGap, l.width, l.newFolderHeight };
        folderMeasure = folderScroll + y - l.measureBase;
    }
}

bool PresetPage::hitTest (int, int y)
{
    return y >= traits.layout.pageTop;
}

void PresetPage::lookAndFeelChanged()
{
    // The editor keeps the colours it was given, so they are applied again for each new look.
    // Without a palette the present ones stay, such as the grey set in the constructor.
    if (const auto* palette = uikit::findPalette (*this))
    {
        search.setTextToShowWhenEmpty (traits.words.searchEmpty, palette->dim);
        search.applyColourToAllText (palette->text);
    }
    repaint();
}

void PresetPage::parentHierarchyChanged()
{
    // A component without a look of its own inherits its parent's, so joining another parent can
    // change the colours without a separate look change.
    lookAndFeelChanged();
}
} // namespace qv::presetbrowser
