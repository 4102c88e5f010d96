/*
 * Shows a folder's sounds, the recent entries or the starred ones in one list, and plays what is
 * picked. rebuildRows makes the rows, from the stored listing or the saved settings, and filters
 * them by the search text. Answers from the disk arrive late: openFolder, pickSound and
 * startMissingCheck post to the lister, and poll takes the results and matches listings and checks
 * by id. Row numbers of the list are indexes into rows, so a change of rows is followed by
 * updateContent. Showing the browser starts its timer; hiding it stops both timer and sound.
 */
#include "sampler/editor/browse/SampleBrowser.h"

#include "platform/Folders.h"
#include "platform/Paths.h"
#include "sampler/editor/browse/BrowserTexts.h"
#include "sampler/import/Formats.h"
#include "sampler/kits/FolderNames.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/TembrixServices.h"
#include "sampler/processor/UserFolders.h"
#include "uikit/Fonts.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
namespace
{
juce::String displayName (const juce::String& path) { return kits::folderDisplayName (path); }
} // namespace

SampleBrowser::SampleBrowser (TembrixServices p)
    : processor (p), lister (browse::listingPatterns (p.samples().loader().wildcard()))
{
    lister.startThread();
    favourites = kits::getFavourites();
    starred = kits::getSettingLines ("starred");

    list.setRowHeight (26);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    list.setOutlineThickness (0);
    // Keys are listened for on the list, the search box and the browser itself, so they arrive
    // whichever has the focus; the destructor takes all three listeners off again.
    list.addKeyListener (this);
    addKeyListener (this);
    list.setMultipleSelectionEnabled (true);
    addAndMakeVisible (list);

    searchBox.setTextToShowWhenEmpty ("FIND IN THIS FOLDER", juce::Colour (0xff808080));
    searchBox.setFont (uikit::monoFont (10.0f, 0.1f));
    searchBox.setIndents (12, 0);
    searchBox.setJustification (juce::Justification::centredLeft);
    searchBox.onTextChange = [this] { rebuildRows(); };
    searchBox.addKeyListener (this);
    addAndMakeVisible (searchBox);

    upButton.setTooltip ("the folder this one is in");
    upButton.onClick = [this] {
        const auto up = browse::parentFolder (currentFolder);
        if (up.isNotEmpty() && juce::File::isAbsolutePath (up))
            openFolder (juce::File (up).getFullPathName());
    };
    closeButton.onClick = [this] {
        processor.preview().player().stop();
        if (onClose)
            onClose();
    };
    const char* tips[] = { "the folder you're in", "the sounds you placed lately, and the folders you opened",
                           "the sounds you starred, and your favourite folders" };
    // These names are also the values view is compared with in openFolder, rebuildRows and
    // collectRows, so a change here has to be made there too. They go in the order of tabs and
    // tips.
    const char* views[] = { "FOLDER", "RECENTS", "FAVOURITES" };
    for (int i = 0; i < 3; ++i)
    {
        tabs[i]->setTooltip (tips[i]);
        tabs[i]->onClick = [this, v = juce::String (views[i])] { setView (v); };
        tabs[i]->fontHeight = 7.5f;
        tabs[i]->framed = false;
        addAndMakeVisible (*tabs[i]);
    }
    starButton.setTooltip ("star this sound: it's kept under FAVOURITES");
    starButton.fontHeight = 7.5f;
    starButton.onClick = [this] {
        const int r = firstSelected();
        if (r >= 0 && rows[(size_t) r].path.isNotEmpty() && ! rows[(size_t) r].isFolder)
            toggleStar (rows[(size_t) r].path);
    };
    addAndMakeVisible (starButton);
    placesButton.setTooltip ("your desktop, music, drives and favourite folders");
    placesButton.onClick = [this] { showPlacesMenu(); };
    for (auto* b : { &upButton, &placesButton, &closeButton })
    {
        b->fontHeight = 9.5f;
        addAndMakeVisible (*b);
    }
    closeButton.setTooltip ("close the browser: ADD SOUNDS and the KIT come back");

    hearLevel.setSliderStyle (juce::Slider::LinearHorizontal);
    hearLevel.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    hearLevel.setRange (0.0, 1.0, 0.0);
    hearLevel.setValue (processor.preview().player().level.load(), juce::dontSendNotification);
    hearLevel.onValueChange = [this] { processor.preview().player().level.store ((float) hearLevel.getValue()); };
    hearLevel.getProperties().set ("hintName", "hear level");
    hearLevel.getProperties().set ("hint", "how loud a file plays here (the kit isn't changed)");
    addAndMakeVisible (hearLevel);

    speaker.onClick = [this] {
        if (! kits::autoHear())
            processor.preview().player().stop();
    };
    addAndMakeVisible (speaker);

    getProperties().set ("hintName", "samples");
    getProperties().set ("hint", "click a sound to see and hear it. Enter: onto the next key");
    rebuildPlaces();
}

SampleBrowser::~SampleBrowser()
{
    stopTimer();
    list.removeKeyListener (this);
    searchBox.removeKeyListener (this);
    removeKeyListener (this);
    processor.preview().player().stop();
    list.setModel (nullptr);
}

void SampleBrowser::openFolder (const juce::String& path)
{
    // path may be a reference into rows, as when openRow hands over row.path, so it must not be
    // read after rows is cleared below. An empty path is allowed: it isn't remembered, and its
    // listing comes back empty.
    currentFolder = path;
    if (path.isNotEmpty())
        kits::addRecent ("recentFolders", path, kits::recentFoldersKept);
    if (view != "FOLDER")
    {
        view = "FOLDER";
        resized();
    }
    if (path.isNotEmpty())
        kits::setSetting ("lastFolder", path);
    header = displayName (path);
    if (header.isEmpty())
        header = "places";
    updatePlacesButton();
    // Only the answer with this id will be shown; until poll gets it the folder view is empty.
    requestedListing = lister.requestListing (path);
    listing.clear();
    rows.clear();
    list.updateContent();
    list.deselectAllRows();
    repaint();
}

void SampleBrowser::setView (const juce::String& v)
{
    view = v;
    list.deselectAllRows();
    rebuildRows();
    resized();
    repaint();
}

void SampleBrowser::rebuildRows()
{
    const auto query = searchBox.getText().trim();
    rows.clear();
    // This is a copy, so listing stays whole and clearing the search brings its rows back without
    // reading the folder again. Headings and actions pass whatever the query is.
    const auto candidates = view == "FOLDER" ? listing : collectRows();
    for (const auto& r : candidates)
        if (r.kind != browse::item || query.isEmpty() || r.name.containsIgnoreCase (query))
            rows.push_back (r);
    // A folder's rows were read from the disk; recents and favourites are saved paths that may
    // have gone since.
    if (view != "FOLDER")
        startMissingCheck();
    updateStarCaption();
    list.updateContent();
    list.repaint();
    repaint();
}

std::vector<browse::Row> SampleBrowser::collectRows() const
{
    std::vector<browse::Row> out;
    const auto group = [&out, this] (const char* title, const juce::StringArray& paths, bool folders) {
        if (paths.isEmpty())
            return;
        out.push_back ({ title, {}, false, 0, false, browse::heading });
        // missing is the last check's answer that poll accepted, so a path new to the view counts
        // as present until the next one comes.
        for (const auto& p : paths)
            out.push_back ({ displayName (p), p, folders, 0, missing.contains (p), browse::item });
    };
    if (view == "RECENTS")
    {
        const auto sounds = kits::getSettingLines ("recentSounds"), folders = kits::getSettingLines ("recentFolders");
        group ("sounds placed lately", sounds, false);
        group ("folders opened lately", folders, true);
        if (! sounds.isEmpty() || ! folders.isEmpty())
            out.push_back ({ "clear recents", {}, false, 0, false, browse::action });
    }
    else if (view == "FAVOURITES")
    {
        group ("starred sounds", starred, false);
        group ("favourite folders", favourites, true);
    }
    return out;
}

// The check runs on the lister, not on a thread of its own per check: a view rebuilt on every
// keystroke of the search would otherwise start a thread per keystroke.
void SampleBrowser::startMissingCheck()
{
    // Only the rows left by the search are checked. With A and B listed and B gone, the first
    // answer {B} differs from the empty missing, so poll rebuilds and B is marked; the second
    // answer is {B} again and nothing more is posted.
    juce::StringArray paths;
    for (const auto& r : rows)
        if (r.kind == browse::item)
            paths.add (r.path);
    missingCheck = lister.requestCheck (paths);
}

void SampleBrowser::poll()
{
    std::vector<browse::Row> taken;
    int id = 0;
    if (lister.takeListing (taken, id) && id == requestedListing)
    {
        listing = std::move (taken);
        shownListing = id;
        rebuildRows();
    }
    if (browse::SoundInfo got; lister.takeInfo (got))
    {
        // Probes have no id; they are served in the order posted, so the last to arrive is for the
        // latest pick.
        info = std::move (got);
        repaint();
    }
    if (juce::StringArray roots; lister.takeDrives (roots) && roots != drives)
    {
        drives = roots;
        rebuildPlaces();
    }
    // A rebuild starts another check, whose answer equals `missing`: the exchange ends there.
    if (juce::StringArray gone; lister.takeMissing (gone, id) && id == missingCheck && gone != missing)
    {
        missing = gone;
        rebuildRows();
    }
    // With one poll per 50 ms tick, 60 ticks are about 3 seconds, after which the drives are read
    // again and added or removed ones show in the places.
    if (++ticks >= 60)
    {
        ticks = 0;
        lister.requestDrives();
    }
}

int SampleBrowser::firstSelected() const
{
    // The list can still hold a selection from before rows shrank: row 40 with 5 rows left gives
    // -1.
    const int r = list.getSelectedRow (0);
    return r >= 0 && r < (int) rows.size() ? r : -1;
}

bool SampleBrowser::isInstrumentRow (int r) const
{
    return r >= 0 && r < (int) rows.size() && ! rows[(size_t) r].isFolder && browse::isInstrumentFile (rows[(size_t) r].path);
}

// r must be a valid row, as it is not checked here; openRow tests it before calling.
void SampleBrowser::pickSound (int r)
{
    list.selectRow (r);
    updateStarCaption();
    const auto& path = rows[(size_t) r].path;
    if (browse::isInstrumentFile (path))
    {
        processor.preview().player().stop();
        processor.setStatus ("an instrument (" + importer::formatTag (path) + "): double-click or Enter loads it");
    }
    else
    {
        if (kits::autoHear())
            processor.preview().player().play (path);
        lister.requestProbe (path);
        if (onPick)
            onPick (juce::File (path));
    }
    repaint();
}

void SampleBrowser::openRow (int r)
{
    if (r < 0 || r >= (int) rows.size())
        return;
    const auto& row = rows[(size_t) r];
    // Every action row clears the recents; collectRows makes just that one, so a second kind would
    // need a test of its own here. row refers into rows and must not be read after rebuildRows.
    if (row.kind == browse::action)
    {
        kits::setSetting ("recentSounds", {});
        kits::setSetting ("recentFolders", {});
        rebuildRows();
    }
    else if (row.kind == browse::heading || row.missing)
        return;
    else if (row.isFolder)
        openFolder (row.path);
    else
        pickSound (r);
}

void SampleBrowser::toggleStar (const juce::String& path)
{
    if (! starred.contains (path))
        starred.insert (0, path);
    else
        starred.removeString (path);
    auto kept = starred;
    kept.removeEmptyStrings();
    kits::setSetting ("starred", kept.joinIntoString ("\n"));
    starButton.caption = starred.contains (path) ? "starred" : "star";
    starButton.repaint();
    // path may refer into rows, so it is used above, before the rebuild clears them.
    if (view == "FAVOURITES")
        rebuildRows();
    list.repaint();
}

void SampleBrowser::addFavourite()
{
    if (currentFolder.isEmpty() || favourites.contains (currentFolder))
        return;
    favourites.add (currentFolder);
    kits::setFavourites (favourites);
    rebuildPlaces();
}

void SampleBrowser::removeFavourite (const juce::String& path)
{
    favourites.removeString (path);
    kits::setFavourites (favourites);
    rebuildPlaces();
}

void SampleBrowser::updateStarCaption()
{
    const int r = firstSelected();
    starButton.caption = r >= 0 && starred.contains (rows[(size_t) r].path) ? "starred" : "star";
    starButton.repaint();
}

void SampleBrowser::rebuildPlaces()
{
    places.clear();
    const auto home = platform::homeFolder();
    const auto pathOf = [] (const juce::File& f) { return f == juce::File() ? juce::String() : f.getFullPathName(); };
    places.push_back ({ "desktop", pathOf (platform::desktopFolder()) });
    places.push_back ({ "documents", pathOf (platform::documentsFolder()) });
    places.push_back ({ "music", pathOf (platform::musicFolder()) });
    places.push_back ({ "downloads", home == juce::File() ? juce::String() : home.getChildFile ("Downloads").getFullPathName() });
    places.push_back ({ "recordings", pathOf (kits::recordingsFolder()) });
    for (const auto& d : drives)
    {
        const auto name = platform::lastPathPart (d);
        places.push_back ({ name.isEmpty() ? d : name, d });
    }
    // Favourites go last: showPlacesMenu sets its one heading where they start.
    for (const auto& f : favourites)
        places.push_back ({ displayName (f), f, true });
    repaint();
}

void SampleBrowser::showPlacesMenu()
{
    juce::PopupMenu menu;
    bool before = false;
    for (size_t i = 0; i < places.size(); ++i)
    {
        // The heading comes once, where a favourite follows a place that is not one: with places 0
        // to 6 plain and 7 and 8 favourites, it stands above 7, and at 8 before is false.
        if (places[i].favourite && before)
            menu.addSectionHeader ("favourites");
        before = ! places[i].favourite;
        // Ids start at 1 because a menu closed without a choice returns 0.
        menu.addItem ((int) i + 1, places[i].name, true, places[i].path == currentFolder);
    }
    menu.addSeparator();
    const bool wasFavourite = favourites.contains (currentFolder);
    menu.addItem (1000, wasFavourite ? "take this folder off favourites" : "add this folder to favourites", currentFolder.isNotEmpty());
    juce::Component::SafePointer<SampleBrowser> safe (this);
    // The menu answers later, when the browser may be gone, hence the SafePointer. wasFavourite is
    // kept from when the menu was built, so the choice does what its text said.
    uikit::showMenu (std::move (menu), &placesButton, [safe, wasFavourite] (int r) {
        if (safe == nullptr || r <= 0)
            return;
        if (r == 1000)
            wasFavourite ? safe->removeFavourite (safe->currentFolder) : safe->addFavourite();
        else if (r <= (int) safe->places.size())
            safe->openFolder (safe->places[(size_t) r - 1].path);
    });
}

void SampleBrowser::updatePlacesButton()
{
    float size = 9.5f;
    const auto font = [] (const juce::String& t, float h, float k) { return uikit::monoFont (h, k).getStringWidthFloat (t.toUpperCase()); };
    // Before the first layout the button's width is 0, so at least 40 is used. Widths are measured
    // in capitals, and the tooltip keeps the whole header.
    placesButton.caption = kits::shortenToWidth (header, (float) juce::jmax (40, placesButton.getWidth()), size, 9.5f, 9.5f, font);
    placesButton.fontHeight = 9.5f;
    placesButton.setTooltip (header + ": your places (folders you go to)");
    placesButton.repaint();
}

void SampleBrowser::visibilityChanged()
{
    if (! isVisible())
    {
        // With the timer stopped, finished results stay in the lister until the browser is shown
        // again.
        stopTimer();
        processor.preview().player().stop();
        return;
    }
    // On the first showing the folder last opened is taken if it still exists, else the music
    // folder, else none. While currentFolder stays empty, the next showing tries again.
    if (currentFolder.isEmpty())
    {
        const auto last = kits::getSetting ("lastFolder");
        const bool usable = last.isNotEmpty() && juce::File::isAbsolutePath (last) && juce::File (last).isDirectory();
        const auto music = platform::musicFolder();
        openFolder (usable ? last : (music == juce::File() ? juce::String() : music.getFullPathName()));
    }
    lister.requestDrives();
    startTimer (50);
}
} // namespace qv::sampler
