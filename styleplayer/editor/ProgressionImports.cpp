// Imports into the progression library: the chooser, dropped files and folders, progression
// files, MIDI files (one named in a prompt, several under their file names) and preset files.

#include "styleplayer/editor/ProgressionImports.h"
#include "styleplayer/processor/OvlanderProgressions.h"

#include "chords/Library.h"
#include "platform/Folders.h"

namespace qv::styleplayer
{
// Sorts paths from the file choosers or a drop by kind and takes each kind in by its own route.
// importFiles reads .ovprog files straight into processor.library(), hands presets to libraryPage
// and passes MIDI files to importMidiFiles, which calls importMidiFile for each. Chords found in a
// MIDI file end in saveMidiProgression, at once or after the name prompt, and it adds them through
// progressionLib. lastImportedName carries the stored name back to importMidiFiles, which needs it
// to put the progression in the folder on show.
ProgressionImports::ProgressionImports (PanelFrame& f, OvlanderProcessor& p, presetbrowser::PresetPage& page, ProgressionLibrary& library)
    : frame (f), processor (p), libraryPage (page), progressionLib (library)
{
}

//==============================================================================
void ProgressionImports::chooseMidiImport()
{
    auto start = platform::musicFolder();
    // Held in a member because launchAsync returns at once and the chooser has to live until the
    // user answers. chooseImportFiles uses the same member, so opening one chooser replaces the
    // other.
    fileChooser = std::make_unique<juce::FileChooser> ("Import MIDI files of chords (or a folder of them)",
                                                       platform::isUsableFolder (start) ? start : juce::File(),
                                                       "*.mid;*.midi;*.ovprog");
    const int browserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                             | juce::FileBrowserComponent::canSelectDirectories
                             | juce::FileBrowserComponent::canSelectMultipleItems;
    // The callback holds a raw pointer to this object but checks only the frame's component, so
    // this object must not be destroyed before that component.
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    fileChooser->launchAsync (browserFlags, [safe, area] (const juce::FileChooser& fc) {
        if (safe == nullptr)
            return;
        juce::StringArray paths;
        for (const auto& f : fc.getResults())
            paths.add (f.getFullPathName());
        area->importFiles (paths);
    });
}

int ProgressionImports::importFiles (const juce::StringArray& paths)
{
    // Progression files, and those found in dropped folders; the folder on show takes them.
    const auto group = libraryPage.selectedGroup;
    // Group keys of folders look like "p:f:Jazz", and substring (4) leaves "Jazz". With the
    // library page closed the selection is ignored and folder stays empty.
    const auto folder = libraryPage.isOpen() && group.startsWith ("p:f:") ? group.substring (4) : juce::String();
    juce::Array<juce::File> progressionFiles;
    juce::StringArray others;
    for (const auto& path : paths)
    {
        const juce::File f (path);
        if (! juce::File::isAbsolutePath (path))
            continue;
        if (f.existsAsFile() && f.hasFileExtension ("ovprog"))
            progressionFiles.add (f);
        else
            others.add (path);
        // A folder is searched here for .ovprog files and also stays in others, so the preset and
        // MIDI steps below can look through the same folder for theirs.
        if (f.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (f, true, "*.ovprog", juce::File::findFiles,
                                                                     juce::File::FollowSymlinks::noCycles))
                progressionFiles.add (entry.getFile());
    }
    // Each one joins yours; one whose name is taken comes in beside it under the next free name,
    // so an import never drops a progression.
    int progressions = 0;
    juce::String problem;
    auto& lib = processor.library();
    for (const auto& f : progressionFiles)
    {
        std::vector<chords::prog::Progression> theirs;
        juce::StringArray favourites, folders;
        juce::String refused;
        if (! chords::prog::readUserProgressions (f, theirs, favourites, folders, &refused))
        {
            // A refused file does not stop the rest; only the last refusal is kept for the status
            // line.
            problem = f.getFileName() + " " + refused + ".";
            continue;
        }
        for (auto& p : theirs)
        {
            // The limit also counts what earlier files in this run have added, as the list grows
            // inside the loop.
            if ((int) lib.userProgressions.size() >= chords::prog::maxUserProgressions)
                break;
            p.genre = "Yours";
            if (folder.isNotEmpty())
                p.folder = folder;
            if (p.folder.isNotEmpty() && ! lib.progressionFolders.contains (p.folder)
                && lib.progressionFolders.size() < chords::prog::maxProgressionFolders)
                lib.progressionFolders.add (p.folder);
            // Checked against the growing list, so two progressions of one name within the same
            // file get different names too. An empty result means the progression is skipped.
            p.name = proglib::freeName (lib.userProgressions, p.name, 0);
            if (p.name.isEmpty())
                continue;
            lib.userProgressions.push_back (std::move (p));
            ++progressions;
        }
    }
    if (! progressionFiles.isEmpty())
        progressionLib.saveLibrary();

    // Presets, with the folders they came in.
    juce::StringArray presetPaths;
    for (const auto& path : others)
        if (! proglib::isMidiFile (juce::File (path)))
            presetPaths.add (path);
    int presets = 0;
    bool presetsFound = false;
    for (const auto& path : presetPaths)
    {
        const juce::File f (path);
        // Only finds out whether there is a preset at all: the first hit in a folder ends the
        // search, since importDropped gets the full list of paths afterwards and returns the
        // count.
        presetsFound = presetsFound || (f.existsAsFile() && f.hasFileExtension ("ovpreset"));
        if (! presetsFound && f.isDirectory())
            for (const auto& entry : juce::RangedDirectoryIterator (f, true, "*.ovpreset", juce::File::findFiles,
                                                                     juce::File::FollowSymlinks::noCycles))
            {
                juce::ignoreUnused (entry);
                presetsFound = true;
                break;
            }
    }
    if (presetsFound)
        presets = libraryPage.importDropped (presetPaths);

    juce::String message;
    if (presetsFound)
        message << presets << (presets == 1 ? " preset" : " presets");
    if (! progressionFiles.isEmpty())
        message << (message.isEmpty() ? "" : ", ") << progressions << (progressions == 1 ? " progression" : " progressions");

    const auto midi = proglib::collectMidiFiles (others);
    int count = presets + progressions;
    if (! midi.isEmpty())
    {
        count += importMidiFiles (midi);
        // message is empty only if there were neither presets nor .ovprog files, and a problem can
        // only come from an .ovprog file, so returning here hides no refusal.
        if (message.isEmpty()) // the MIDI import's own report stays on show
        {
            progressionLib.showCurrent();
            return count;
        }
        message << ", and MIDI";
    }
    if (problem.isNotEmpty())
        frame.showStatus ("import", problem, 7000);
    else
        frame.showStatus ("import", message.isNotEmpty() ? message + " imported, into yours"
                                                   : juce::String ("nothing to import there (presets, progressions or MIDI files)"),
                    7000);
    if (libraryPage.isOpen())
        libraryPage.rebuildRows();
    libraryPage.updatePresetName();
    progressionLib.showCurrent();
    return count;
}

int ProgressionImports::importMidiFiles (const juce::StringArray& files)
{
    if (files.isEmpty())
        return 0;
    // A folder on show takes what is imported, under the files' names.
    const auto group = libraryPage.selectedGroup;
    const auto folder = libraryPage.isOpen() && group.startsWith ("p:f:") ? group.substring (4) : juce::String();
    // An empty name makes importMidiFile ask for one. With a folder on show even a single file
    // skips the prompt and goes in under its file name.
    if (files.size() == 1 && folder.isEmpty())
        return importMidiFile (juce::File (files[0]), {}) ? 1 : 0;
    int count = 0;
    for (const auto& path : files)
    {
        const juce::File f (path);
        // Cleared for each file because importMidiFile also returns true when chords were found
        // but not stored; a name left from the file before would then be taken for this one's.
        lastImportedName.clear();
        if (! importMidiFile (f, proglib::nameFromFile (f)))
            continue;
        const auto stored = lastImportedName;
        ++count;
        // addUserProgression has already stored and saved the progression without this folder, so
        // it is found again by its stored name and the folder set here; the save after the loop
        // writes that change.
        if (folder.isNotEmpty() && stored.isNotEmpty())
            for (auto& p : processor.library().userProgressions)
                if (p.name == stored)
                    p.folder = folder;
    }
    if (folder.isNotEmpty())
        progressionLib.saveLibrary();
    if (libraryPage.isOpen())
        libraryPage.selectGroup (folder.isNotEmpty() ? "p:f:" + folder : juce::String ("p:y:midi"));
    frame.showStatus ("progressions", proglib::importReport (count, files.size(), folder), 7000);
    return count;
}

bool ProgressionImports::importMidiFile (const juce::File& file, const juce::String& name)
{
    const int key = juce::jlimit (0, 11, intParam ("chordkey"));
    auto read = proglib::readMidiChords (file, key);
    if (! libraryPage.isOpen() && frame.shownPage() != "PROGRESSIONS" && progressionLib.openProgressionsPage)
        progressionLib.openProgressionsPage();
    if (read.problem.isNotEmpty())
    {
        frame.showStatus (frame.statusHeading(), file.getFileName() + " was not imported: " + read.problem, 7000);
        return false;
    }
    if (read.steps.empty())
    {
        frame.showStatus (frame.statusHeading(), "no chords in " + file.getFileName() + ": is it a MIDI file with notes?", 7000);
        return false;
    }
    if (name.isNotEmpty())
    {
        saveMidiProgression (read.steps, name);
        return true;
    }
    // The answer may come after this method has returned, so the lambda takes its own copy of the
    // steps. The true below means that chords were found, not that they were kept: the user may
    // still cancel.
    progressionLib.askName ("Import MIDI", "Name it. " + proglib::importDescription (read.found, key), "Save", proglib::nameFromFile (file),
                            [this, steps = read.steps] (ProgressionLibrary&, const juce::String& typed) { saveMidiProgression (steps, typed); });
    return true;
}

juce::String ProgressionImports::saveMidiProgression (const std::vector<chords::prog::Step>& steps, const juce::String& typed)
{
    const auto typedName = proglib::progressionName (typed);
    if (typedName.isEmpty() || steps.empty())
        return {};
    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = typedName;
    p.steps = steps;
    p.source = "midi";
    const auto name = progressionLib.addUserProgression (p);
    if (name.isEmpty())
        return {};
    // The stored name, which differs from the typed one when that was taken.
    lastImportedName = name;
    // A folder on show is left selected, since importMidiFiles puts the progression there next.
    if (libraryPage.isOpen() && ! libraryPage.selectedGroup.startsWith ("p:f:"))
        libraryPage.selectGroup ("p:y:midi");
    return name;
}

//==============================================================================
void ProgressionImports::chooseImportFiles (const juce::String& patterns, const juce::String& title)
{
    fileChooser = std::make_unique<juce::FileChooser> (title, platform::desktopFolder(), patterns);
    const int chooserFlags = juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                      | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems;
    juce::Component::SafePointer<juce::Component> safe (&frame.frameComponent());
    auto* area = this;
    fileChooser->launchAsync (chooserFlags, [safe, area] (const juce::FileChooser& fc) {
        // A cancelled chooser gives an empty result and ends here, before importFiles could report
        // that there was nothing to import.
        if (safe == nullptr || fc.getResults().isEmpty())
            return;
        juce::StringArray paths;
        for (const auto& f : fc.getResults())
            paths.add (f.getFullPathName());
        area->importFiles (paths);
    });
}

} // namespace qv::styleplayer
