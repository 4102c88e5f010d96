#pragma once

// The user's own progressions, folders and favourites, kept in one tab-separated text file that
// every open instance shares: each save first takes in what other instances saved since this one
// last read or wrote the file. Message thread only.

#include "chords/Progression.h"
#include "platform/Folders.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::chords::prog
{
/** "Progressions.txt" in the given documents folder's "Tembrix Progressions"; no file (an empty
    path) when there is no documents folder, so nothing is ever written at a filesystem root. */
juce::File userProgressionsFile (const juce::File& documents = platform::documentsFolder());
/** The chord/style player's list: "Progressions.txt" in "Ovlander Presets". */
juce::File ovlanderProgressionsFile (const juce::File& documents = platform::documentsFolder());

/** The longest name, style, source or folder text a progression keeps. */
inline constexpr int maxFieldLength = 128;
/** Text as one field of the file holds it: no tab or line break (each would start a new field or
    row), at most maxFieldLength characters. Applied to whatever is read, so that a name in
    memory is the name the file will hold. */
juce::String cleanField (const juce::String& text);

/** name, else "name 2", "name 3" ...: the first that no progression of user has. With maxLength
    above 0 the number's room is taken from the name, so the result stays within it; with upTo
    above 0 the numbers stop there, and an empty text says every name is taken. */
juce::String freeProgressionName (const std::vector<Progression>& user, const juce::String& name, int upTo = 0, int maxLength = 0);

/** The largest list read: 10,000 progressions with every field at its longest and a long chord
    text each stay well below it. */
inline constexpr juce::int64 maxUserProgressionsBytes = (juce::int64) 16 << 20;

/** The most progressions (and favourites) and folders one file holds: far more than anyone
    keeps, far less than what held a reading thread for minutes (200,000 folders). */
inline constexpr int maxUserProgressions = 10000, maxProgressionFolders = 1000;
/** The longest name the chord player gives a progression of the user's. */
inline constexpr int maxNameLength = 40;

/** Appends what the file holds; a missing file adds nothing and counts as read. False, adding
    nothing, for a file that is there but cannot be read as text (over the size cap, or not
    UTF-8, no regular file), or that holds more than the caps above: its bytes never reach JUCE's
    string code, and a save must not replace it. problem, when given, receives why, as the end of
    a sentence about the file ("is not a regular file", "could not be read", "holds more than any
    of ours"). */
bool readUserProgressions (const juce::File& file, std::vector<Progression>& progressions, juce::StringArray& favourites,
                           juce::StringArray& folders, juce::String* problem = nullptr);

bool deletedElsewhere (const Progression& p, const std::vector<Progression>& fileProgressions, const juce::StringArray& namesAtSync);

struct UserProgressions
{
    juce::File file;
    std::vector<Progression> userProgressions;
    juce::StringArray favouriteProgressions, progressionFolders;
    juce::StringArray namesAtSync, favouritesAtSync, foldersAtSync;
    /** Why the last load read nothing of a file that is there (as readUserProgressions's problem);
        empty when it read the file or found none. */
    juce::String loadProblem;

    void load();
    /** Merges and rewrites the file; an empty string, or a short sentence when it could not be
        written (then the sync copies stay as they were, so the next save does not take this
        instance's new entries for ones another instance deleted). */
    juce::String save();
    /** The progressions of another list not here yet, its folders and favourites, up to the caps;
        then saves. A list that cannot be read adds nothing and is not saved over. */
    int importFrom (const juce::File& other, juce::String* problem = nullptr);
};
} // namespace qv::chords::prog
