// The progression library: picker and menus, saving, renaming, deleting, folders, imports, the
// MIDI files of drags and the .ovprog export.

#include "styleplayer/editor/ProgressionLibrary.h"
#include "styleplayer/processor/OvlanderProgressions.h"

#include "chords/Library.h"
#include "framework/files/SafeWrite.h"
#include "platform/Folders.h"
#include "platform/Shell.h"

#include <algorithm>

namespace qv::styleplayer
{
namespace
{
using chords::prog::Progression;

// Runs the menus and prompts over the progressions and writes the files that drags and exports
// carry. A menu or prompt hands its answer to a callback, which changes processor.library();
// saveLibrary then writes the library and rebuilds the open page's rows, and selectProgression
// makes one progression current and redraws what shows it. New progressions from caught chords, a
// take or a MIDI import join through addUserProgression, which keeps their names apart. MIDI and
// .ovprog files are written under tempRoot, and an empty or missing file stands for failure.
constexpr int browseId = 6000, saveCaughtId = 5000, deleteId = 5001, saveTakeId = 5002, importId = 5003, favouriteId = 6001,
              renameId = 6002, exportId = 7000;

juce::String quoted (const juce::String& s) { return "\"" + s + "\""; }
} // namespace

ProgressionLibrary::ProgressionLibrary (PanelFrame& f, OvlanderProcessor& p, presetbrowser::PresetPage& page, ProgBar& progressionBar,
                                        juce::Component& progressionMenuButton, StepRow& stepRow)
    : frame (f), processor (p), libraryPage (page), bar (progressionBar), menuButton (progressionMenuButton), timeline (stepRow)
{
    tempRoot = platform::tempFolder();
}

//==============================================================================
void ProgressionLibrary::askName (const juce::String& title, const juce::String& message, const juce::String& button,
                             const juce::String& initial, std::function<void (ProgressionLibrary&, const juce::String&)> onOk)
{
    presetbrowser::PromptRequest request;
    request.title = title;
    request.message = message;
    request.button = button;
    request.cancel = "Cancel";
    request.initialName = initial;
    request.nameField = true;
    // If the frame's component has gone by the time the answer comes, onOk is not called. It gets
    // the library as an argument, so callers can pass lambdas that capture only the values they
    // need.
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    frame.promptBox().ask (request, [safe, area, onOk = std::move (onOk)] (const juce::String& typed) {
        if (safe != nullptr)
            onOk (*area, typed);
    });
}

bool ProgressionLibrary::saveLibrary()
{
    // The rows are rebuilt whether or not the write succeeded, because the list in memory has
    // already changed and keeps the change. False means only that the processor could not save it.
    const bool saved = processor.saveUserProgressions();
    if (libraryPage.isOpen())
        libraryPage.rebuildRows();
    if (saved)
        return true;
    frame.showStatus ("progressions", processor.libraryProblem().isNotEmpty() ? processor.libraryProblem()
                                                                       : juce::String ("couldn't save the progressions."),
                7000);
    return false;
}

void ProgressionLibrary::selectProgression (const Progression& p)
{
    processor.setProgression (p);
    showCurrent();
    timeline.refreshLabels();
    libraryPage.list.repaint();
    frame.frameComponent().repaint();
}

void ProgressionLibrary::showProgressionRowMenu (int index)
{
    const auto all = processor.allProgressions();
    if (index < 0 || index >= (int) all.size())
        return;
    // p and folders are copied into the menu's callback, so the answer still means what the menu
    // showed even if the library changes before the user picks.
    const auto p = all[(size_t) index];
    const auto folders = processor.library().progressionFolders;
    const bool mine = p.genre == "Yours";
    juce::PopupMenu menu, into;
    menu.addSectionHeader (p.name);
    if (mine)
        menu.addItem (1, "rename...");
    // Folder ids start at 100, above the fixed ids 1 to 3, 98 and 99: the third folder has id 102,
    // and the callback takes folders[2] for it. A new fixed id has to stay below 100.
    for (int i = 0; i < folders.size(); ++i)
        into.addItem (100 + i, folders[i], true, mine && folders[i] == p.folder);
    if (! folders.isEmpty())
        into.addSeparator();
    // For a factory progression this puts a copy into yours without a folder, so it is on offer;
    // for one of yours it is enabled only if there is a folder to leave.
    into.addItem (99, mine ? "no folder" : "yours, no folder", ! mine || p.folder.isNotEmpty());
    into.addItem (98, "new folder...");
    menu.addSubMenu (mine ? "move to folder" : "copy to folder", into);
    menu.addItem (3, "export...");
    if (mine)
        menu.addItem (2, "delete");
    frame.showPopupMenu (menu, nullptr, [this, p, folders] (int result) {
        if (result >= 100 && result - 100 < folders.size())
            putProgressionsInFolder ({ p }, folders[result - 100]);
        else if (result == 99)
            putProgressionsInFolder ({ p }, {});
        else if (result == 98)
            askNewProgressionFolder ([p] (ProgressionLibrary& area, const juce::String& folder) { area.putProgressionsInFolder ({ p }, folder); });
        else if (result == 3)
        {
            if (! exportProgressions ({ p }, p.name).existsAsFile())
                frame.showStatus ("progressions", "couldn't write the progression file", 6000);
        }
        else if (result == 1)
            renameProgression (p.name);
        else if (result == 2)
            deleteUserProgressions (p.name);
    });
}

void ProgressionLibrary::putProgressionsInFolder (const std::vector<Progression>& items, const juce::String& folder)
{
    const auto counts = proglib::putInFolder (processor.library(), items, folder);
    saveLibrary();
    frame.showStatus ("progressions", proglib::putReport (items, counts, folder), 5000);
}

void ProgressionLibrary::askNewProgressionFolder (std::function<void (ProgressionLibrary&, const juce::String&)> then)
{
    askName ("New folder", "Name it: a song, a style, a mood...", "Create", "My Folder",
             [then] (ProgressionLibrary& area, const juce::String& typed) {
                 const auto name = proglib::folderName (typed);
                 // Stops without a message if addFolder refuses the cleaned name: nothing is saved
                 // and then does not run.
                 if (! proglib::addFolder (area.processor.library(), name))
                     return;
                 area.saveLibrary();
                 // Runs once the folder is in the library, with the cleaned name rather than the
                 // typed one, so a progression put into it carries the name the folder is stored
                 // under.
                 if (then)
                     then (area, name);
                 area.frame.showStatus ("progressions", "drag progressions onto " + name + " to fill it. Factory ones are copied", 8000);
                 area.libraryPage.selectGroup ("p:f:" + name);
             });
}

void ProgressionLibrary::showProgressionFolderMenu (const juce::String& folder)
{
    juce::PopupMenu menu;
    menu.addItem (1, "rename...");
    menu.addItem (3, "export folder...");
    menu.addItem (2, "delete folder (its progressions stay in yours)");
    frame.showPopupMenu (menu, nullptr, [this, folder] (int result) {
        if (result == 1)
        {
            askName ("Rename folder", "New name", "Rename", folder, [folder] (ProgressionLibrary& area, const juce::String& typed) {
                const auto name = proglib::folderName (typed);
                if (name.isEmpty() || name == folder)
                    return;
                proglib::renameFolder (area.processor.library(), folder, name);
                area.saveLibrary();
                // The group key holds the folder's name, so the old key no longer matches after
                // the rename and the new one is selected.
                area.libraryPage.selectGroup ("p:f:" + name);
            });
        }
        else if (result == 3)
        {
            std::vector<Progression> in;
            for (const auto& p : processor.library().userProgressions)
                if (p.folder == folder)
                    in.push_back (p);
            // Caught here because exportProgressions answers an empty list with an empty File too,
            // which would read as a failed write.
            if (in.empty())
                frame.showStatus ("progressions", "nothing to export in " + folder, 6000);
            else if (! exportProgressions (in, folder).existsAsFile())
                frame.showStatus ("progressions", "couldn't write the progression file", 6000);
        }
        else if (result == 2)
        {
            proglib::deleteFolder (processor.library(), folder);
            saveLibrary();
            libraryPage.selectGroup ("p:y");
        }
    });
}

bool ProgressionLibrary::canSaveCaught() const { return ! processor.chordPlayer().catchList.caught.empty(); }

bool ProgressionLibrary::canSaveTake() const
{
    // Notes alone are not enough: while recording is on the take may still grow, so it cannot be
    // saved yet.
    return ! processor.chordPlayer().take.notes.empty() && ! processor.chordPlayer().recording.load();
}

//==============================================================================
void ProgressionLibrary::showProgressionPicker()
{
    const auto all = processor.allProgressions();
    const auto& current = processor.currentProgression();
    juce::PopupMenu menu;
    menu.addItem (browseId, "browse them all...");
    menu.addSeparator();
    for (const auto& genre : chords::prog::genreNames())
    {
        juce::PopupMenu sub;
        // An id is the position in all plus one, as 0 means the menu was dismissed: the third
        // entry has id 3 and is list[2] in applyProgressionPick. A progression keeps that id in
        // its genre, in Favourites and in Yours, so the submenus share one way of answering.
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].genre == genre)
                sub.addItem ((int) i + 1, all[i].name, true, all[i].genre == current.genre && all[i].name == current.name);
        menu.addSubMenu (genre, sub, true);
    }
    menu.addSeparator();
    juce::PopupMenu favourites;
    for (size_t i = 0; i < all.size(); ++i)
        if (proglib::isFavourite (processor.library(), all[i]))
            favourites.addItem ((int) i + 1, all[i].genre + ": " + all[i].name);
    menu.addSubMenu ("Favourites", favourites, favourites.getNumItems() > 0);
    juce::PopupMenu yours;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].genre == "Yours")
            yours.addItem ((int) i + 1, all[i].name);
    if (yours.getNumItems() > 0)
        yours.addSeparator();
    yours.addItem (saveCaughtId, "save the caught chords as a progression...", canSaveCaught());
    yours.addItem (saveTakeId, "save the take as a progression...", canSaveTake());
    yours.addItem (importId, "import a MIDI file...");
    if (current.genre == "Yours")
        yours.addItem (deleteId, "delete " + quoted (current.name));
    menu.addSubMenu ("Yours", yours, true);
    frame.showPopupMenu (menu, &bar, [this, all] (int result) { applyProgressionPick (result, all); });
}

void ProgressionLibrary::showProgressionMenu()
{
    const auto all = processor.allProgressions();
    const auto current = processor.currentProgression();
    juce::PopupMenu menu;
    menu.addSectionHeader (current.name);
    menu.addItem (saveCaughtId, "save the caught chords as a progression...", canSaveCaught());
    menu.addItem (saveTakeId, "save the take as a progression...", canSaveTake());
    menu.addItem (importId, "import a MIDI file...");
    menu.addSeparator();
    menu.addItem (favouriteId, proglib::isFavourite (processor.library(), current) ? "take it out of favourites" : "add it to favourites");
    menu.addItem (browseId, "browse them all...");
    menu.addItem (exportId, "export this progression (.ovprog)");
    if (current.genre == "Yours")
    {
        menu.addSeparator();
        menu.addItem (renameId, "rename " + quoted (current.name) + "...");
        menu.addItem (deleteId, "delete " + quoted (current.name));
    }
    frame.showPopupMenu (menu, &menuButton, [this, all, current] (int result) {
        if (result == favouriteId)
        {
            // Goes through the bar's own handler, so the heart and this item toggle and save in
            // one place.
            if (bar.onFavourite)
                bar.onFavourite();
        }
        else if (result == renameId)
        {
            renameProgression (current.name);
        }
        else if (result == exportId)
        {
            if (! exportProgressions ({ current }, current.name).existsAsFile())
                frame.showStatus ("progressions", "couldn't write the progression file", 6000);
        }
        else
        {
            // Covers the ids both menus share, and the 0 of a dismissed menu, which
            // applyProgressionPick ignores.
            applyProgressionPick (result, all);
        }
    });
}

void ProgressionLibrary::applyProgressionPick (int id, const std::vector<Progression>& list)
{
    if (id <= 0)
        return;
    // List positions are tested before the commands, so the list has to stay below 5000 entries:
    // with 5000, the id of saveCaughtId would pick a progression instead.
    if (id <= (int) list.size())
    {
        selectProgression (list[(size_t) id - 1]);
        return;
    }
    if (id == browseId)
        browseProgressions();
    else if (id == saveCaughtId)
        askSaveCaught();
    else if (id == saveTakeId)
        askSaveTake();
    else if (id == importId && onImportAsked)
        onImportAsked();
    else if (id == deleteId)
        deleteCurrentProgression();
}

//==============================================================================
void ProgressionLibrary::askSaveCaught()
{
    askName ("Save progression", "Name it. The chords you caught, in order (up to seven)", "Save", "My Progression",
             [] (ProgressionLibrary& area, const juce::String& typed) { area.saveCaughtProgression (typed); });
}

void ProgressionLibrary::saveCaughtProgression (const juce::String& typed)
{
    const auto name = proglib::progressionName (typed);
    // Checked again although the menu item was enabled, because the catch list may have been
    // emptied while the prompt was open. Unlike a take's steps, the caught chords are read only
    // now, together with key and transpose, when the user confirms.
    if (name.isEmpty() || processor.chordPlayer().catchList.caught.empty())
        return;
    addUserProgression (proglib::caughtProgression (name, processor.chordPlayer().catchList.caught,
                                                    proglib::keyOffset (frame.paramValue ("chordkey"), frame.paramValue ("transpose"))));
}

void ProgressionLibrary::askSaveTake()
{
    if (! canSaveTake())
        return;
    int found = 0;
    // The steps are taken now: a later take or key change does not alter what the dialog saves.
    auto steps = chords::prog::groupTimedNotes (processor.quantizedTakeNotes(),
                                                proglib::keyOffset (frame.paramValue ("chordkey"), frame.paramValue ("transpose")), &found);
    askName ("Save the take", "Name it. " + proglib::takeDescription (found), "Save", "My Take",
             [steps] (ProgressionLibrary& area, const juce::String& typed) { area.saveTakeProgression (steps, typed); });
}

void ProgressionLibrary::saveTakeProgression (const std::vector<chords::prog::Step>& steps, const juce::String& typed)
{
    const auto name = proglib::progressionName (typed);
    if (name.isEmpty() || steps.empty())
        return;
    addUserProgression (proglib::takeProgression (name, steps));
}

juce::String ProgressionLibrary::addUserProgression (Progression p)
{
    // A progression of the same name stays: the new one takes the next free name beside it, so
    // no two of the user's progressions share a name and none is lost when the file is read back.
    const auto typedName = p.name;
    p.name = proglib::freeName (processor.library().userProgressions, typedName, 0);
    // An empty name here means that none could be given: nothing is stored and the caller gets an
    // empty string. Otherwise the returned name is the stored one, which a caller needs to find
    // the progression again, as importMidiFiles does.
    if (p.name.isEmpty())
        return {};
    processor.library().userProgressions.push_back (p);
    saveLibrary();
    selectProgression (p);
    if (p.name != typedName)
        frame.showStatus ("progressions", "saved as " + p.name + ": " + typedName + " is taken", 6000);
    return p.name;
}

void ProgressionLibrary::renameProgression (const juce::String& oldName)
{
    askName ("Rename", "A new name for it", "Rename", oldName, [oldName] (ProgressionLibrary& area, const juce::String& typed) {
        const auto name = proglib::progressionName (typed);
        if (name.isEmpty() || name == oldName)
            return;
        proglib::renameAll (area.processor.library().userProgressions, oldName, name);
        // The processor holds the current progression apart from the library's list, so renaming
        // in the list does not reach it. A renamed copy is set as current; without it the bar
        // would keep the old name and a later look-up by name would miss.
        auto current = area.processor.currentProgression();
        if (current.genre == "Yours" && current.name == oldName)
        {
            current.name = name;
            area.selectProgression (current);
        }
        area.saveLibrary();
        area.showCurrent();
    });
}

bool ProgressionLibrary::deleteUserProgressions (const juce::String& name)
{
    auto kept = processor.library().userProgressions;
    const auto gone = proglib::removeNamed (kept, name);
    if (gone.empty())
        return false;
    // Nothing the user deletes is destroyed: the copy reaches the Trash before the list loses it.
    const auto problem = proglib::keepInTrash (gone, tempRoot.getChildFile ("Ovlander deleted"), juce::Time::getCurrentTime());
    if (problem.isNotEmpty())
    {
        frame.showStatus ("progressions", problem, 7000);
        return false;
    }
    processor.library().userProgressions = std::move (kept);
    saveLibrary();
    const auto& current = processor.currentProgression();
    // The deleted one is still loaded: the audition and the player are stopped first, then the
    // first factory progression takes its place, so the current one is not a progression the
    // library no longer has. This needs a factory library with at least one entry.
    if (current.genre == "Yours" && current.name == name)
    {
        if (stopAudition)
            stopAudition();
        processor.chordPlayer().uiPlay.exchange (false); // the library's own audition of it
        selectProgression (chords::prog::factoryLibrary().front());
    }
    frame.showStatus ("progressions", "deleted " + name + ": a copy is in the trash", 6000);
    return true;
}

void ProgressionLibrary::deleteCurrentProgression()
{
    // Copied, not referenced: deleteUserProgressions takes the name by reference and still uses it
    // for its last message, after selectProgression has replaced the current progression.
    const auto current = processor.currentProgression();
    if (current.genre == "Yours")
        deleteUserProgressions (current.name);
}

//==============================================================================
juce::File ProgressionLibrary::writeProgressionMidiFile (const Progression& p, const juce::StringArray& taken)
{
    // Writes p to a folder under tempRoot, in the key that chordkey and transpose give, with a
    // file name made from both the progression's name and that key. taken holds the paths already
    // written for the same drag, so that midiFileFor can keep progressions of one name apart.
    const auto folder = tempRoot.getChildFile ("Ovlander chords");
    folder.createDirectory();
    const auto k = proglib::keyOffset (frame.paramValue ("chordkey"), frame.paramValue ("transpose"));
    const auto file = proglib::midiFileFor (folder, proglib::midiFileBaseName (p.name, k), taken);
    if (! file.isAChildOf (folder))
        return {};
    const auto problem = processor.writeProgressionMidiFile (p, file);
    if (problem.isNotEmpty())
        frame.showStatus ("progressions", problem, 6000);
    // The file is returned even after a problem was shown, so a non-empty result is no sign of
    // success: both callers here test existsAsFile.
    return file;
}

std::vector<Progression> ProgressionLibrary::progressionsOfDrag (const juce::String& description) const
{
    std::vector<Progression> found;
    if (! description.startsWith ("prog:"))
        return found;
    const auto all = processor.allProgressions();
    juce::StringArray parts;
    parts.addTokens (description.fromFirstOccurrenceOf (":", false, false), ",", {});
    for (const auto& part : parts)
    {
        const auto text = part.trim();
        // At most nine digits, because 999999999 still fits an int and a longer number might not.
        // Parts that are not plain digits are skipped and the rest kept: "prog:3,x,12" gives
        // entries 3 and 12, in that order, if the list is long enough. These are positions from 0,
        // without the plus one of the menu ids.
        if (text.isEmpty() || ! text.containsOnly ("0123456789") || text.length() > 9)
            continue;
        const int index = text.getIntValue();
        if (index >= 0 && index < (int) all.size())
            found.push_back (all[(size_t) index]);
    }
    return found;
}

bool ProgressionLibrary::progressionDragFiles (const juce::String& description, juce::StringArray& files, bool& canMoveFiles)
{
    for (const auto& p : progressionsOfDrag (description))
    {
        const auto file = writeProgressionMidiFile (p, files);
        // A progression whose file was not written is left out and the others still go. Each path
        // is added at once, so the next call gets it among the taken ones.
        if (file.existsAsFile())
            files.add (file.getFullPathName());
    }
    // The drop target may copy the files but not move them away.
    canMoveFiles = false;
    return ! files.isEmpty();
}

void ProgressionLibrary::browseProgressions()
{
    const auto& current = processor.currentProgression();
    const auto key = current.genre == "Yours" ? juce::String ("p:y") : "p:g:" + current.genre;
    if (! libraryPage.isOpen())
        libraryPage.setOpen (true);
    libraryPage.selectGroup (key);
    // The column scrolls so that the progressions' rows are in sight.
    int offset = 0;
    // offset is the distance of the "p:all" row below the column's top: with the top at 100 and
    // the row at 340 it is 240, and that is added to the present scroll. Without such a row it
    // stays 0 and the scroll is left alone.
    for (const auto& row : libraryPage.folderRows())
        if (row.key == "p:all")
            offset = row.bounds.getY() - libraryPage.traits.layout.top;
    // The rows are rebuilt only once the look-up is done: a rebuild replaces them.
    if (offset != 0)
    {
        libraryPage.folderScroll = juce::jmax (0, libraryPage.folderScroll + offset);
        libraryPage.rebuildRows();
    }
}
//==============================================================================
juce::String ProgressionLibrary::writeProgressionDragFile()
{
    const auto& p = processor.currentProgression();
    // At least one step needs notes. A progression with no steps, or only silent ones, gives an
    // empty path and no message.
    if (std::none_of (p.steps.begin(), p.steps.end(), [] (const chords::prog::Step& s) { return ! s.notes.empty(); }))
        return {};
    const auto file = writeProgressionMidiFile (p);
    if (! file.existsAsFile())
    {
        // Half a file, or none, is never handed to the host.
        if (file != juce::File())
            file.deleteFile();
        frame.showStatus ("progressions", "couldn't write the midi file to drag", 6000);
        return {};
    }
    return file.getFullPathName();
}

juce::String ProgressionLibrary::ovprogLine (const chords::prog::Progression& p) { return proglib::ovprogLine (p); }

juce::File ProgressionLibrary::exportProgressions (const std::vector<chords::prog::Progression>& list, const juce::String& baseName)
{
    if (list.empty())
        return {};
    juce::StringArray lines;
    for (const auto& p : list)
        lines.add (ovprogLine (p));
    const auto folder = tempRoot.getChildFile ("Ovlander export");
    folder.createDirectory();
    auto name = juce::File::createLegalFileName (baseName).trim();
    // A name with nothing but dots, or nothing at all after the cleaning, gets a fixed one: "..."
    // becomes progressions.ovprog.
    if (name.removeCharacters (".").isEmpty())
        name = "progressions";
    const auto file = folder.getChildFile (name + ".ovprog");
    if (! file.isAChildOf (folder))
        return {};
    if (! files::writeText (file, lines.joinIntoString ("\n")))
        return {};
    // The user picks where the copy goes; the file here stays for the next export to replace.
    libraryPage.actions().exportPreset (file, list.size() == 1 ? "Export progression" : "Export progressions");
    // The file has been written under tempRoot by now; whether the user kept a copy elsewhere
    // cannot be told from the result.
    return file;
}
} // namespace qv::styleplayer
