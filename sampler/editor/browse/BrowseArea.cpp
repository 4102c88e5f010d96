/*
 * Connects the browse column's controls to the processor's services and keeps the screen in step
 * with the view state. A click changes BrowseViews or browseOpen first; showViews() then updates
 * the buttons and calls resized(), where the layout table decides what is visible. Picking,
 * placing, renaming and loading a kit end in tellRooms() when they succeed, so the panel's rooms
 * read the kit again through kitChanged(). The store is made the first time it is asked for and
 * then kept.
 */
#include "sampler/editor/browse/BrowseArea.h"

#include "platform/Paths.h"
#include "sampler/editor/TembrixFrame.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/ImportService.h"
#include "sampler/processor/KitEditing.h"
#include "sampler/processor/KitEdits.h"
#include "sampler/processor/KitFileService.h"
#include "sampler/processor/KitModes.h"
#include "sampler/processor/KitService.h"
#include "sampler/processor/KitState.h"
#include "sampler/processor/PreviewService.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
BrowseRoom::BrowseRoom (TembrixFrame& p)
    : Room ("browse", "browse area"), panel (p), list (p.services()), home (p.services()), browser (p.services()), drops (p)
{
    const auto proc = panel.services();
    // Set directly and not through showHome(), so the starting view leaves no entry in the back
    // history.
    views.homeShown = panel.homeListShown();
    // Any text other than "1" counts as closed.
    browseOpen = kits::getSetting ("browseOpen") == "1";

    homeButton.onClick = [this] { showHome (! views.homeShown); };
    storeButton.label = "store";
    storeButton.getProperties().set ("hintName", "store");
    storeButton.getProperties().set ("hint", "sound packs to download: ours, special packs, the community's");
    // Closing the store with this button lands on the kit list, because opening it cleared
    // homeShown; the back button is what returns to the view before.
    storeButton.onClick = [this] { showStore (! views.storeShown); };
    backButton.getProperties().set ("hintName", "back");
    backButton.getProperties().set ("hint", "back to where you were");
    backButton.onClick = [this] { goBack(); };
    homeButton.getProperties().set ("hintName", "home");
    homeButton.getProperties().set ("hint", "your kits, the sounds and folders you used lately, your favourite places");
    presetsButton.getProperties().set ("hintName", "presets");
    presetsButton.getProperties().set ("hint", "every preset, factory and yours");
    presetsButton.onClick = [this] { panel.showPresets (true); };
    kitButton.onClick = [this] { showHome (false); };
    browseButton.fontHeight = 10.0f;
    browseButton.hint = "your sounds on the left: click one to see and hear it, drag it to a key";
    browseButton.onClick = [this] { setBrowseOpen (! browseOpen); };

    soundSearch.setTextToShowWhenEmpty ("search your sounds", juce::Colour (0xff808080));
    soundSearch.setFont (uikit::monoFont (9.0f, 0.06f));
    soundSearch.getProperties().set ("hintName", "search");
    soundSearch.getProperties().set ("hint", "your kits, and the sounds in your packs and folders");
    soundSearch.onTextChange = [this] {
        home.searchText = soundSearch.getText();
        home.refresh();
    };
    // The box is cleared without a notification, so onTextChange does not run and searchText has
    // to be emptied by hand.
    collapse.onClick = [this] {
        soundSearch.setText ({}, juce::dontSendNotification);
        home.searchText = {};
        home.collapseAll();
    };
    speaker.onClick = [this] {
        if (! kits::autoHear())
            panel.services().preview().player().stop();
        browser.repaint();
    };

    list.setComponentID ("kit");
    list.onPick = [this] { tellRooms(); };
    list.onRename = [this] (int zone) { renameSound (zone); };
    home.setComponentID ("home");
    home.onOpenKit = [this] (const HomeList::Row& row) { loadKitRow (row); };
    home.onAction = [this] { showStore (true); };
    // Hearing starts from the file itself before the pick, so it does not depend on what
    // pickFile() returns. With play false the sound is only picked.
    home.onHear = [this] (const juce::File& f, bool play) {
        if (play)
            panel.services().preview().player().play (f.getFullPathName());
        pickFile (f.getFullPathName());
    };
    // A failed pick has to stop here: placePicked() takes whatever zone is picked at that moment,
    // which need not be this file.
    home.onLoadSound = [this] (const juce::File& f) {
        if (pickFile (f.getFullPathName()))
            placePicked();
    };
    home.onLoadInstrument = [this] (const juce::File& f) {
        panel.services().imports().startImport (f.getFullPathName(), -1);
        tellRooms();
    };
    browser.setComponentID ("samples");
    browser.onClose = [this] { setBrowseOpen (false); };
    browser.onPick = [this] (const juce::File& f) { pickFile (f.getFullPathName()); };
    browser.onNextKey = [this] { placePicked(); };
    browser.onPlayPicked = [this] {
        const auto pr = panel.services();
        pr.kitEdits().playZonePart (pr.editing().picked(), 0.0, 1.0, false);
    };
    browser.onLoadInstrument = [this] (const juce::File& f) { panel.services().imports().startImport (f.getFullPathName(), -1); };

    // The sounds the user puts into the kit become the recent sounds of both browsers.
    proc.setSoundUsed ([] (const juce::StringArray& paths) { kits::addRecent ("recentSounds", paths, kits::recentSoundsKept); });

    // The children are added hidden, and resized() shows those the layout table lists. A new piece
    // therefore needs an entry here, in pieceOf() and in the table.
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &drops.dropArea, &homeButton, &backButton, &browseButton, &presetsButton, &storeButton, &drops.saveIcon, &drops.cog,
             &kitButton, &soundSearch, &collapse, &speaker, &list, &home, &drops.placeOnNextKey, &drops.saveButton })
        addChildComponent (c);
    addChildComponent (browser);
    list.refresh();
    // A hidden home list is not filled here; showHome (true) refreshes it when it is opened.
    if (views.homeShown)
        home.refresh();
    drops.kitChanged();
    showViews();
}

BrowseRoom::~BrowseRoom() { panel.services().setSoundUsed (nullptr); }

// Called by tellRooms(), so calling tellRooms() from here would recurse without end.
void BrowseRoom::kitChanged()
{
    list.refresh();
    updateKitLabel();
    drops.kitChanged();
}

void BrowseRoom::refresh (const PanelTick&)
{
    ++ticks;
    drops.tick();
    // updateKitLabel() stores the name and palette flag compared here, so a change costs one
    // update and the following ticks do nothing.
    if (shownKit != panel.services().kit().name() || shownDark != panel.frameLook().palette.dark)
        updateKitLabel();
}

// kitRow is in panel coordinates while the button is a child of the room, hence the subtraction:
// with the room at (12, 129), a row at (14, 326) becomes (2, 197).
void BrowseRoom::updateKitLabel()
{
    shownKit = panel.services().kit().name();
    shownDark = panel.frameLook().palette.dark;
    // The kit's name in its row of the column, in the room's own coordinates.
    kitButton.update (shownKit, {}, panel.frameLook().palette, kitRow - getPosition().toFloat());
    kitButton.on = views.current() == browse::BrowseViews::kitView;
}

void BrowseRoom::tellRooms()
{
    for (auto* r : panel.allRooms())
        r->kitChanged();
}

// The order must match ColumnState's fields. All three are bools, so a swapped pair would still
// compile.
browse::ColumnState BrowseRoom::columnState() const { return { browseOpen, views.homeShown, views.storeShown }; }

juce::Component* BrowseRoom::pieceOf (browse::Piece piece)
{
    using browse::Piece;
    // There is no default case, so a compiler that warns about unhandled enumerators points at a
    // Piece that was added without a component here.
    switch (piece)
    {
        case Piece::dropArea: return &drops.dropArea;
        case Piece::homeIcon: return &homeButton;
        case Piece::backIcon: return &backButton;
        case Piece::browseButton: return &browseButton;
        case Piece::presetsIcon: return &presetsButton;
        case Piece::storeButton: return &storeButton;
        case Piece::saveIcon: return &drops.saveIcon;
        case Piece::cog: return &drops.cog;
        case Piece::searchBox: return &soundSearch;
        case Piece::collapse: return &collapse;
        case Piece::kitList: return &list;
        case Piece::homeList: return &home;
        case Piece::storePanel: return store.get();
        case Piece::speaker: return &speaker;
        case Piece::sampleBrowser: return &browser;
        case Piece::placeOnNextKey: return &drops.placeOnNextKey;
        case Piece::saveButton: return &drops.saveButton;
        case Piece::kitButton: break;
    }
    return nullptr;
}

void BrowseRoom::resized()
{
    using browse::Piece;
    const auto places = browse::columnPlaces (columnState());
    // The loop relies on saveButton being the last enumerator: a piece declared after it would be
    // neither placed nor hidden.
    for (int i = 0; i <= (int) Piece::saveButton; ++i)
    {
        const auto piece = (Piece) i;
        const auto r = browse::placeOf (places, piece);
        // The kit button is not given the table's bounds: its row is only remembered, and
        // updateKitLabel() fits the button into it.
        if (piece == Piece::kitButton)
        {
            // An empty place, as when the store or the browser is open, keeps the last row, so the
            // label still has a real one to work with.
            if (! r.isEmpty())
                kitRow = r.toFloat();
            kitButton.setVisible (! r.isEmpty());
            continue;
        }
        auto* c = pieceOf (piece);
        if (c == nullptr)
            continue;
        // A piece without a place is hidden and keeps its old bounds. With home showing, for
        // example, the back icon is not in the table and disappears.
        c->setVisible (! r.isEmpty());
        if (! r.isEmpty())
            placeInPanel (*c, r);
    }
    // Has to follow the loop, since kitRow may just have changed: it is 212 wide beside the
    // collapse icon on home and 238 over the kit list.
    updateKitLabel();
}

void BrowseRoom::paintOverChildren (juce::Graphics& g)
{
    if (! kitButton.isVisible() || kitButton.caption.isEmpty())
        return;
    // The bar is as wide as the upper-cased caption, not the button. A caption 60 wide in a button
    // centred at x 100 gives a bar from 70 to 130, ending half a pixel above the button's bottom
    // edge.
    const float w = uikit::textWidth (uikit::monoFont (kitButton.fontHeight, 0.13f), kitButton.caption.toUpperCase());
    const auto r = kitButton.getBounds().toFloat();
    g.setColour (panel.frameLook().palette.accent);
    g.fillRoundedRectangle (r.getCentreX() - w / 2.0f, r.getBottom() - 3.0f, w, 2.5f, 1.25f);
}

// Brings the buttons, the drop area and the layout in line with views and browseOpen, so callers
// change those before they call it.
void BrowseRoom::showViews()
{
    homeButton.on = views.homeShown;
    storeButton.on = views.storeShown;
    kitButton.on = views.current() == browse::BrowseViews::kitView;
    panel.setHomeListShown (views.homeShown);
    drops.homeShown (views.homeShown);
    updatePackCover();
    drops.sync();
    resized();
    repaint();
}

void BrowseRoom::updatePackCover()
{
    juce::Image cover;
    juce::String author;
    // The tests run left to right, so packCover() is asked only of a store that exists, is showing
    // and is not covered by the browser. Otherwise both values are emptied, and storeCover() is
    // still called with them so that an earlier cover does not stay.
    if (store == nullptr || ! views.storeShown || browseOpen || ! store->packCover (cover, author))
        cover = {}, author = {};
    DropCover::storeCover (drops.dropArea, cover, author);
}

void BrowseRoom::showHome (bool show)
{
    // The list is refreshed before showViews(), so it has its rows by the time it becomes visible.
    if (views.showHome (show))
        home.refresh();
    showViews();
}

void BrowseRoom::makeStore()
{
    // storeMaker() must hold a function here, which showStore() checks first. The function may
    // still return null, and then store stays null.
    store = storeMaker() (panel.services());
    if (store == nullptr)
        return;
    // The store is the room's own child and goes with it: its callbacks may hold the room.
    store->onPacksChanged = [this] { home.refresh(); };
    store->onHear = [this] (const juce::File& f, bool play) {
        if (play)
            panel.services().preview().player().play (f.getFullPathName());
        pickFile (f.getFullPathName());
    };
    store->onPackCover = [this] { updatePackCover(); };
    store->onLoadKit = [this] (const juce::File& folder) {
        // For a folder ending in "Dusty/Vinyl" the label is "Dusty/Vinyl" and the status line
        // reads "loaded Vinyl". The store stays open after loading, unlike the home list in
        // loadKitRow().
        const auto name = platform::lastPathPart (folder.getFullPathName());
        const auto label = folder.getParentDirectory().getFileName() + "/" + name;
        if (! panel.services().kitFiles().loadKit (folder, label))
            panel.showStatus ("couldn't load that kit: the file may be damaged", 6000);
        else
        {
            panel.showStatus ("loaded " + name, 6000);
            tellRooms();
        }
    };
    addChildComponent (*store);
}

void BrowseRoom::showStore (bool show)
{
    if (show && store == nullptr && storeMaker())
        makeStore();
    // Reached both when there is no maker and when the maker returned null. The views have not
    // been touched yet, so no history entry is left behind.
    if (show && store == nullptr)
    {
        // No store in this build: the view stays, so the column never goes blank.
        panel.showStatus ("the pack store isn't part of this build", 4000);
        return;
    }
    views.showStore (show);
    // With show true the store cannot be null any more, because of the return above. The catalogue
    // is fetched only while the store does not report it as fetched.
    if (show && ! store->fetched())
        store->fetchCatalogue (false);
    showViews();
}

void BrowseRoom::goBack()
{
    // An open pack page is closed first, and this step takes nothing from the history.
    if (views.storeShown && store != nullptr && store->showsPack())
    {
        store->closePack();
        return;
    }
    const int v = views.takeBack();
    // Copied after takeBack() because showHome() and showStore() push the view being left. From
    // the store with history {kit, home}, takeBack() leaves {kit}, showHome (true) makes it {kit,
    // store}, and the copy restores {kit}. Without it, back would swap between the same two views.
    const auto saved = views.backHistory;
    if (v == browse::BrowseViews::storeView)
        showStore (true);
    else if (v == browse::BrowseViews::homeView)
        showHome (true);
    else
    {
        // showHome (false) would leave storeShown set, so the kit view goes through show(), which
        // clears both flags.
        views.show (v);
        showViews();
    }
    views.backHistory = saved;
}

void BrowseRoom::setBrowseOpen (bool open)
{
    browseOpen = open;
    kits::setSetting ("browseOpen", open ? "1" : "0");
    if (! open)
    {
        // What was put on the keys only to listen to leaves with the browser.
        const auto p = panel.services();
        // The preview zones are dropped before tellRooms(), so the rooms do not read a kit that
        // still holds them.
        drops.stopPlacing();
        p.kitEdits().dropPreviewZones();
        p.preview().player().stop();
        tellRooms();
    }
    drops.dropArea.lit = open;
    drops.dropArea.retime();
    drops.dropArea.repaint();
    showViews();
}

void BrowseRoom::loadKitRow (const HomeList::Row& row)
{
    const auto p = panel.services();
    bool ok;
    if (row.userKit)
        ok = p.kitFiles().loadUserKit (row.name);
    else
    {
        const juce::File folder (row.path);
        // The path is checked first, and a row whose path is not a full local one never reaches
        // loadKit(); it is reported like a kit that failed to load.
        ok = platform::isLocalFullPath (row.path) && p.kitFiles().loadKit (folder, folder.getParentDirectory().getFileName() + "/" + row.name);
    }
    if (! ok)
    {
        panel.showStatus ("couldn't load that kit: the file may be damaged", 6000);
        return;
    }
    // Only a loaded kit leaves the home list; after a failure the user is still there to choose
    // another.
    showHome (false);
    tellRooms();
}

bool BrowseRoom::pickFile (const juce::String& path)
{
    // A negative result means no zone was made for the file; the wave view and the other rooms are
    // then left alone.
    if (panel.services().kitEdits().setPreviewZone (path) < 0)
        return false;
    if (auto* wave = panel.waveView())
        wave->resetZoom();
    tellRooms();
    return true;
}

void BrowseRoom::placePicked()
{
    const auto p = panel.services();
    const int zone = p.editing().picked();
    // Nothing picked, or an index the list no longer has, ends here without a message.
    if (! p.editing().list().isValidIndex (zone))
        return;
    p.kitEdits().putSoundOnKey (zone, p.modes().findFreeKey (p.kitState().window().nextSoundKey()));
    tellRooms();
}

// The prompt answers later: the sound is found again by its id, since the kit may have changed
// (and its indices moved) while the prompt was open.
void BrowseRoom::renameSound (int zone)
{
    const auto p = panel.services();
    // Must come before the cast below, which would turn -1 into a huge index.
    if (! p.editing().list().isValidIndex (zone))
        return;
    const auto& z = p.editing().zones()[(size_t) zone];
    const int id = z.id;
    // The prompt can outlive the room, so the callback holds a pointer that becomes null with it,
    // and the id by value instead of the reference z.
    juce::Component::SafePointer<BrowseRoom> safe (this);
    panel.promptForName ("Rename", "A name for this sound", "Rename", z.getDisplayName(), [safe, id] (const juce::String& name) {
        if (safe != nullptr)
            safe->applyName (id, name);
    });
}

void BrowseRoom::applyName (int id, const juce::String& name)
{
    const auto p = panel.services();
    const auto& zones = p.editing().zones();
    const auto at = std::find_if (zones.begin(), zones.end(), [id] (const Zone& z) { return z.id == id; });
    // Trimmed before it is cut, so leading blanks do not use up the 40 characters. A name of
    // blanks alone becomes empty, and the sound keeps its label.
    const auto label = name.trim().substring (0, 40);
    if (at == zones.end() || label.isEmpty()) // the sound went while the prompt was open, or no name
        return;
    p.editing().editSound ((int) (at - zones.begin()), [label] (Zone& z) { z.label = label; });
    tellRooms();
}

DropArea& adoptBrowseArea (TembrixFrame& panel)
{
    auto room = std::make_unique<BrowseRoom> (panel);
    // Taken before the move and still valid after it: only the unique_ptr moves, not the room it
    // points to. The reference lasts as long as the room.
    auto& dropArea = room->drops.dropArea;
    panel.adoptRoom (std::move (room));
    return dropArea;
}
} // namespace qv::sampler
