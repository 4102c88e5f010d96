// The progression library's edits as the window makes them: typed names and folder names, free
// names for copies and imports, moving and copying into folders with their reports, deleting
// with a copy in the Trash, MIDI files gathered from drops (built here and read back as
// chords), caught chords and takes made progressions, and the names of dragged MIDI files.

#include "ChordFiles.h"
#include "styleplayer/processor/OvlanderProgressions.h"

#include "chords/Library.h"
#include "platform/Trash.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
namespace
{
using namespace proglib;
using otest::writeChords;

// Everything but the name, folder and source is the same in each progression built here, so a test
// can tell entries apart by those three alone.
Progression user (const juce::String& name, const juce::String& folder = {}, const juce::String& kind = {})
{
    Progression p;
    p.genre = "Yours";
    p.name = name;
    p.steps = chords::prog::stepsFromText ("4:0,4,7");
    p.folder = folder;
    p.source = kind;
    return p;
}

// Starts from the user's progression and swaps only the genre. That one field makes the library
// treat an entry as a factory one, to be copied and not moved.
Progression factory (const juce::String& genre, const juce::String& name)
{
    auto p = user (name);
    p.genre = genre;
    return p;
}

// Writes each entry as its name, with "@" and the folder when it is filed, so that one joined
// string checks names, folders and list order together.
juce::StringArray names (const std::vector<Progression>& list)
{
    juce::StringArray out;
    for (const auto& p : list)
        out.add (p.name + (p.folder.isEmpty() ? juce::String() : "@" + p.folder));
    return out;
}

// Gives each test an empty folder of its own below the test home. A fatal failure in SetUp skips
// the test body, so no test writes into a folder that was not made.
class ProgressionFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = qtest::testHome().getChildFile ("progression library test");
        // Clears what an interrupted run may have left, since the tests that gather files compare
        // complete listings.
        root.deleteRecursively();
        ASSERT_TRUE (root.createDirectory().wasOk());
    }
    void TearDown() override { root.deleteRecursively(); }
    juce::File root;
};
} // namespace

TEST (ProgressionLibraryNames, TypedNamesAndFolderNamesAreTrimmedCleanedAndCut)
{
    struct Case
    {
        juce::String typed, name, folder;
    };
    // A progression name keeps its slash, a folder name loses it, and both lose tabs and line
    // breaks without a space in their place. The limits are 40 characters for a name and 30 for a
    // folder: 31 x's stay whole as a name but lose one as a folder. Trimming and cleaning may
    // leave nothing, as with the folder name of the fifth case.
    const Case cases[] = {
        { "  Night Drive  ", "Night Drive", "Night Drive" },
        { " a/b\tc ", "a/bc", "abc" },
        { juce::String::repeatedString ("x", 31), juce::String::repeatedString ("x", 31), juce::String::repeatedString ("x", 30) },
        { juce::String::repeatedString ("y", 45), juce::String::repeatedString ("y", 40), juce::String::repeatedString ("y", 30) },
        { " \t / ", "/", "" },
        { "line\r\nbreak", "linebreak", "linebreak" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (progressionName (c.typed), c.name) << c.typed;
        EXPECT_EQ (folderName (c.typed), c.folder) << c.typed;
    }
}

TEST (ProgressionLibraryNames, FreeNamesCountUpAndStopAtTheirLimit)
{
    std::vector<Progression> list { user ("Blue"), user ("Blue 2"), user ("Other") };
    EXPECT_EQ (freeName (list, "Fresh", maxCopyNumber), "Fresh");
    // "Blue" and "Blue 2" are both taken, so the count, which starts at 2, ends at 3.
    EXPECT_EQ (freeName (list, "Blue", maxCopyNumber), "Blue 3");

    // A 40-character name makes room for its number.
    const auto longName = juce::String::repeatedString ("L", 40);
    list.push_back (user (longName));
    const auto next = freeName (list, longName, 0);
    // The number counts towards the 40 characters: 38 letters plus a space and a digit. Appending
    // " 2" to the whole name would give 42, which the name limit would cut back to the taken name.
    EXPECT_EQ (next, juce::String::repeatedString ("L", 38) + " 2");

    // Copies stop at 999; imports go on.
    std::vector<Progression> full { user ("Full") };
    for (int n = 2; n <= 999; ++n)
        full.push_back (user ("Full " + juce::String (n)));
    // An empty result means that no free name was found below the limit, so a caller has to check
    // for it before it stores a copy. A limit of 0 means no limit, as the next line shows.
    EXPECT_TRUE (freeName (full, "Full", maxCopyNumber).isEmpty());
    EXPECT_EQ (freeName (full, "Full", 0), "Full 1000");
}

TEST (ProgressionLibraryEdits, PutIntoFoldersMovesTheUsersAndCopiesTheFactorys)
{
    chords::prog::UserProgressions lib;
    lib.userProgressions = { user ("Pop Walk"), user ("Pop Walk 2"), user ("Mine"), user ("Mine", "Old") };
    const auto factoryOne = factory ("Pop", "Pop Walk");

    struct Case
    {
        std::vector<Progression> items;
        juce::String folder, report;
    };
    // The cases run in order on the same library, so each one starts from what the last one left.
    // The third holds a user's and a factory "Pop Walk" that differ only in genre: the first is
    // moved, the second copied. An empty folder takes progressions out of their folders and is
    // reported as "yours".
    const Case cases[] = {
        { { factoryOne }, "Demos", "copied Pop Walk into Demos" },
        { { user ("Mine") }, "Demos", "moved Mine into Demos" },
        { { user ("Mine"), user ("Pop Walk"), factoryOne }, "", "moved 2, copied 1 into yours" },
        { { factoryOne, factoryOne }, "X", "copied 2 into X" },
    };
    for (const auto& c : cases)
    {
        const auto counts = putInFolder (lib, c.items, c.folder);
        // A single item is reported by name, several by their counts. The counts go by the items
        // handed in: moving "Mine" and "Pop Walk" gives 2, although two entries of the library are
        // called "Mine".
        EXPECT_EQ (putReport (c.items, counts, c.folder), c.report);
    }
    // Every copy took the next free name, as an edit whose style is its factory genre.
    EXPECT_EQ (names (lib.userProgressions).joinIntoString ("|"),
               "Pop Walk|Pop Walk 2|Mine|Mine|Pop Walk 3@Demos|Pop Walk 4|Pop Walk 5@X|Pop Walk 6@X");
    // The first four entries stay in place and copies are added at the end, so index 4 is the copy
    // made by the first case.
    const auto& copy = lib.userProgressions[4];
    EXPECT_EQ (copy.genre, "Yours");
    EXPECT_EQ (copy.style, "Pop");
    EXPECT_EQ (copy.source, "edit");
}

TEST (ProgressionLibraryEdits, RenamesDeletesAndFoldersActOnEveryProgressionOfTheName)
{
    chords::prog::UserProgressions lib;
    lib.userProgressions = { user ("Twin", "A"), user ("Solo", "A"), user ("Twin") };
    lib.progressionFolders = { "A", "B" };

    // The result is the number of entries renamed, here both twins, whichever folder they are in.
    EXPECT_EQ (renameAll (lib.userProgressions, "Twin", "Pair"), 2);
    EXPECT_EQ (names (lib.userProgressions).joinIntoString ("|"), "Pair@A|Solo@A|Pair");

    renameFolder (lib, "A", "C");
    EXPECT_EQ (lib.progressionFolders.joinIntoString ("|"), "C|B");
    EXPECT_EQ (names (lib.userProgressions).joinIntoString ("|"), "Pair@C|Solo@C|Pair");
    // A folder the list lacks still carries its progressions along.
    lib.userProgressions[1].folder = "Ghost";
    // Renaming works on the list of folders and on the progressions separately. "Ghost" is not in
    // the list, so "Found" is not added to it, yet the progression still gets the new folder.
    renameFolder (lib, "Ghost", "Found");
    EXPECT_EQ (lib.userProgressions[1].folder, "Found");
    EXPECT_EQ (lib.progressionFolders.joinIntoString ("|"), "C|B");

    // " / " cleans down to an empty name, which is refused. A name already in the list counts as
    // success but is not added twice, so the size stays 2.
    EXPECT_FALSE (addFolder (lib, folderName (" / ")));
    EXPECT_TRUE (addFolder (lib, "B"));
    EXPECT_EQ (lib.progressionFolders.size(), 2);

    // Deleting a folder keeps its progressions: "Pair" only loses its folder and stays in the
    // list.
    deleteFolder (lib, "C");
    EXPECT_EQ (lib.progressionFolders.joinIntoString ("|"), "B");
    EXPECT_EQ (names (lib.userProgressions).joinIntoString ("|"), "Pair|Solo@Found|Pair");

    // The removed entries are handed back, which lets a caller keep a copy of them in the Trash.
    const auto gone = removeNamed (lib.userProgressions, "Pair");
    EXPECT_EQ (gone.size(), 2u);
    EXPECT_EQ (names (lib.userProgressions).joinIntoString ("|"), "Solo@Found");
}

TEST (ProgressionLibraryEdits, AFavouriteFollowsGenreAndNameExactly)
{
    chords::prog::UserProgressions lib;
    auto p = user ("Heart");
    // The result is the state after the toggle: true when the progression has become a favourite.
    // The key is genre, slash and name, compared with case, so "heart" does not match "Heart".
    EXPECT_TRUE (toggleFavourite (lib, p));
    EXPECT_EQ (lib.favouriteProgressions.joinIntoString ("|"), "Yours/Heart");
    p.name = "heart";
    EXPECT_FALSE (isFavourite (lib, p));
    p.name = "Heart";
    EXPECT_TRUE (isFavourite (lib, p));
    lib.favouriteProgressions.add ("Yours/Heart"); // a doubled key from an old file goes with one toggle
    EXPECT_FALSE (toggleFavourite (lib, p));
    EXPECT_TRUE (lib.favouriteProgressions.isEmpty());
}

TEST_F (ProgressionFiles, DeletedProgressionsReachTheTrashAsAFileThatReadsBack)
{
    const juce::Time when (2026, 11, 27, 9, 5, 7, 0, true);
    // juce::Time counts months from 0, so the 11 above is written as 12. The time is parted by
    // dots because a colon is not allowed in file names on every platform.
    EXPECT_EQ (trashFileName (when), "Deleted progressions 2026-12-27 09.05.07.ovprog");

    const std::vector<Progression> gone { user ("Gone One", "Sketches", "midi"), user ("Gone Two") };
    const auto folder = root.getChildFile ("Ovlander deleted");
    // An empty string means success; otherwise the result is the text of the problem. Both calls
    // use the same time and so ask for the same file name, which is the collision checked further
    // down.
    ASSERT_TRUE (keepInTrash (gone, folder, when).isEmpty());
    ASSERT_TRUE (keepInTrash ({ user ("Same Second") }, folder, when).isEmpty());
    // The folder is only a stopover: the file is written there and then moved on to the Trash, so
    // nothing of that name may remain.
    EXPECT_FALSE (folder.getChildFile (trashFileName (when)).exists());

    const auto trashed = platform::trashFolder().getChildFile ("files").getChildFile (trashFileName (when));
    ASSERT_TRUE (trashed.existsAsFile()) << trashed.getFullPathName();
    std::vector<Progression> read;
    juce::StringArray favourites, folders;
    ASSERT_TRUE (chords::prog::readUserProgressions (trashed, read, favourites, folders));
    ASSERT_EQ (read.size(), 2u);
    EXPECT_EQ (read[0].name, "Gone One");
    EXPECT_EQ (read[0].folder, "Sketches");
    EXPECT_EQ (read[0].source, "midi");
    EXPECT_EQ (read[1].steps, gone[1].steps);

    // The second delete of that second did not replace the first's copy.
    auto second = trashed.getSiblingFile (trashed.getFileNameWithoutExtension() + " 2.ovprog");
    bool foundSecond = false;
    // Looks at the contents and not at one fixed name, because the test leaves open which name the
    // second file gets in the Trash.
    for (const auto& f : trashed.getParentDirectory().findChildFiles (juce::File::findFiles, false, "Deleted progressions*"))
        foundSecond = foundSecond || f.loadFileAsString().contains ("Same Second");
    EXPECT_TRUE (foundSecond) << second.getFullPathName();
    platform::trashFolder().deleteRecursively();

    // No folder to write the copy in: reported, and the caller deletes nothing.
    const auto blocked = root.getChildFile ("blocked");
    // A plain file stands where the parent folder would have to be, so the folder below it cannot
    // be created.
    ASSERT_TRUE (blocked.replaceWithText ("x"));
    const auto problem = keepInTrash (gone, blocked.getChildFile ("Ovlander deleted"), when);
    EXPECT_TRUE (problem.isNotEmpty());
    EXPECT_EQ (problem, problem.toLowerCase());
}

TEST_F (ProgressionFiles, MidiFilesAreGatheredFromFoldersWithinTheirLimits)
{
    writeChords (root.getChildFile ("b.MID"), 2);
    writeChords (root.getChildFile ("A.midi"), 2);
    ASSERT_TRUE (root.getChildFile ("notes.txt").replaceWithText ("x"));
    auto deep = root.getChildFile ("deep");
    // Goes three levels past the limit, whatever its value, so the file at the bottom must be left
    // out, while shallow.mid two folders down must be found.
    for (int i = 0; i < maxFolderDepth + 3; ++i)
        deep = deep.getChildFile ("d");
    writeChords (deep.getChildFile ("too deep.mid"), 2);
    writeChords (root.getChildFile ("deep/d/shallow.mid"), 2);
    // A link back up to the root must not be walked again (nor forever).
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("loop"), true));

    // b.MID is reached through the root and also named by itself, yet is listed once. The relative
    // path is dropped, and the extension is matched without regard to case.
    const auto found = collectMidiFiles ({ root.getFullPathName(), root.getChildFile ("b.MID").getFullPathName(), "relative.mid" });
    juce::StringArray leafNames;
    for (const auto& f : found)
        leafNames.add (juce::File (f).getFileName());
    EXPECT_EQ (leafNames.joinIntoString ("|"), "A.midi|b.MID|shallow.mid");
    EXPECT_FALSE (isMidiFile (root.getChildFile ("notes.txt")));
}

TEST_F (ProgressionFiles, AFolderOfManyMidiFilesGivesItsFirstFiveHundred)
{
    const auto many = root.getChildFile ("many");
    ASSERT_TRUE (many.createDirectory().wasOk());
    // Empty files will do: only names are gathered here.
    for (int i = 0; i < 600; ++i)
        ASSERT_TRUE (many.getChildFile ("f" + juce::String (i).paddedLeft ('0', 3) + ".mid").create().wasOk());
    const auto found = collectMidiFiles ({ many.getFullPathName() });
    ASSERT_EQ (found.size(), maxMidiFilesPerDrop);
    // A folder listing comes in no promised order, so the names have to be sorted before the list
    // is cut to 500, or the kept files would differ between systems.
    EXPECT_EQ (juce::File (found[0]).getFileName(), "f000.mid");
    EXPECT_EQ (juce::File (found[499]).getFileName(), "f499.mid");
}

TEST_F (ProgressionFiles, MidiFilesReadAsChordsWithTheirDescription)
{
    struct Case
    {
        int chords, channel, key;
        size_t steps;
        juce::String description;
    };
    // The count found and the steps kept differ on purpose: with 70 chords, found stays 70 so the
    // description can tell the user that only 64 were kept. Channel 10 carries drums in General
    // MIDI, so its notes give no chords. Keys count semitones from C, hence 3 is Eb.
    const Case cases[] = {
        { 4, 1, 0, 4, "4 chords, lengths to the nearest beat. Saved in C" },
        { 1, 2, 3, 1, "1 chord, lengths to the nearest beat. Saved in Eb" },
        { 70, 1, 0, 64, "It has 70 chords: the first 64 are kept" },
        { 4, 10, 0, 0, "" }, // drums only
    };
    for (const auto& c : cases)
    {
        const auto f = root.getChildFile ("chords.mid");
        writeChords (f, c.chords, 4.0, c.channel);
        const auto read = readMidiChords (f, c.key);
        EXPECT_EQ (read.steps.size(), c.steps) << c.chords << " on " << c.channel;
        if (c.steps > 0)
        {
            EXPECT_EQ (read.found, c.chords);
            EXPECT_EQ (importDescription (read.found, c.key), c.description);
        }
        else
        {
            EXPECT_EQ (read.found, 0);
        }
    }
    // Chords 3.9 beats apart keep the grid of eighths: 3.875 each, the last filling the bars.
    const auto f = root.getChildFile ("uneven.mid");
    writeChords (f, 4, 3.9);
    const auto read = readMidiChords (f, 0);
    ASSERT_EQ (read.steps.size(), 4u);
    // 3.9 beats are 31.2 eighths of a beat, rounded to 31, which is 3.875. Multiples of an eighth
    // are exact in binary, so plain equality is enough here.
    EXPECT_EQ (read.steps[0].length, 3.875);
    EXPECT_EQ (read.steps[1].length, 3.875);
    // Three lengths of 3.875 end at 11.625, and the last chord takes the 4.375 left up to beat 16.
    // Rounding the start times instead would put the fourth chord at 11.75 and leave 4.25.
    EXPECT_EQ (read.steps[3].length, 4.375);

    // Not a MIDI file at all.
    ASSERT_TRUE (root.getChildFile ("fake.mid").replaceWithText ("MThd? no"));
    EXPECT_TRUE (readMidiChords (root.getChildFile ("fake.mid"), 0).steps.empty());
    EXPECT_EQ (readMidiChords (root.getChildFile ("fake.mid"), 0).problem, "it is not a midi file we can read.");
    EXPECT_TRUE (readMidiChords (root.getChildFile ("missing.mid"), 0).steps.empty());
    EXPECT_EQ (readMidiChords (f, 0).problem, "");

    // Only the last extension goes; earlier dots belong to the name.
    EXPECT_EQ (nameFromFile (juce::File ("/x/My.Song.mid")), "My.Song");
    EXPECT_EQ (importReport (8, 10, "Demos"), "8 of 10 MIDI files imported into Demos (some had no chords)");
    EXPECT_EQ (importReport (3, 3, ""), "3 of 3 MIDI files imported into your MIDI folder");
}


TEST_F (ProgressionFiles, AMidiFileDroppedIntoTheLibraryThatIsADeviceOrAPipeIsRefusedAtOnce)
{
    // Each passes the drop's checks (there, named .mid, of size 0); the device read by path grew
    // until the host ran out of memory.
    const auto pipe = root.getChildFile ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    for (const juce::String target : { "/dev/urandom", "/dev/zero", pipe.getFullPathName().toRawUTF8() })
    {
        SCOPED_TRACE (target);
        const auto dropped = root.getChildFile ("Chords.mid");
        ASSERT_TRUE (qtest::makeLink (dropped, target));
        // Gathering lets the link through, since it goes by name and presence, so the refusal has
        // to come from readMidiChords itself.
        ASSERT_EQ (collectMidiFiles ({ dropped.getFullPathName() }), juce::StringArray (dropped.getFullPathName()));
        // Opening a pipe to read normally blocks until something opens it to write. The watch has
        // to exist before the read starts, so that a blocked read is noticed and the test can
        // report it.
        const qtest::PipeWatch watch ({ pipe });
        MidiChords read;
        const auto cost = qtest::costOf ([&] { read = readMidiChords (dropped, 0); }, (juce::int64) 1 << 30);
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
        EXPECT_TRUE (read.steps.empty());
        EXPECT_EQ (read.problem, "the midi file is not a regular file.");
    }
}

TEST (ProgressionLibraryTakes, CaughtChordsAndTakesBecomeProgressionsInTheTransposedKey)
{
    // The offset is key plus transpose minus 12, because a transpose of 12 is the neutral middle
    // of its range: 2 + 12 - 12 = 2, and 0 + 0 - 12 = -12.
    EXPECT_EQ (keyOffset (2.0f, 12.0f), 2);
    EXPECT_EQ (keyOffset (2.0f, 14.0f), 4);
    EXPECT_EQ (keyOffset (0.0f, 0.0f), -12);
    EXPECT_EQ (keyOffset (11.0f, 24.0f), 23);

    const std::vector<std::vector<int>> caught { { 62, 66, 69 }, { 67, 71, 74 }, { 69, 73, 76 } };
    const auto p = caughtProgression ("Caught", caught, keyOffset (2.0f, 12.0f));
    ASSERT_EQ (p.steps.size(), 3u);
    // Notes are stored relative to middle C, 60, plus the offset: 62, 66, 69 less 62 give 0, 4, 7.
    // They are not folded into one octave, so the third chord keeps its 14.
    EXPECT_EQ (p.steps[0].notes, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (p.steps[2].notes, (std::vector<int> { 7, 11, 14 }));
    EXPECT_EQ (p.steps[1].length, 4.0);
    EXPECT_EQ (p.source, "caught");
    EXPECT_EQ (p.genre, "Yours");
    // Two semitones more of transpose: stored two lower.
    EXPECT_EQ (caughtProgression ("Caught", caught, keyOffset (2.0f, 14.0f)).steps[0].notes, (std::vector<int> { -2, 2, 5 }));

    EXPECT_EQ (takeDescription (70), "The take has 70 chords: the first 64 are kept");
    EXPECT_EQ (takeDescription (3), "Its chords in order, with their timing");
    EXPECT_EQ (takeProgression ("T", p.steps).source, "take");
}

TEST (ProgressionLibraryTakes, DraggedMidiFilesAreNamedInTheirKeyAndNeverCollide)
{
    struct Case
    {
        juce::String name;
        int k;
        juce::String base;
    };
    // The key is taken modulo 12 with negatives wrapped upwards, so -1 and 23 both give B. A slash
    // turns into " over " to keep chord names readable, while a colon and a question mark are
    // dropped.
    const Case cases[] = {
        { "Walk", 0, "Walk in C" },
        { "C/E Walk", -12, "C over E Walk in C" },
        { "Walk", -1, "Walk in B" },
        { "Walk", 23, "Walk in B" },
        { "Bad:Name?", 3, "BadName in Eb" },
        { "..", 6, ".. in Gb" },                 // a file of its own name, inside the folder
    };
    for (const auto& c : cases)
        EXPECT_EQ (midiFileBaseName (c.name, c.k), c.base) << c.name;

    const juce::File folder ("/tmp/Ovlander chords");
    juce::StringArray taken;
    for (const char* expected : { "Walk in C.mid", "Walk in C 2.mid", "Walk in C 3.mid" })
    {
        // Nothing is written in this loop, so the numbering comes from the taken paths alone. They
        // are full paths, and each result must be added before the next call or the same name
        // comes back.
        const auto f = midiFileFor (folder, "Walk in C", taken);
        EXPECT_EQ (f.getFileName(), expected);
        EXPECT_TRUE (f.isAChildOf (folder));
        taken.add (f.getFullPathName());
    }

    // A later drag numbers against the files an earlier one left for the host.
    juce::TemporaryFile place;
    // The temporary file only lends its unique path, at which a folder is made instead.
    const auto dragged = place.getFile();
    ASSERT_TRUE (dragged.createDirectory());
    ASSERT_TRUE (dragged.getChildFile ("Walk in C.mid").replaceWithText ("earlier"));
    ASSERT_TRUE (dragged.getChildFile ("Walk in C 2.mid").replaceWithText ("earlier"));
    // The taken list is empty here, so the 3 can come only from looking at the files on disk.
    EXPECT_EQ (midiFileFor (dragged, "Walk in C", {}).getFileName(), "Walk in C 3.mid");
    // Has to be done by hand: the temporary file's own clean-up deletes a single file and would
    // not remove a folder that still has files in it.
    dragged.deleteRecursively();
}
} // namespace qv::styleplayer
