// The LIBRARY tab: groups (favourites, yours, the folders, the genres) over a list of
// progressions; picking, playing, the row menu of the user's own (rename, a folder, delete), and
// what brings progressions in: MIDI files (chosen or dropped), a new folder, the chord/style
// player's list.

#include "sampler/editor/chords/ChordsPage.h"

#include "chords/Library.h"
#include "chords/player/MidiFiles.h"
#include "sampler/editor/Palettes.h"
#include "sampler/processor/KitModes.h"
#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler
{
namespace
{
using chords::prog::Progression;

// Works on the text of the path alone and ignores case, so .MID counts as well. The unchecked form
// is used because a dropped name need not be an absolute path.
bool isMidiName (const juce::String& path)
{
    const auto ext = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    return ext == ".mid" || ext == ".midi";
}

/** Paths from a drop or a chooser must be plain local files: no device or network path. */
bool isPlainLocalPath (const juce::String& path)
{
    // A network path such as \\server\share also passes as absolute, so both slash forms are ruled
    // out by name.
    return juce::File::isAbsolutePath (path) && ! path.startsWith ("\\\\") && ! path.startsWith ("//");
}

/** The MIDI files below folder, depth levels down at most, up to room files. */
void collectMidi (const juce::File& folder, int depth, int room, juce::Array<juce::File>& out)
{
    // The iterator stays in one folder and the descent is done by hand below, which is what lets
    // depth and links be checked at each step. A depth of 1 takes the folder's own files only.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        // All levels add to the same list, so room limits the whole walk and not each folder.
        if (out.size() >= room)
            return;
        const auto f = entry.getFile();
        if (entry.isDirectory())
        {
            // Links to folders are not followed: one pointing up would walk for ever.
            if (depth > 1 && ! f.isSymbolicLink())
                collectMidi (f, depth - 1, room, out);
        }
        else if (isMidiName (f.getFullPathName()))
            out.add (f);
    }
}
} // namespace

// Sets up both lists and the import buttons. The lists are added hidden, for layoutLibrary to
// show.
void ChordsPage::buildLibrary()
{
    for (auto* list : { &groupList, &progressionList })
    {
        list->setRowHeight (24);
        list->setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        list->setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
        addChildComponent (list);
    }
    groupList.setModel (&groupModel);
    // The page itself is the model of the progressions, while the groups have a small model of
    // their own.
    progressionList.setModel (this);
    addButton (importButton, "MIDI files as your progressions (their chords, in order)", [this] { chooseMidiFiles(); });
    addButton (newFolderButton, "a folder for your progressions", [this] { newFolder(); });
    addButton (fromOvlanderButton, "yours from Ovlander, copied in (theirs stay as they are)", [this] { bringInOvlanderProgressions(); });
}

// Rebuilds both lists from the library and selectedGroup: the group keys first, then the
// progressions that match. Whatever changes the library or the chosen group calls this afterwards,
// since the rows shown are copies.
void ChordsPage::refreshLibrary()
{
    auto& keys = groupModel.keys;
    keys = { "favourites", "yours" };
    // The prefixes keep a folder and a genre of the same name apart, and refreshLibrary reads them
    // again below to tell which field to match.
    for (const auto& f : library.progressionFolders)
        keys.add ("folder:" + f);
    for (const auto& g : chords::prog::genreNames())
        keys.add ("genre:" + g);

    // Two parallel lists: for each row shown, the progression and its index among the user's own.
    // They must be cleared and filled together.
    shownProgressions.clear();
    shownUserIndex.clear();
    // Takes what follows the first colon only, so a folder whose name holds a colon keeps it
    // whole.
    const auto after = selectedGroup.fromFirstOccurrenceOf (":", false, false);
    const auto all = allProgressions();
    // Counts on allProgressions() listing the user's own last and in their stored order. With 200
    // in all and 12 of the user's, the factory ones end at 188, and entry 190 is the user's number
    // 2.
    const int factoryCount = (int) all.size() - (int) library.userProgressions.size();
    for (int i = 0; i < (int) all.size(); ++i)
    {
        const auto& p = all[(size_t) i];
        bool match = false;
        if (selectedGroup == "favourites")
            match = isFavourite (p);
        else if (selectedGroup == "yours")
            match = p.genre == "Yours";
        else if (selectedGroup.startsWith ("folder:"))
            match = p.genre == "Yours" && p.folder == after;
        else
            match = p.genre == after;
        if (match)
        {
            shownProgressions.push_back (p);
            // A factory progression gets -1, so pickRow knows there is nothing of the user's to
            // point at.
            shownUserIndex.push_back (i >= factoryCount ? i - factoryCount : -1);
        }
    }
    // The lists are told of the new number of rows before they are repainted; the repaint is
    // needed even when the number stays the same, as the contents may differ.
    groupList.updateContent();
    progressionList.updateContent();
    groupList.repaint();
    progressionList.repaint();
}

void ChordsPage::GroupModel::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool)
{
    // A ListBox may ask for rows past the end of its model, so the row is checked before it is
    // used.
    if (row < 0 || row >= keys.size())
        return;
    const auto& palette = kitui::paletteOf (&page);
    // The highlight follows selectedGroup and ignores the list's own selected flag, so a group
    // chosen in code, as newFolder does, lights up too.
    const bool selected = keys[row] == page.selectedGroup;
    if (selected)
    {
        g.setColour (palette.accent);
        g.fillRoundedRectangle (0.0f, 2.0f, (float) w, (float) h - 4.0f, 10.0f);
    }
    const auto& key = keys[row];
    // The prefix is not shown: "genre:Jazz" reads JAZZ, and a key without a colon is used whole.
    const auto label = (key.containsChar (':') ? key.fromFirstOccurrenceOf (":", false, false) : key).toUpperCase();
    uikit::drawText (g, label, { 12.0f, 2.0f, (float) std::max (w - 12, 0), (float) h - 4.0f }, uikit::monoFont (8.5f, 0.06f),
                   selected ? kitui::inkOnAccent (palette) : palette.text, juce::Justification::centredLeft);
}

void ChordsPage::GroupModel::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= keys.size())
        return;
    page.selectedGroup = keys[row];
    page.refreshLibrary();
}

void ChordsPage::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool)
{
    if (row < 0 || row >= (int) shownProgressions.size())
        return;
    const auto& p = shownProgressions[(size_t) row];
    const auto& palette = kitui::paletteOf (this);
    // Compared by genre and name, so a progression of the user's is not taken for a factory one
    // that shares its name.
    const bool current = p.genre == player.progression.genre && p.name == player.progression.name;
    const auto ink = kitui::inkOnAccent (palette);
    // The current row is filled with the accent; of the others every second one gets a tint.
    if (current || row % 2 == 0)
    {
        g.setColour (current ? palette.accent : palette.tint);
        g.fillRoundedRectangle (0.0f, 2.0f, (float) w, (float) h - 4.0f, 10.0f);
    }
    if (isFavourite (p))
    {
        g.setColour (current ? ink : palette.accent);
        // Centres a dot of 7 pixels in the row: at a height of 24 its top is 10 + 2 - 3.5 = 8.5
        // and its middle 12.
        g.fillEllipse (10.0f, (float) (h - 4) / 2.0f + 2.0f - 3.5f, 7.0f, 7.0f);
    }
    // Keeps 70 pixels free on the right for the length in bars.
    uikit::drawText (g, p.name.toUpperCase(), { 26.0f, 2.0f, (float) std::max (std::max (w - 26, 0) - 70, 0), (float) h - 4.0f },
                   uikit::monoFont (8.5f, 0.04f), current ? ink : palette.text, juce::Justification::centredLeft);
    // The length is the sum of the steps in beats, four to a bar: 16 beats read "4 BARS" and 14
    // read "3.5 BARS". The small tolerance lets a sum of fractions that lands a hair off a whole
    // bar still show as whole.
    double beats = 0.0;
    for (const auto& s : p.steps)
        beats += s.length;
    const double bars = beats / 4.0;
    const auto text = (std::abs (bars - std::round (bars)) < 1e-6 ? juce::String ((int) std::round (bars)) : juce::String (bars, 1))
                      + " BARS";
    uikit::drawText (g, text, { 0.0f, 2.0f, (float) std::max (w - 10, 0), (float) h - 4.0f }, uikit::monoFont (7.5f, 0.04f),
                   current ? ink : palette.dim, juce::Justification::centredRight);
}

void ChordsPage::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    if (row < 0 || row >= (int) shownProgressions.size())
        return;
    // The menu opens without making the row current. On a progression that is not the user's, a
    // right click picks it like any other.
    if (e.mods.isPopupMenu() && shownProgressions[(size_t) row].genre == "Yours")
    {
        showLibraryRowMenu (row);
        return;
    }
    pickRow (row);
    refreshProgressionControls();
    progressionList.repaint();
}

// Makes a row the current progression. It does not check the row itself: both callers do so first.
void ChordsPage::pickRow (int row)
{
    makeCurrent (shownProgressions[(size_t) row]);
    // The row picked, not merely the first progression of its name.
    const int at = row < (int) shownUserIndex.size() ? shownUserIndex[(size_t) row] : -1;
    // The stored index dates from the last refresh, so it is used only if the library still holds
    // the same name there. It is set after makeCurrent, so that the exact row has the last word.
    if (at >= 0 && at < (int) library.userProgressions.size()
        && library.userProgressions[(size_t) at].name == shownProgressions[(size_t) row].name)
        currentUser = at;
}

void ChordsPage::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) shownProgressions.size())
        return;
    pickRow (row);
    refreshProgressionControls();
    // Without a melodic sound the progression is still picked but not started.
    if (processor.modes().hasMelodicSound())
    {
        player.uiPlay.exchange (true);
        refreshProgressionControls();
    }
}

void ChordsPage::showLibraryRowMenu (int row)
{
    if (row < 0 || row >= (int) shownProgressions.size())
        return;
    // A copy, because the menu answers later and the rows may have been rebuilt by then.
    const auto copy = shownProgressions[(size_t) row];
    juce::PopupMenu folders;
    // Folder ids start at 1001, with 1000 for none, well clear of the actions 1 and 3. The tick
    // marks where the progression is now.
    folders.addItem (1000, "no folder", true, copy.folder.isEmpty());
    for (int i = 0; i < library.progressionFolders.size(); ++i)
        folders.addItem (1001 + i, library.progressionFolders[i], true, copy.folder == library.progressionFolders[i]);
    juce::PopupMenu menu;
    menu.addSectionHeader (copy.name);
    menu.addItem (1, "rename");
    menu.addSubMenu ("move to a folder", folders);
    menu.addItem (3, "delete");
    uikit::useLookOf (menu, this);
    juce::Component::SafePointer<ChordsPage> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [safe, copy] (int id) {
        if (safe != nullptr && id > 0)
            safe->libraryRowMenuChosen (copy, id);
    });
}

// Carries out a row menu's choice on the stored progression. The row passed in must not be a
// reference into the user's list, since its name is still read after the entry has been erased.
void ChordsPage::libraryRowMenuChosen (const Progression& row, int id)
{
    auto& user = library.userProgressions;
    // Looked up again by name, as the index may have shifted while the menu was open; if the
    // progression is gone, nothing happens.
    auto it = std::find_if (user.begin(), user.end(), [&row] (const Progression& p) { return p.name == row.name; });
    if (it == user.end())
        return;
    const int at = (int) (it - user.begin());
    if (id == 1)
    {
        if (! onPromptName)
            return;
        juce::Component::SafePointer<ChordsPage> safe (this);
        // The prompt answers after this method has returned, so it gets its own copy of the name
        // and not the reference.
        const auto oldName = row.name;
        onPromptName ("Rename", "A new name for " + oldName, "Rename", oldName, [safe, oldName] (const juce::String& name) {
            if (safe != nullptr)
                safe->renameChosen (oldName, name);
        });
        return;
    }
    if (id == 3)
    {
        user.erase (it);
        // Keeps currentUser on the same progression as the entries behind the erased one move up:
        // with 5 current and 2 deleted, it becomes 4.
        if (currentUser == at)
            currentUser = -1; // the player keeps its copy; an edit of it stores it again
        else if (currentUser > at)
            --currentUser;
        status (row.name + " deleted");
    }
    else if (id >= 1000)
    {
        // Undoes the numbering of the menu: 1003 is folder 2. An id past the last folder, should
        // the list have shrunk meanwhile, means no folder.
        const int f = id - 1001;
        it->folder = id == 1000 || f >= library.progressionFolders.size() ? juce::String() : library.progressionFolders[f];
        // The player holds a copy of its own; without this the next edit stored from it would put
        // the old folder back.
        if (at == currentUser)
            player.progression.folder = it->folder;
    }
    else
        return;
    // Only deleting and moving come this far; renaming saves and refreshes in renameChosen, once
    // the name is known.
    saveLibrary();
    refreshLibrary();
}

void ChordsPage::renameChosen (const juce::String& oldName, const juce::String& newName)
{
    // The name is cleaned before it is compared, so one that differs only in outer spaces counts
    // as unchanged and nothing is written.
    const auto base = chords::prog::cleanField (newName.trim()).trim();
    if (base.isEmpty() || base == oldName)
        return;
    // The file keeps one progression of a name (the first): a second of the same name would be
    // lost at the next reading, so a name in use becomes the first free one after it.
    const auto name = freeUserName (base);
    for (auto& p : library.userProgressions)
        if (p.name == oldName)
            p.name = name;
    // The player's copy follows, so that the next edit of it lands in the renamed one.
    if (player.progression.genre == "Yours" && player.progression.name == oldName)
    {
        auto renamed = player.progression;
        renamed.name = name;
        player.setProgression (renamed);
    }
    saveLibrary();
    refreshProgressionControls();
    refreshLibrary();
}

// Brings in files and folders alike and returns how many became progressions. seen counts every
// file tried, count only those that gave chords, so unreadable files use up the limit too.
int ChordsPage::importMidiFiles (const juce::StringArray& paths)
{
    int count = 0, seen = 0;
    for (const auto& path : paths)
    {
        if (! isPlainLocalPath (path) || seen >= maxImportFiles)
            continue;
        const juce::File f (path);
        if (f.isDirectory())
        {
            juce::Array<juce::File> found;
            // Passes on what is left of the limit, which holds for all paths together: with 10
            // left, a folder of 30 MIDI files gives 10.
            collectMidi (f, maxImportDepth, maxImportFiles - seen, found);
            for (const auto& m : found)
            {
                ++seen;
                count += importMidiFile (m, {}) ? 1 : 0;
            }
        }
        else if (isMidiName (path))
        {
            ++seen;
            count += importMidiFile (f, {}) ? 1 : 0;
        }
    }
    return count;
}

// Turns one file into a progression of the user's, stores it and makes it current. A file that
// cannot be read or holds no steps returns false before anything has changed.
bool ChordsPage::importMidiFile (const juce::File& file, const juce::String& givenName)
{
    juce::MidiFile midi;
    juce::String problem;
    if (! chords::prog::readMidiFile (file, midi, problem))
        return false;
    auto steps = chords::prog::stepsFromMidiFile (midi);
    if (steps.empty())
        return false;
    // A given name goes before the file's own; either is cleaned first and then made unique among
    // the user's.
    const auto base = chords::prog::cleanField (givenName.isNotEmpty() ? givenName : file.getFileNameWithoutExtension());
    const auto name = freeUserName (base);
    Progression p;
    p.genre = "Yours";
    p.name = name;
    p.steps = std::move (steps);
    p.source = "midi";
    // The list takes a copy, as the same progression goes to the player below. currentUser is set
    // to the new last entry, so after several imports the last one stays current.
    library.userProgressions.push_back (p);
    currentUser = (int) library.userProgressions.size() - 1;
    saveLibrary();
    player.setProgression (p);
    refreshProgressionControls();
    refreshLibrary();
    return true;
}

void ChordsPage::reportImport (int count)
{
    status (count == 0 ? juce::String ("no chords found in that") : juce::String (count) + " brought in, in yours");
}

void ChordsPage::chooseMidiFiles()
{
    // Held in a member because the dialog runs on after this method returns; a local chooser would
    // be destroyed at once and take the dialog with it.
    chooser = std::make_unique<juce::FileChooser> ("Import MIDI as progressions",
                                                   juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                   "*.mid;*.midi");
    juce::Component::SafePointer<ChordsPage> safe (this);
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                              | juce::FileBrowserComponent::canSelectMultipleItems,
                          [safe] (const juce::FileChooser& fc) {
                              // The page may have been closed while the dialog was open.
                              if (safe == nullptr)
                                  return;
                              juce::StringArray paths;
                              for (const auto& f : fc.getResults())
                                  paths.add (f.getFullPathName());
                              safe->reportImport (safe->importMidiFiles (paths));
                          });
}

bool ChordsPage::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One MIDI name among the files is enough. importMidiFiles sorts out the rest later, passing
    // over other files and searching folders.
    return std::any_of (files.begin(), files.end(), [] (const juce::String& f) { return isMidiName (f); });
}

void ChordsPage::filesDropped (const juce::StringArray& files, int, int)
{
    reportImport (importMidiFiles (files));
}

void ChordsPage::newFolder()
{
    auto& folders = library.progressionFolders;
    juce::String name = "Folder 1";
    // Finds the lowest free number: with Folder 1 and Folder 3 present, the new one is Folder 2.
    for (int n = 2; folders.contains (name); ++n)
        name = "Folder " + juce::String (n);
    folders.add (name);
    saveLibrary();
    // Has to be built just as refreshLibrary builds its keys, or the new folder would not show as
    // chosen.
    selectedGroup = "folder:" + name;
    refreshLibrary();
    status (name + " made: right click a progression of yours to move it in");
}

void ChordsPage::bringInOvlanderProgressions()
{
    // The other file is looked for from two levels above the folder's own file, library.file.
    const auto other = chords::prog::ovlanderProgressionsFile (library.file.getParentDirectory().getParentDirectory());
    const int n = library.importFrom (other);
    // Tells a missing file apart from one that had nothing new, since n alone does not say which
    // it was.
    if (! other.existsAsFile())
        status ("no Ovlander progressions on this computer");
    else if (n == 0)
        status ("you have them all already");
    else
        status (juce::String (n) + " of yours from Ovlander, in yours");
    selectedGroup = "yours";
    refreshLibrary();
}
} // namespace qv::sampler
