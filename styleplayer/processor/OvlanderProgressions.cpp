// The progression library's edits, its MIDI import and the names of dragged MIDI files.

#include "styleplayer/processor/OvlanderProgressions.h"

#include "chords/Library.h"
#include "framework/files/SafeWrite.h"
#include "platform/Trash.h"

#include <algorithm>
#include <functional>

namespace qv::styleplayer::proglib
{
namespace
{
// ovprogLine separates its fields with tabs and keepInTrash separates its lines with line feeds,
// so a name holding either would split a record.
juce::String withoutBreaks (const juce::String& s) { return s.removeCharacters ("\t\r\n"); }

// An empty field is written as "-", so no column of an .ovprog line is blank.
juce::String orDash (const juce::String& s) { return s.isEmpty() ? juce::String ("-") : s; }
} // namespace

// The second trim is needed because the cut can land just behind a space. The result may be empty.
juce::String progressionName (const juce::String& typed) { return withoutBreaks (typed).trim().substring (0, maxNameLength).trim(); }

juce::String folderName (const juce::String& typed)
{
    // "/" goes before the cut, so it uses up none of the allowed length. The last trim catches a
    // space that the removal or the cut left at the end: "Live /" becomes "Live".
    return withoutBreaks (typed).trim().removeCharacters ("/").substring (0, maxFolderLength).trim();
}

// The key is built from the name, so renaming a progression changes its key. renameAll works on
// the progressions alone and leaves the favourites list as it is.
juce::String favouriteKey (const Progression& p) { return p.genre + "/" + p.name; }

bool isFavourite (const chords::prog::UserProgressions& lib, const Progression& p)
{
    return lib.favouriteProgressions.contains (favouriteKey (p));
}

bool toggleFavourite (chords::prog::UserProgressions& lib, const Progression& p)
{
    const auto key = favouriteKey (p);
    if (lib.favouriteProgressions.contains (key))
    {
        lib.favouriteProgressions.removeString (key);
        return false;
    }
    lib.favouriteProgressions.add (key);
    return true;
}

std::vector<Progression> removeNamed (std::vector<Progression>& user, const juce::String& name)
{
    std::vector<Progression> gone;
    for (auto it = user.begin(); it != user.end();)
    {
        if (it->name == name)
        {
            gone.push_back (*it);
            // erase returns the element after the removed one, so the iterator advances by hand
            // only in the other branch. Advancing here too would skip the second of two neighbours
            // with the same name.
            it = user.erase (it);
        }
        else
        {
            ++it;
        }
    }
    return gone;
}

// Matching is exact, including letter case. Whether the new name is already in use is not checked
// here: progressions that end up sharing a name are from then on moved, renamed and removed
// together.
int renameAll (std::vector<Progression>& user, const juce::String& from, const juce::String& to)
{
    int n = 0;
    for (auto& p : user)
        if (p.name == from)
        {
            p.name = to;
            ++n;
        }
    return n;
}

// items must not be lib.userProgressions itself: the push_back below can reallocate that vector
// while the loop is still walking it.
PutCounts putInFolder (chords::prog::UserProgressions& lib, const std::vector<Progression>& items, const juce::String& folder)
{
    PutCounts counts;
    for (const auto& item : items)
    {
        if (item.genre == "Yours")
        {
            for (auto& p : lib.userProgressions)
                if (p.name == item.name)
                    p.folder = folder;
            // Counted per item, not per progression: two user progressions sharing the name add
            // one move.
            ++counts.moved;
            continue;
        }
        // The search runs on the list as it has grown so far, so two factory items of the same
        // name in one put get different names. An empty result means no name was free, and the
        // remaining items are still tried.
        const auto name = freeName (lib.userProgressions, item.name, maxCopyNumber);
        if (name.isEmpty())
        {
            ++counts.refused;
            continue;
        }
        auto copy = item;
        copy.genre = "Yours";
        // The genre is about to be lost to "Yours", so it lives on as the style: a "Jazz" item
        // becomes genre "Yours", style "Jazz".
        copy.style = item.genre;
        copy.source = "edit";
        copy.folder = folder;
        copy.name = name;
        lib.userProgressions.push_back (copy);
        ++counts.copied;
    }
    return counts;
}

juce::String putReport (const std::vector<Progression>& items, const PutCounts& counts, const juce::String& folder)
{
    const auto into = folder.isEmpty() ? juce::String (" into yours") : " into " + folder;
    // Only a single item that went through is named. A single refused one falls through to the
    // "nothing was copied" sentence.
    if (items.size() == 1 && counts.refused == 0)
        return (counts.moved == 1 ? "moved " : "copied ") + items.front().name + into;
    juce::String text;
    if (counts.moved > 0)
        text << "moved " << counts.moved;
    if (counts.moved > 0 && counts.copied > 0)
        text << ", ";
    if (counts.copied > 0)
        text << "copied " << counts.copied;
    if (text.isEmpty())
        return "nothing was copied: every copy name of it is taken";
    text << into;
    // With 2 moved, 1 copied and 3 refused into "Live": "moved 2, copied 1 into Live (3 not
    // copied: every copy name is taken)".
    if (counts.refused > 0)
        text << " (" << counts.refused << " not copied: every copy name is taken)";
    return text;
}

// Also true when the folder was already listed; the comparison minds letter case.
bool addFolder (chords::prog::UserProgressions& lib, const juce::String& name)
{
    if (name.isEmpty())
        return false;
    lib.progressionFolders.addIfNotAlreadyThere (name);
    return true;
}

void renameFolder (chords::prog::UserProgressions& lib, const juce::String& from, const juce::String& to)
{
    // An empty folder means "in no folder", so a rename to it would unfile the progressions.
    if (to.isEmpty() || to == from)
        return;
    const int index = lib.progressionFolders.indexOf (from);
    // A folder missing from the list is no reason to stop: putInFolder sets a progression's folder
    // without listing it, so the progressions are updated either way.
    if (index >= 0)
        lib.progressionFolders.set (index, to);
    for (auto& p : lib.userProgressions)
        if (p.folder == from)
            p.folder = to;
}

// The progressions survive and are left in no folder.
void deleteFolder (chords::prog::UserProgressions& lib, const juce::String& folder)
{
    lib.progressionFolders.removeString (folder);
    for (auto& p : lib.userProgressions)
        if (p.folder == folder)
            p.folder = {};
}

juce::String ovprogLine (const Progression& p)
{
    auto style = p.style;
    // The line's first field is "yours" whatever the genre, so a factory genre would vanish unless
    // it filled an empty style.
    if (style.isEmpty() && p.genre != "Yours")
        style = p.genre;
    return juce::StringArray { "yours", p.name, chords::prog::stepsToText (p.steps), orDash (style), orDash (p.source), orDash (p.folder) }
        .joinIntoString ("\t");
}

// Dots stand between the time's parts because Windows allows no colons in file names.
juce::String trashFileName (juce::Time when) { return "Deleted progressions " + when.formatted ("%Y-%m-%d %H.%M.%S") + ".ovprog"; }

juce::String keepInTrash (const std::vector<Progression>& gone, const juce::File& folder, juce::Time when)
{
    // Nothing to keep counts as success, without touching the disk.
    if (gone.empty())
        return {};
    juce::StringArray lines;
    for (const auto& p : gone)
        lines.add (ovprogLine (p));
    if (folder == juce::File() || ! folder.createDirectory().wasOk())
        return "couldn't keep a copy for the trash: nothing was deleted.";
    // Two deletes within one second would share the name: the second copy must not replace the first.
    auto file = folder.getChildFile (trashFileName (when));
    file = file.getNonexistentSibling (true);
    if (! files::writeText (file, lines.joinIntoString ("\n")))
        return "couldn't keep a copy for the trash: nothing was deleted.";
    if (! platform::moveToTrash (file))
    {
        // The delete is called off, so the copy must not stay behind.
        file.deleteFile();
        return "couldn't move the copy to the trash: nothing was deleted.";
    }
    return {};
}

//==============================================================================
bool isMidiFile (const juce::File& f)
{
    const auto ext = f.getFileExtension().toLowerCase();
    return ext == ".mid" || ext == ".midi";
}

namespace
{
void walkForMidi (const juce::File& folder, int depth, juce::StringArray& found)
{
    // The dropped folder itself is depth 0, so folders twelve levels below it are still read.
    if (depth > maxFolderDepth)
        return;
    auto children = folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false);
    // The order the file system gives is its own: sorted, a folder of 600 files gives the same 500 every time.
    std::sort (children.begin(), children.end(), [] (const juce::File& a, const juce::File& b) {
        return a.getFileName().compareIgnoreCase (b.getFileName()) < 0;
    });
    for (const auto& child : children)
    {
        // The list is shared by the whole recursion and by all dropped folders, so the cap is on
        // their total. Once it is reached, each level returns at its next child.
        if (found.size() >= maxMidiFilesPerDrop)
            return;
        // A link could lead anywhere, also back up into this folder.
        if (child.isSymbolicLink())
            continue;
        if (child.isDirectory())
            walkForMidi (child, depth + 1, found);
        else if (isMidiFile (child))
            found.add (child.getFullPathName());
    }
}
} // namespace

juce::StringArray collectMidiFiles (const juce::StringArray& paths)
{
    // Kept apart so that the cap counts only files found in folders; files dropped by name are
    // always taken.
    juce::StringArray files, fromFolders;
    for (const auto& path : paths)
    {
        if (! juce::File::isAbsolutePath (path))
            continue;
        const juce::File f (path);
        if (f.isDirectory())
        {
            if (! f.isSymbolicLink() && fromFolders.size() < maxMidiFilesPerDrop)
                walkForMidi (f, 0, fromFolders);
        }
        else if (f.existsAsFile() && isMidiFile (f))
        {
            files.add (f.getFullPathName());
        }
    }
    files.addArray (fromFolders);
    // A file dropped together with its own folder arrives twice and is listed once.
    files.removeDuplicates (false);
    std::sort (files.begin(), files.end(), [] (const juce::String& a, const juce::String& b) { return a.compareIgnoreCase (b) < 0; });
    return files;
}

juce::String nameFromFile (const juce::File& f) { return f.getFileNameWithoutExtension().substring (0, maxNameLength); }

MidiChords readMidiChords (const juce::File& f, int keyRoot)
{
    MidiChords result;
    juce::MidiFile file;
    if (! chords::prog::readMidiFile (f, file, result.problem))
        return result;
    result.steps = chords::prog::stepsFromMidiFile (file, keyRoot, &result.found);
    // Keeps the count and the steps in agreement, so a caller may test either for "no chords".
    if (result.steps.empty())
        result.found = 0;
    return result;
}

juce::String importDescription (int found, int keyRoot)
{
    if (found > maxImportedChords)
        return "It has " + juce::String (found) + " chords: the first " + juce::String (maxImportedChords) + " are kept";
    return juce::String (found) + (found == 1 ? " chord" : " chords") + ", lengths to the nearest beat. Saved in " + keyName (keyRoot);
}

juce::String importReport (int imported, int files, const juce::String& folder)
{
    juce::String text;
    text << imported << " of " << files << " MIDI files imported into " << (folder.isEmpty() ? juce::String ("your MIDI folder") : folder);
    if (imported < files)
        text << " (some had no chords)";
    return text;
}

//==============================================================================
int keyOffset (float chordKey, float transpose)
{
    // The casts drop fractions and 12 is the neutral transpose: key 2 with transpose 12 gives 2,
    // with 24 gives 14, and key 0 with transpose 0 gives -12.
    return juce::jlimit (0, 11, (int) chordKey) + juce::jlimit (0, 24, (int) transpose) - 12;
}

juce::String keyName (int root)
{
    static const char* const names[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    // In C++ the remainder of a negative number is negative, hence the second step: -1 gives -1,
    // then 11, "B"; 14 gives 2, "D".
    return names[((root % 12) + 12) % 12];
}

Progression caughtProgression (const juce::String& name, const std::vector<std::vector<int>>& caught, int k)
{
    Progression p;
    p.genre = "Yours";
    p.name = name;
    p.source = "caught";
    for (const auto& chord : caught)
    {
        if ((int) p.steps.size() >= maxImportedChords)
            break;
        Step s;
        // With k = 2, note 62 is stored as 0 and note 66 as 4. The octave in k counts too: with k
        // = -12, note 48 is stored as 0.
        for (int n : chord)
            s.notes.push_back (n - k - 60);
        s.length = 4.0;
        p.steps.push_back (std::move (s));
    }
    return p;
}

Progression takeProgression (const juce::String& name, std::vector<Step> steps)
{
    Progression p;
    p.genre = "Yours";
    p.name = name;
    p.source = "take";
    // Stored at whatever length they arrive; no cut to maxImportedChords is made here.
    p.steps = std::move (steps);
    return p;
}

juce::String takeDescription (int found)
{
    if (found > maxImportedChords)
        return "The take has " + juce::String (found) + " chords: the first " + juce::String (maxImportedChords) + " are kept";
    return "Its chords in order, with their timing";
}

juce::String midiFileBaseName (const juce::String& progressionName, int k)
{
    // The key's name always follows, so no name can come out empty or as dots alone.
    return juce::File::createLegalFileName (progressionName.replace ("/", " over ") + " in " + keyName (k)).trim();
}

juce::File midiFileFor (const juce::File& folder, const juce::String& baseName, const juce::StringArray& taken)
{
    // Numbered against the files already there as well as this drag's: a host may still read a
    // file an earlier drag handed it, so it is never written over.
    const auto inUse = [&taken] (const juce::File& f) { return taken.contains (f.getFullPathName()) || f.exists(); };
    auto file = folder.getChildFile (baseName + ".mid");
    // With "Vamp in D.mid" on disk and "Vamp in D 2.mid" in taken, the result is "Vamp in D
    // 3.mid". No file is created here, so the caller must write it or add its path to taken before
    // asking again.
    for (int n = 2; inUse (file) && n < 10000; ++n)
        file = folder.getChildFile (baseName + " " + juce::String (n) + ".mid");
    return file;
}
} // namespace qv::styleplayer::proglib
