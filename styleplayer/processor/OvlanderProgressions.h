#pragma once

// The edits the chord and style player's window makes to the progression library, as plain
// functions over the processor's lists so they are tested without a window: typed names and
// folder names, free names for copies and imports, favourites, moving and copying into folders,
// renaming and deleting (with the copy kept in the Trash), MIDI files gathered from drops and
// read as chords, the progressions made of caught chords and takes, and the names of the MIDI
// files a progression is dragged out as.
//
// Threading: message thread only.

#include "chords/host/UserProgressions.h"
#include "chords/player/MidiFiles.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::styleplayer::proglib
{
using chords::prog::Progression;
using chords::prog::Step;

inline constexpr int maxNameLength = chords::prog::maxNameLength, maxFolderLength = 30;
inline constexpr int maxMidiFilesPerDrop = 500, maxFolderDepth = 12, maxImportedChords = 64;
inline constexpr int maxCopyNumber = 999;

/** A typed progression name: trimmed, cut to 40 characters, without tabs or line breaks. */
juce::String progressionName (const juce::String& typed);
/** A typed folder name: trimmed, without tabs, line breaks or "/", cut to 30 characters. */
juce::String folderName (const juce::String& typed);
/** Genre, "/" and name. */
juce::String favouriteKey (const Progression& p);
bool isFavourite (const chords::prog::UserProgressions& lib, const Progression& p);
/** Adds the key when missing, else removes every entry of it; true when it is now a favourite. */
bool toggleFavourite (chords::prog::UserProgressions& lib, const Progression& p);

/** name, then "name 2", "name 3" ... (chords::prog::freeProgressionName within maxNameLength). */
inline juce::String freeName (const std::vector<Progression>& user, const juce::String& name, int upTo)
{
    return chords::prog::freeProgressionName (user, name, upTo, maxNameLength);
}

/** The user progressions named so, their order otherwise kept: how many went. */
std::vector<Progression> removeNamed (std::vector<Progression>& user, const juce::String& name);
int renameAll (std::vector<Progression>& user, const juce::String& from, const juce::String& to);

struct PutCounts
{
    int moved = 0, copied = 0, refused = 0;
};
/** User items take the folder (every progression of their name); factory items are copied in
    as kind "edit" under a free name with their genre as the style. */
PutCounts putInFolder (chords::prog::UserProgressions& lib, const std::vector<Progression>& items, const juce::String& folder);
/** The status line of a put: "moved X into F", "moved 2, copied 1 into yours" ... */
juce::String putReport (const std::vector<Progression>& items, const PutCounts& counts, const juce::String& folder);

/** The folder's name added to the list unless there; false for an empty name. */
bool addFolder (chords::prog::UserProgressions& lib, const juce::String& name);
void renameFolder (chords::prog::UserProgressions& lib, const juce::String& from, const juce::String& to);
void deleteFolder (chords::prog::UserProgressions& lib, const juce::String& folder);

/** One line of a ".ovprog" file. */
juce::String ovprogLine (const Progression& p);
/** "Deleted progressions %Y-%m-%d %H.%M.%S.ovprog". */
juce::String trashFileName (juce::Time when);
/** Writes the progressions to their trash file in folder and moves it to the system's Trash
    (it stays in folder when there is no Trash): an empty text, or the sentence to show. Nothing
    may be taken out of the library unless this succeeded. */
juce::String keepInTrash (const std::vector<Progression>& gone, const juce::File& folder, juce::Time when);

//==============================================================================
/** "mid" or "midi" in any letter case. */
bool isMidiFile (const juce::File& f);
/** The MIDI files named, and those below the folders named (walked at most maxFolderDepth deep,
    links not followed, at most 500 from folders), sorted ignoring case. */
juce::StringArray collectMidiFiles (const juce::StringArray& paths);
/** The file's name without its extension, cut to 40 characters. */
juce::String nameFromFile (const juce::File& f);

struct MidiChords
{
    std::vector<Step> steps;
    int found = 0;
    juce::String problem;  // why a file was not read (over a cap, not MIDI), one short sentence
};
/** The chords of a standard MIDI file in the key; nothing, with the problem, for a file that is
    not one or holds more than the MIDI reader's caps. */
MidiChords readMidiChords (const juce::File& f, int keyRoot);
/** What the import's name prompt says about the chords found. */
juce::String importDescription (int found, int keyRoot);
/** The status line of an import of several files. */
juce::String importReport (int imported, int files, const juce::String& folder);

//==============================================================================
/** The transposed key root: chordkey + transpose (0..24) - 12, in -12..23. */
int keyOffset (float chordKey, float transpose);
/** The flat name of a key root, any octave. */
juce::String keyName (int root);

/** A bar of 4 beats per caught chord (at most 64), its notes relative to the key root at middle C. */
Progression caughtProgression (const juce::String& name, const std::vector<std::vector<int>>& caught, int keyOffset);
Progression takeProgression (const juce::String& name, std::vector<Step> steps);
juce::String takeDescription (int found);

/** "<name, "/" as " over "> in <key>" made a legal file name, without the extension. */
juce::String midiFileBaseName (const juce::String& progressionName, int keyOffset);
/** baseName + ".mid" in folder, or "baseName 2.mid" ... when that name is in `taken` (full
    paths of files this batch already wrote), so no two files of one drag share a name. */
juce::File midiFileFor (const juce::File& folder, const juce::String& baseName, const juce::StringArray& taken);
} // namespace qv::styleplayer::proglib
