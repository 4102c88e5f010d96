/*
 * Builds the list as one flat vector of rows from the settings and the disk, and turns clicks,
 * menu choices and drags on those rows into changes of state or callbacks. No tree is kept: a
 * row's place and depth in the vector show what it belongs to, while openPaths and the "homeShut"
 * setting say what is unfolded. A click on a section, kit or folder therefore changes one of those
 * two and calls refresh(), which makes the rows anew, so row references taken before it are dead
 * afterwards. With search text present, refresh() leaves the rows to a delayed search, whose
 * results replace them.
 */
#include "sampler/editor/browse/HomeList.h"

#include "platform/Folders.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "sampler/editor/browse/BrowserTexts.h"
#include "sampler/import/Formats.h"
#include "sampler/kits/FolderNames.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/SettingsFile.h"
#include "sampler/packs/InstalledPacks.h"
#include "sampler/processor/KitSamples.h"
#include "sampler/processor/PreviewService.h"
#include "sampler/processor/TembrixServices.h"
#include "sampler/processor/UserFolders.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
namespace
{
// juce::File is meant for absolute paths, so a relative or empty string, which a setting can hold,
// is turned away before a File is made of it.
bool isDir (const juce::String& p) { return p.isNotEmpty() && juce::File::isAbsolutePath (p) && juce::File (p).isDirectory(); }
bool isFile (const juce::String& p) { return p.isNotEmpty() && juce::File::isAbsolutePath (p) && juce::File (p).existsAsFile(); }
} // namespace

HomeList::HomeList (TembrixServices p) : juce::ListBox ("home", nullptr), processor (p)
{
    setModel (this);
    setRowHeight (22);
    setOutlineThickness (0);
    setMultipleSelectionEnabled (true);
    setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    getProperties().set ("hintName", "home");
    getProperties().set ("hint", "click: open or hear, again stops. Right-click: favourite");
}

HomeList::~HomeList()
{
    ++*generation; // the jobs stop at their next look at it; the pool waits for them as it goes
    // The list is its own model, so the base class must let go of it before the HomeList part is
    // gone.
    setModel (nullptr);
}

// updateContent() makes the ListBox ask for the row count again; the repaint covers rows whose
// content changed while the count stayed the same.
void HomeList::update()
{
    updateContent();
    repaint();
}

void HomeList::refresh()
{
    // Read back from the settings on each rebuild, so whoever changes the shut sections must store
    // them before calling refresh(), or the change is lost here.
    shutSections = juce::StringArray::fromTokens (kits::getSetting ("homeShut"), ",", "");
    shutSections.removeEmptyStrings (false);
    rows.clear();
    if (searchText.trim().isNotEmpty())
    {
        const int gen = ++*generation;
        if (! searching)
        {
            addRow (note, "searching...", {});
            update();
        }
        searching = true;
        // Each keystroke refreshes and puts the start off again, so quick typing starts one search.
        searchStart.call (searchDelayMs, [this, gen] {
            // A later refresh, for instance after the search box was emptied, has raised the
            // counter by now: a start waiting with 4 finds 5 and does nothing.
            if (generation->load() == gen)
                startSearch (gen);
        });
        return;
    }
    // Stops a running search and makes its late rows stale. It has to come before warmListings(),
    // which hands the counter's present value to its job.
    ++*generation;
    searching = false;
    warmListings();

    // The content is gathered only for an open section, so a shut one costs no reading of folders.
    if (addSection ("my kits"))
    {
        const auto kitsRoot = kits::userKitsFolder();
        const auto names = kitsRoot == juce::File() ? juce::StringArray() : kits::listUserKits (kitsRoot);
        for (const auto& n : names)
            addKitRow (n, kits::kitFolderOf (kitsRoot, n).getFullPathName(), 0, true);
        if (names.isEmpty())
            addRow (note, "none yet: save makes one", {});
    }
    if (addSection ("recents"))
    {
        auto sounds = kits::getSettingLines ("recentSounds"), folders = kits::getSettingLines ("recentFolders");
        for (int i = 0; i < juce::jmin (6, sounds.size()); ++i)
        {
            addRow (file, kits::folderDisplayName (sounds[i]), sounds[i]);
            // A recent sound that is gone stays in the list, marked missing, since its drive may
            // come back.
            rows.back().missing = ! isFile (sounds[i]);
        }
        for (int i = 0; i < juce::jmin (6, folders.size()); ++i)
            addFolderRow (folders[i], 0);
        if (sounds.isEmpty() && folders.isEmpty())
            addRow (note, "nothing yet", {});
    }
    if (addSection ("favourites"))
    {
        const auto favs = kits::getFavourites();
        for (const auto& f : favs)
            addFolderRow (f, 0);
        if (favs.isEmpty())
            addRow (note, "right-click a folder to add it", {});
    }
    if (addSection ("packs"))
    {
        const auto packs = listInstalledPacks();
        for (const auto& pack : packs)
            addFolderRow (pack.folder, 0);
        if (packs.isEmpty())
            addRow (note, "none yet", {});
        addRow (action, "+ get more packs", {});
    }
    addRow (spacer, {}, {});
    if (addSection ("this computer"))
        for (const auto& place : computerPlaces())
            addFolderRow (place, 0);
    update();
}

// The header row is added even when the section is shut, as it is what the user clicks to open it
// again. The result tells refresh() whether to fill in the content.
bool HomeList::addSection (const juce::String& name)
{
    addRow (section, name, {});
    rows.back().open = ! shutSections.contains (name);
    return rows.back().open;
}

void HomeList::addRow (int kind, const juce::String& name, const juce::String& path)
{
    Row r;
    r.kind = kind;
    r.name = name;
    r.path = path;
    rows.push_back (r);
}

void HomeList::addKitRow (const juce::String& name, const juce::String& folderPath, int depth, bool userKit)
{
    addRow (kit, name, folderPath);
    // This reference holds only until the next addRow(), which may move the vector's storage. From
    // there on the code goes through rows.back() again.
    auto& r = rows.back();
    r.depth = depth;
    r.userKit = userKit;
    r.open = openPaths.contains (folderPath);
    if (! r.open)
        return;
    const auto sources = kits::readKitSources (juce::File (folderPath));
    for (const auto& s : sources)
    {
        // A source without a path becomes a note carrying its name, so it can't be clicked, heard
        // or dragged.
        addRow (s.path.isNotEmpty() ? file : note, s.path.isNotEmpty() ? kits::folderDisplayName (s.path) : s.name, s.path);
        rows.back().depth = depth + 1;
        // A kit file may come from anywhere (a pack, a download): a network or device path in it
        // is never looked at, not even to see whether it exists.
        rows.back().missing = s.path.isNotEmpty() && (! platform::isLocalFullPath (s.path) || ! isFile (s.path));
    }
    if (sources.empty())
    {
        addRow (note, "no sounds in it", {});
        rows.back().depth = depth + 1;
    }
}

// Turns the loader's wildcard into bare extensions, "*.wav;*.aif" into "wav;aif", which is the
// form addFolderRow() splits at the semicolons and the search jobs are given.
juce::String HomeList::soundExtensions() const
{
    return processor.samples().loader().wildcard().replace ("*.", "");
}

// Adds the folder's own row and, if it is open, its content one level deeper, calling itself for
// subfolders. Those have their own entries in openPaths, so reopening a parent brings back what
// was unfolded inside it.
void HomeList::addFolderRow (const juce::String& path, int depth)
{
    addRow (folder, kits::folderDisplayName (path), path);
    auto& r = rows.back();
    r.depth = depth;
    r.missing = ! isDir (path);
    r.open = ! r.missing && openPaths.contains (path);
    // With maxDepth 6, a folder at depth 6 still lists its children at depth 7, but one at depth 7
    // gets none even if its path is in openPaths. This bounds the recursion.
    if (! r.open || depth > maxDepth)
        return;
    const auto sounds = juce::StringArray::fromTokens (soundExtensions(), ";", "");
    std::vector<juce::File> folders, files;
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File (path), false, "*",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                            juce::File::FollowSymlinks::no))
    {
        // The cap counts kept entries, not those skipped below, and applies in the order the disk
        // gives them, before sorting. It keeps a huge folder from stalling the message thread with
        // rows.
        if ((int) (folders.size() + files.size()) >= maxChildren)
            break;
        const auto& f = entry.getFile();
        // ignoreHiddenFiles goes by the system's own idea of hidden, which on Windows does not
        // cover names that begin with a dot.
        if (platform::lastPathPart (f.getFullPathName()).startsWithChar ('.'))
            continue;
        const auto ext = f.getFileExtension().substring (1).toLowerCase();
        if (entry.isDirectory())
            folders.push_back (f);
        else if (sounds.contains (ext, true) || browse::isInstrumentFile (f.getFullPathName()))
            files.push_back (f);
    }
    // Natural order compares runs of digits as numbers, so "kick 2" comes before "kick 10".
    const auto byName = [] (const juce::File& a, const juce::File& b) { return a.getFileName().compareNatural (b.getFileName(), false) < 0; };
    std::sort (folders.begin(), folders.end(), byName);
    std::sort (files.begin(), files.end(), byName);
    // Two passes over the sorted folders put those holding a kit.tbkit first, as kit rows, and the
    // plain folders after them. The files follow last.
    for (const auto& f : folders)
        if (f.getChildFile ("kit.tbkit").existsAsFile())
            addKitRow (f.getFileName(), f.getFullPathName(), depth + 1, false);
    for (const auto& f : folders)
        if (! f.getChildFile ("kit.tbkit").existsAsFile())
            addFolderRow (f.getFullPathName(), depth + 1);
    for (const auto& f : files)
    {
        addRow (file, f.getFileName(), f.getFullPathName());
        rows.back().depth = depth + 1;
        rows.back().instrument = browse::isInstrumentFile (f.getFullPathName());
    }
    if (folders.empty() && files.empty())
    {
        addRow (note, "no sounds in here", {});
        rows.back().depth = depth + 1;
    }
}

// Lists existing folders once each, by full path: a place that is unset, absent or the same as an
// earlier one is left out. The file system's roots come last.
juce::StringArray HomeList::computerPlaces()
{
    juce::StringArray out;
    const auto add = [&out] (const juce::File& f) {
        if (f != juce::File() && f.isDirectory() && ! out.contains (f.getFullPathName()))
            out.add (f.getFullPathName());
    };
    add (platform::desktopFolder());
    add (platform::documentsFolder());
    add (platform::musicFolder());
    const auto home = platform::homeFolder();
    if (home != juce::File())
    {
        add (home.getChildFile ("Downloads"));
        add (home);
    }
    juce::Array<juce::File> roots;
    juce::File::findFileSystemRoots (roots);
    for (const auto& r : roots)
        add (r);
    return out;
}

void HomeList::collapseAll()
{
    openPaths.clear();
    // The names in allSections must match those refresh() passes to addSection(), and none may
    // hold a comma, since the setting is split at commas.
    kits::setSetting ("homeShut", allSections);
    refresh();
}

void HomeList::listBoxItemClicked (int r, const juce::MouseEvent& e)
{
    grabKeyboardFocus();
    if (e.mods.isPopupMenu())
        showRowMenu (r);
    else if (! e.mods.isShiftDown() && ! e.mods.isCtrlDown())
        clickRow (r);
    else if (r >= 0 && r < (int) rows.size() && rows[(size_t) r].kind == file && ! rows[(size_t) r].missing && onHear && kits::autoHear())
        onHear (juce::File (rows[(size_t) r].path), true);
}

void HomeList::clickRow (int r)
{
    if (r < 0 || r >= (int) rows.size())
        return;
    // A copy, because refresh() empties the vector and a callback may lead there too.
    const auto row = rows[(size_t) r];
    if (row.kind == note || row.kind == spacer)
        return;
    if (row.kind == section)
    {
        if (row.open)
            shutSections.addIfNotAlreadyThere (row.name);
        else
            shutSections.removeString (row.name);
        // Stored before refresh() reads it back. Shutting "recents" while "packs" is shut stores
        // "packs,recents".
        kits::setSetting ("homeShut", shutSections.joinIntoString (","));
        refresh();
        return;
    }
    if (row.missing)
    {
        processor.setStatus ("not found: is its drive plugged in?");
        return;
    }
    if (row.kind == action)
    {
        if (onAction)
            onAction();
        return;
    }
    if (row.kind == kit || row.kind == folder)
    {
        if (row.open)
            openPaths.removeString (row.path);
        else
            openPaths.addIfNotAlreadyThere (row.path);
        refresh();
        return;
    }
    // A foreign instrument is no sound to play, so one click marks it as current and tells the
    // user how to load it.
    if (row.instrument)
    {
        heardPath = row.path;
        selectRow (r);
        repaint();
        processor.setStatus ("another sampler's instrument (" + importer::formatTag (row.path) + "): double-click to load it as a kit");
        return;
    }
    // Holds only while the preview is playing: once the sound has ended, a click on the same row
    // falls through and hears it again.
    if (row.path == heardPath && processor.preview().player().isPlaying())
    {
        processor.preview().player().stop(); // a second click stops
        selectRow (r);
        repaint();
        return;
    }
    heardPath = row.path;
    selectRow (r);
    repaint();
    // The callback is told of the file even with auto-hear off, then with play false.
    if (onHear)
        onHear (juce::File (row.path), kits::autoHear());
}

void HomeList::openRow (int r)
{
    if (r < 0 || r >= (int) rows.size() || rows[(size_t) r].missing)
        return;
    const auto row = rows[(size_t) r];
    if (row.kind == kit)
    {
        if (onOpenKit)
            onOpenKit (row);
    }
    else if (row.kind == folder)
    {
        // Opens but never shuts, unlike clickRow(), so a double-click, whose single clicks have
        // already toggled the folder, ends with it open.
        if (! openPaths.contains (row.path))
        {
            openPaths.add (row.path);
            refresh();
        }
    }
    else if (row.kind == file && row.instrument)
    {
        if (onLoadInstrument)
            onLoadInstrument (juce::File (row.path));
    }
    else if (row.kind == file && onLoadSound)
        onLoadSound (juce::File (row.path));
}

void HomeList::showRowMenu (int r)
{
    if (r < 0 || r >= (int) rows.size())
        return;
    const auto row = rows[(size_t) r];
    if (row.kind != kit && row.kind != folder && row.kind != file)
        return;
    // A sound can't be a favourite itself, so for a file row the menu acts on the folder that
    // holds it.
    const auto folderPath = row.kind == file ? browse::parentFolder (row.path) : row.path;
    const bool favourite = kits::getFavourites().contains (folderPath);
    juce::PopupMenu menu;
    if (row.kind != kit)
        menu.addItem (1, favourite ? "take off favourites" : (row.kind == file ? "add its folder to favourites" : "add to favourites"));
    menu.addItem (2, "show in finder");
    // The menu answers later, when the list may have been rebuilt or deleted. The callback
    // therefore works on copies of the row and path and tests the safe pointer first; id 0 means
    // the menu was dismissed.
    juce::Component::SafePointer<HomeList> safe (this);
    uikit::showMenu (std::move (menu), this, [safe, folderPath, favourite, row] (int id) {
        if (safe == nullptr || id == 0)
            return;
        if (id == 2)
        {
            const auto target = row.kind == file ? row.path : folderPath;
            if (platform::isLocalFullPath (target))
                platform::revealToUser (juce::File (target));
            return;
        }
        // Read again rather than kept from when the menu opened, so favourites changed in the
        // meantime are not overwritten.
        auto favs = kits::getFavourites();
        if (favourite)
            favs.removeString (folderPath);
        else
            favs.addIfNotAlreadyThere (folderPath);
        kits::setFavourites (favs);
        safe->refresh();
    });
}

// Gives the drag as one string, "file:" and then the paths parted by line breaks, so two sounds
// give "file:/a/x.wav\n/a/y.wav". Kits, missing rows and headers are left out; if nothing remains,
// the empty var keeps the ListBox from starting a drag.
juce::var HomeList::getDragSourceDescription (const juce::SparseSet<int>& chosen)
{
    juce::StringArray paths;
    for (int i = 0; i < chosen.size(); ++i)
        if (const int r = chosen[i]; r >= 0 && r < (int) rows.size())
            if (const auto& row = rows[(size_t) r]; (row.kind == file || row.kind == folder) && ! row.missing)
                paths.add (row.path);
    if (paths.isEmpty())
        return {};
    return "file:" + paths.joinIntoString ("\n");
}
} // namespace qv::sampler
