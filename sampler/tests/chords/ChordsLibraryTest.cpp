// The chords page's progressions: edits through the one edit road (factory progressions into
// copies of the user's, user progressions changed one at a time), renames and deletes of the one
// playing, the length and root edits, the timeline's geometry and edge drag, MIDI brought in
// (named apart, folders searched to a limit), what one tab's change shows on the others, and the
// short chord of "hear it" when the page goes before its release.

#include "sampler/tests/ChordsTestSupport.h"

#include "chords/Library.h"
#include "chords/player/MidiFiles.h"
#include "sampler/editor/chords/ProgTimeline.h"

#include <set>

namespace qv::sampler
{
namespace
{
using chords::prog::Progression;
using chords::prog::Step;
using edtest::Rig;

// Builds a user progression from a name and steps alone: the genre is the "Yours" that the page's
// own copies carry, and the last three fields stay empty.
Progression yours (const juce::String& name, std::vector<Step> steps)
{
    return { "Yours", name, std::move (steps), {}, {}, {} };
}

// Reads the progressions back from disk, so a check on the result covers what was saved and not
// just what the page holds in memory. Favourites and folders are read because the reader asks for
// them, then dropped. A failed read marks the test as failed but still returns whatever was filled
// in, so callers check the size before they index.
std::vector<Progression> storedIn (const juce::File& file)
{
    std::vector<Progression> out;
    juce::StringArray favourites, folders;
    EXPECT_TRUE (chords::prog::readUserProgressions (file, out, favourites, folders));
    return out;
}

// Adds up the step lengths, rests included, since a rest is a step with no notes. The tests
// compare the sum with four beats a bar, so 8.0 means two bars.
double beatsOf (const Progression& p)
{
    double t = 0.0;
    for (const auto& s : p.steps)
        t += s.length;
    return t;
}

/** A one-track MIDI file of the chords, a bar each. */
bool writeChordsFile (const juce::File& file, const std::vector<std::vector<int>>& chordsIn)
{
    juce::MidiMessageSequence track;
    for (size_t i = 0; i < chordsIn.size(); ++i)
        for (const int n : chordsIn[i])
        {
            // At 960 ticks a quarter note, a bar of four beats is 3840 ticks: chord 0 starts at
            // tick 0, chord 1 at tick 3840.
            track.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 3840.0 * (double) i);
            // The release comes 40 ticks before the next bar line (3800 for chord 0), so a note
            // repeated in the next chord has ended before it starts again.
            track.addEvent (juce::MidiMessage::noteOff (1, n), 3840.0 * (double) i + 3800.0);
        }
    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (960);
    midi.addTrack (track);
    // The stream does not create missing folders, and several callers write into folders that do
    // not exist yet.
    file.getParentDirectory().createDirectory();
    // Opening an existing file this way appends to it, so each call needs a path that has not been
    // written before.
    juce::FileOutputStream out (file);
    return out.openedOk() && midi.writeTo (out);
}
} // namespace

// Covers where an edit lands: in a new copy when a factory progression is playing, and in the very
// entry that is playing when it is the user's, even if a neighbour has the same name.
TEST (TembrixChordsLibrary, EditsOfFactoryProgressionsLandInCopiesAndUserEditsChangeOnlyTheOnePlaying)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    const auto factory = chords::prog::factoryLibrary().front();
    page.progressionTab().pickProgression (factory);
    for (const auto* name : { " (mine)", " (mine 2)" })
    {
        // Picking the factory one again in each round matters: after the first edit the player
        // holds the copy, and a second edit would change that copy and not make " (mine 2)".
        page.progressionTab().pickProgression (factory);
        page.progressionTab().lengthChosen (1);
        EXPECT_EQ (page.player.progression.name, factory.name + name);
        EXPECT_EQ (page.player.progression.genre, "Yours");
        // The copy's genre is now "Yours", so the factory genre is kept as its style.
        EXPECT_EQ (page.player.progression.style, factory.genre);
        EXPECT_EQ (page.player.progression.source, "edit");
        EXPECT_DOUBLE_EQ (beatsOf (page.player.progression), 4.0);
    }
    EXPECT_EQ (page.shelf().library.userProgressions.size(), 2u);

    // A user progression's edit changes that one alone; a rename to a name in use takes a free
    // one, since the file keeps only the first progression of a name.
    const Step c { { 0, 4, 7 }, 4.0 }, f { { 5, 9, 12 }, 4.0 };
    // The middle entry is the one edited, and it has a different chord from its neighbours, so a
    // change to the wrong entry shows on either side.
    page.shelf().library.userProgressions = { yours ("Same", { c }), yours ("Other", { f }), yours ("After", { c }) };
    page.shelf().save();
    page.libraryTab().renameChosen ("Other", "Same");
    EXPECT_EQ (page.shelf().library.userProgressions[1].name, "Same 2");
    page.libraryTab().selectedGroup = "yours";
    // Assigning selectedGroup does not go through a click, so the refresh has to rebuild
    // shownProgressions before row 1 means "Same 2".
    page.refreshLibrary();
    ASSERT_EQ (page.libraryTab().shownProgressions.size(), 3u);
    page.libraryTab().listBoxItemClicked (1, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f,
                                                               0.0f, 0.0f, 0.0f, 0.0f, &page, &page, juce::Time(), {}, juce::Time(),
                                                               1, false));
    // The chord, and not the name, tells which entry was loaded.
    EXPECT_EQ (page.player.progression.steps.front(), f);
    // Two bars are 8 beats, so the single step of 4 beats stretches to 8 while "Same" stays at 4.
    page.progressionTab().lengthChosen (2);
    auto stored = storedIn (page.shelf().library.file);
    ASSERT_EQ (stored.size(), 3u);
    EXPECT_EQ (stored[0].name, "Same");
    EXPECT_DOUBLE_EQ (beatsOf (stored[0]), 4.0);
    EXPECT_EQ (stored[1].name, "Same 2");
    EXPECT_DOUBLE_EQ (beatsOf (stored[1]), 8.0);

    // Two of the same name in memory (as a merge may leave them): the one picked is the one edited.
    page.shelf().library.userProgressions = { yours ("Twin", { c }), yours ("Twin", { f }), yours ("After", { c }) };
    page.progressionTab().pickProgression (page.shelf().library.userProgressions[2]);
    page.progressionTab().stepProgression (-1); // from the third, "<" lands on the second of the pair
    EXPECT_EQ (page.player.progression.steps.front(), f);
    // Four bars make 16 beats. A lookup by name would find the first "Twin" and stretch that one,
    // which is why both entries are checked.
    page.progressionTab().lengthChosen (4);
    EXPECT_DOUBLE_EQ (beatsOf (page.shelf().library.userProgressions[1]), 16.0);
    EXPECT_DOUBLE_EQ (beatsOf (page.shelf().library.userProgressions[0]), 4.0);
}

// The player holds its own progression, apart from the list. A rename has to reach it so that the
// next edit finds the entry under its new name, and after a delete an edit has no entry left and
// must add one.
TEST (TembrixChordsLibrary, EditsAfterARenameOrADeleteOfTheOnePlayingAreKept)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    page.shelf().library.userProgressions = { yours ("Mine", { { { 0, 4, 7 }, 4.0 } }),
                                              yours ("Other", { { { 2, 5, 9 }, 4.0 } }) };
    page.shelf().save();
    page.progressionTab().pickProgression (page.shelf().library.userProgressions[0]);

    // The spaces round the new name are trimmed, and the playing progression takes the trimmed
    // name too.
    page.libraryTab().renameChosen ("Mine", "  Ours ");
    EXPECT_EQ (page.player.progression.name, "Ours");
    page.progressionTab().lengthChosen (2);
    auto stored = storedIn (page.shelf().library.file);
    // Still two entries: the edit replaced the renamed one and did not add another beside it.
    ASSERT_EQ (stored.size(), 2u);
    EXPECT_EQ (stored[0].name, "Ours");
    EXPECT_DOUBLE_EQ (beatsOf (stored[0]), 8.0);
    page.libraryTab().renameChosen ("Ours", "   "); // a blank name changes nothing
    EXPECT_EQ (page.shelf().library.userProgressions[0].name, "Ours");

    // Id 3 of the row menu deletes. The progression passed here has no steps, so the entry is
    // found without comparing them.
    page.libraryTab().rowMenuChosen (yours ("Ours", {}), 3);
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "Ours deleted");
    EXPECT_EQ (storedIn (page.shelf().library.file).size(), 1u);
    // The deleted progression is still in the player, so this edit puts it back at the end of the
    // list: "Other" moves to index 0, and "Ours" follows with 4 bars, 16 beats.
    page.progressionTab().lengthChosen (4);
    stored = storedIn (page.shelf().library.file);
    ASSERT_EQ (stored.size(), 2u);
    EXPECT_EQ (stored[1].name, "Ours");
    EXPECT_DOUBLE_EQ (beatsOf (stored[1]), 16.0);
    EXPECT_EQ (stored[0].name, "Other");
    EXPECT_DOUBLE_EQ (beatsOf (stored[0]), 4.0);
}

// Runs each edit from the same four steps and expects the same result in the player and in the
// library entry, so an edit that reached just one of them fails.
TEST (TembrixChordsLibrary, LengthRootAndChordMenuEditsChangeTheSteps)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    // Sixteen beats in all, 4 + 2 + 6 + 4; the second step has no notes and is a rest.
    const std::vector<Step> four { { { 0, 4, 7 }, 4.0 }, { {}, 2.0 }, { { 5, 9, 12 }, 6.0 }, { { 7, 11, 14 }, 4.0 } };
    struct Case
    {
        const char* what;
        // With bars above zero the case is a length edit and step and id go unused; otherwise id
        // is the chord menu's choice for that step.
        int step, id, bars;
        std::vector<Step> want;
    };
    // The first three steps end at beat 12, so 16 bars (64 beats) leave 52 for the last. Two bars
    // end at beat 8, two beats into the third step, which starts at 6. Id 109 is 100 plus the root
    // 9: 0 4 7 moves up to 9 13 16, and 13 and 16 fold to 1 and 4.
    const Case cases[] = {
        { "16 bars stretch the last step", -1, 0, 16, { four[0], four[1], four[2], { { 7, 11, 14 }, 52.0 } } },
        { "1 bar cuts after four beats", -1, 0, 1, { four[0] } },
        { "2 bars shorten the step across beat 8", -1, 0, 2, { four[0], four[1], { { 5, 9, 12 }, 2.0 } } },
        { "a new root folds high notes down", 0, 109, 0, { { { 9, 1, 4 }, 4.0 }, four[1], four[2], four[3] } },
        { "a new length", 2, 301, 0, { four[0], four[1], { { 5, 9, 12 }, 0.5 }, four[3] } },
        { "a copy after the last", 3, 2, 0, { four[0], four[1], four[2], four[3], four[3] } },
        { "take it out", 0, 3, 0, { four[1], four[2], four[3] } },
        { "a step that is no longer there", 9, 3, 0, four },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Picked afresh in each round because the edit before it changed the steps; the library
        // entry below is then copied from the player, so the pick must come first.
        page.progressionTab().pickProgression (yours ("Edit me", four));
        page.shelf().library.userProgressions = { page.player.progression };
        page.shelf().currentUser = 0;
        if (c.bars > 0)
            page.progressionTab().lengthChosen (c.bars);
        else
            page.progressionTab().chordMenu.chosen (c.step, c.id);
        EXPECT_EQ (page.player.progression.steps, c.want);
        EXPECT_EQ (page.shelf().library.userProgressions[0].steps, c.want);
    }
    // A new root can take a note under the chord's first below the stored range: it comes back in
    // by an octave, and a note that lands on another of the chord is dropped as a doubled note.
    const struct
    {
        const char* what;
        // Id 100 is the root C. The first note, -20, moves to -24, so the rest also drop by 4: -24
        // becomes -28, below the range, and returns as -16; -17 becomes -21. In the second case
        // -12 becomes -16 as well, so one of the two goes and a single -16 remains, after -21.
        std::vector<int> notes, want;
    } low[] = {
        { "E C G on the root C: C Ab Eb", { -20, -24, -17 }, { -24, -16, -21 } },
        { "the Ab lands on the one above it", { -20, -24, -17, -12 }, { -24, -21, -16 } },
    };
    for (const auto& c : low)
    {
        SCOPED_TRACE (c.what);
        page.progressionTab().pickProgression (yours ("Low", { { c.notes, 4.0 } }));
        page.shelf().library.userProgressions = { page.player.progression };
        page.shelf().currentUser = 0;
        page.progressionTab().chordMenu.chosen (0, 100);
        ASSERT_EQ (page.player.progression.steps.size(), 1u);
        EXPECT_EQ (page.player.progression.steps[0].notes, c.want);
    }

    // A one-chord progression keeps its chord.
    page.progressionTab().pickProgression (yours ("One", { four[0] }));
    // The same choice that took a step out in the table above; here it would leave no steps at
    // all, so it changes nothing.
    page.progressionTab().chordMenu.chosen (0, 3);
    EXPECT_EQ (page.player.progression.steps.size(), 1u);
}

// Checks the mapping between beats and pixels first, then uses its numbers to grab the edge
// between two chords and drag it.
TEST (TembrixChordsLibrary, TheTimelineMapsBeatsAndDragsAChordsRightEdgeToTheGrid)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    auto& t = *page.progressionTab().timeline;
    t.setSize (400, 100);
    page.progressionTab().pickProgression (yours ("Short", { { { 0, 4, 7 }, 2.0 } }));
    // Beat 2 of a two-beat progression lies in the middle, not at the right end: 400 pixels show
    // four beats here.
    EXPECT_FLOAT_EQ (t.xForBeat (2.0), 200.0f);
    page.progressionTab().pickProgression (yours ("Long", { { { 0, 4, 7 }, 8.0 }, { {}, 4.0 }, { { 5, 9, 12 }, 4.0 } }));
    // Now 16 beats fill the width at 25 pixels a beat: the first chord ends at 200, the rest runs
    // to 300 and the last chord to 400.
    EXPECT_FLOAT_EQ (t.xForBeat (8.0), 200.0f);
    struct Hit
    {
        float x;
        int index;
        bool edge;
    };
    // The edge can be grabbed from both sides: 196 is 4 pixels before the first chord's end, and
    // 205 is 5 pixels past it, over the rest, and still counts as chord 0. At 250 there is just
    // the rest, which gives -1.
    for (const auto& h : { Hit { 10.0f, 0, false }, Hit { 196.0f, 0, true }, Hit { 205.0f, 0, true }, Hit { 250.0f, -1, false },
                           Hit { 320.0f, 2, false }, Hit { 399.0f, 2, true } })
    {
        // Starts as true, so the cases that want false show that chordAt writes it.
        bool edge = true;
        EXPECT_EQ (t.chordAt (h.x, edge), h.index) << h.x;
        EXPECT_EQ (edge, h.edge) << h.x;
    }

    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // The press position is fixed at x 200, the end of the first chord in the drags below; x is
    // where the pointer is now.
    const auto at = [&] (float x, bool dragging) {
        return juce::MouseEvent (source, { x, 50.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &t, &t, juce::Time(), { 200.0f, 50.0f },
                                 juce::Time(), 1, dragging);
    };
    struct Drag
    {
        double grid;
        float x;
        double length;
    };
    // 16 beats over 400 pixels: 25 pixels a beat, and the scale follows the growing total.
    for (const auto& d : { Drag { 1.0, 265.0f, 11.0 }, Drag { 1.0, 10.0f, 1.0 }, Drag { 0.25, 211.0f, 8.5 } })
    {
        page.progressionTab().pickProgression (yours ("Long", { { { 0, 4, 7 }, 8.0 }, { { 5, 9, 12 }, 8.0 } }));
        page.shelf().library.userProgressions = { page.player.progression };
        page.shelf().currentUser = 0;
        page.progressionTab().grid = d.grid;
        t.mouseDown (at (200.0f, false));
        ASSERT_TRUE (t.draggingEdge);
        t.mouseDrag (at (d.x, true));
        EXPECT_DOUBLE_EQ (page.player.progression.steps[0].length, d.length) << "plays as it moves";
        t.mouseUp (at (d.x, true));
        // Compared with the player and not with d.length, because the drag changed the scale: at
        // 11 + 8 = 19 beats the same 265 pixels is about beat 12.6.
        EXPECT_DOUBLE_EQ (page.shelf().library.userProgressions[0].steps[0].length, page.player.progression.steps[0].length);
        EXPECT_FALSE (t.draggingEdge);
    }

    // A drag never makes a chord longer than 32 beats.
    page.progressionTab().grid = 4.0;
    // The last round left 8.5 and 8 beats, so the edge is no longer at x 200 and its place is
    // asked for.
    t.mouseDown (at (t.xForBeat (page.player.progression.steps[0].length), false));
    // At 16.5 beats over 400 pixels, x 4000 is beat 165, far past the limit at the first move; the
    // repeats check that the limit also holds as the scale changes.
    for (int i = 0; i < 6; ++i)
        t.mouseDrag (at (4000.0f, true));
    EXPECT_LE (page.player.progression.steps[0].length, 32.0);
    t.mouseUp (at (4000.0f, true));
}

TEST (TembrixChordsLibrary, MidiFilesComeInNamedApartAndFoldersAreSearchedOnlySoDeep)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    const kitstest::Folder midi ("chords-midi");
    ASSERT_TRUE (writeChordsFile (midi / "Intro.mid", { { 60, 64, 67 }, { 65, 69, 72 } }));
    // Both "Intro" and "Intro 2" are taken, so the file's own name gets the next free number, 3.
    page.shelf().library.userProgressions = { yours ("Intro", { { { 0 }, 4.0 } }), yours ("Intro 2", { { { 0 }, 4.0 } }) };
    EXPECT_EQ (page.libraryTab().importMidiFiles ({ (midi / "Intro.mid").getFullPathName() }), 1);
    EXPECT_EQ (page.player.progression.name, "Intro 3");
    EXPECT_EQ (page.player.progression.source, "midi");

    // One file a level, twelve levels down, and a link back up that must not be followed.
    auto dir = midi / "deep";
    // The file of level n lies n - 1 folders below "deep", so the number brought in equals the
    // number of levels searched. The loop must go at least as deep as maxImportDepth for the count
    // below to show the limit.
    for (int level = 1; level <= 12; ++level)
    {
        ASSERT_TRUE (writeChordsFile (dir.getChildFile ("level " + juce::String (level) + ".mid"), { { 62, 65, 69 } }));
        dir = dir.getChildFile ("down");
    }
    (midi / "deep").getChildFile ("down").getChildFile ("up").createSymbolicLink (midi / "deep", true);
    const int count = page.libraryTab().importMidiFiles ({ (midi / "deep").getFullPathName() });
    EXPECT_EQ (count, chordspage::LibraryTab::maxImportDepth);
    // importMidiFiles returns its count without a report being checked; the message comes from
    // this call. A drop does both, as below.
    page.libraryTab().reportImport (count);
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], juce::String (count) + " brought in, in yours");

    // Only MIDI is of interest; nothing readable reports so.
    EXPECT_FALSE (page.isInterestedInFileDrag ({ (midi / "deep").getFullPathName() }));
    EXPECT_TRUE (page.isInterestedInFileDrag ({ (midi / "deep").getFullPathName(), (midi / "Intro.mid").getFullPathName() }));
    ASSERT_TRUE ((midi / "broken.mid").replaceWithText ("not a midi file"));
    // The name ends in .mid but the content cannot be read, so nothing is brought in and the
    // message says so.
    page.filesDropped ({ (midi / "broken.mid").getFullPathName() }, 0, 0);
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "no chords found in that");
}

// The limit belongs to the whole import and not to each folder, so it has to be reached partway
// through the second one.
TEST (TembrixChordsLibrary, OneImportTakesAtMostItsCapOfFilesAcrossFoldersAndLooseFiles)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    const kitstest::Folder midi ("chords-many");
    // Two folders that together hold more than the cap, then a loose file after them.
    const int perFolder = chordspage::LibraryTab::maxImportFiles / 2 + 10;
    for (const auto* folder : { "one", "two" })
        for (int i = 0; i < perFolder; ++i)
            ASSERT_TRUE (writeChordsFile ((midi / folder).getChildFile ("take " + juce::String (i) + ".mid"), { { 60, 64, 67 } }));
    ASSERT_TRUE (writeChordsFile (midi / "Loose.mid", { { 62, 65, 69 } }));
    const auto paths = juce::StringArray { (midi / "one").getFullPathName(), (midi / "two").getFullPathName(),
                                           (midi / "Loose.mid").getFullPathName() };
    // The growth is measured against this, so the list and the returned count are checked
    // separately.
    const auto before = page.shelf().library.userProgressions.size();
    EXPECT_EQ (page.libraryTab().importMidiFiles (paths), chordspage::LibraryTab::maxImportFiles);
    EXPECT_EQ ((int) (page.shelf().library.userProgressions.size() - before), chordspage::LibraryTab::maxImportFiles);
    for (const auto& p : page.shelf().library.userProgressions)
        EXPECT_NE (p.name, "Loose") << "the loose file came after the cap";
}

TEST (TembrixChordsLibrary, FoldersFavouritesAndGroupsFollowTheLibrary)
{
    Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    EXPECT_EQ (page.libraryTab().selectedGroup, "favourites");
    EXPECT_TRUE (page.libraryTab().shownProgressions.empty());
    // The two besides the genres are "favourites" and "yours"; no folder has been made yet, and
    // each would add a group.
    EXPECT_EQ (page.libraryTab().groupModel.keys.size(), 2 + chords::prog::genreNames().size());

    // The gap is on purpose: a new folder takes the first free number, 2, though it goes to the
    // end of the list, and it becomes the selected group.
    page.shelf().library.progressionFolders = { "Folder 1", "Folder 3" };
    page.libraryTab().newFolder();
    EXPECT_EQ (page.shelf().library.progressionFolders[2], "Folder 2");
    EXPECT_EQ (page.libraryTab().selectedGroup, "folder:Folder 2");
    page.shelf().library.userProgressions = { yours ("In it", { { { 0, 4, 7 }, 4.0 } }) };
    page.libraryTab().rowMenuChosen (page.shelf().library.userProgressions[0], 1002);
    EXPECT_EQ (page.shelf().library.userProgressions[0].folder, "Folder 3");
    page.libraryTab().selectedGroup = "folder:Folder 3";
    page.refreshLibrary();
    ASSERT_EQ (page.libraryTab().shownProgressions.size(), 1u);
    // Being filed in a folder does not take a progression out of "yours".
    page.libraryTab().selectedGroup = "yours";
    page.refreshLibrary();
    ASSERT_EQ (page.libraryTab().shownProgressions.size(), 1u);

    const auto factory = chords::prog::factoryLibrary().front();
    page.progressionTab().pickProgression (factory);
    page.progressionTab().toggleFavourite();
    EXPECT_EQ (page.progressionTab().favouriteButton.caption, "favourited");
    page.libraryTab().selectedGroup = "favourites";
    page.refreshLibrary();
    // A factory progression can be a favourite as it is, with no copy made among the user's.
    ASSERT_EQ (page.libraryTab().shownProgressions.size(), 1u);
    EXPECT_EQ (page.libraryTab().shownProgressions[0].name, factory.name);
    page.progressionTab().toggleFavourite();
    page.refreshLibrary();
    EXPECT_TRUE (page.libraryTab().shownProgressions.empty());
}

// Each tab keeps its own controls, so a change made on one tab must reach what another shows
// at once, with no switch of tab to refresh it.
TEST (TembrixChordsLibrary, WhatOneTabChangesShowsAtOnceOnTheOthers)
{
    Rig rig;
    auto& p = *rig.processor;
    const auto factory = chords::prog::factoryLibrary().front();
    // What the library tab shows: the names in the selected group, in order, on one line.
    const auto rows = [] (ChordsPage& page) {
        juce::StringArray names;
        for (const auto& shown : page.libraryTab().shownProgressions)
            names.add (shown.name);
        return names.joinIntoString (", ");
    };
    // What the progression tab shows: the name on its pick button and the word on its play button,
    // which reads "stop" while it plays.
    const auto picked = [] (ChordsPage& page) {
        return page.progressionTab().pickButton.caption + " / " + page.progressionTab().playButton.caption;
    };
    struct Case
    {
        const char* what;
        const char* group;
        // Makes the change on one tab; the folder is where a case may write its files. The reader
        // below then looks at a different tab.
        std::function<void (ChordsPage&, const juce::File& folder)> change;
        std::function<juce::String (ChordsPage&)> shown;
        juce::String want;
    };
    const Case cases[] = {
        { "a favourite made on the progression tab", "favourites",
          [&] (ChordsPage& page, const juce::File&) {
              page.progressionTab().pickProgression (factory);
              page.progressionTab().toggleFavourite();
          },
          rows, factory.name },
        { "a factory progression edited on the progression tab", "yours",
          [&] (ChordsPage& page, const juce::File&) {
              page.progressionTab().pickProgression (factory);
              page.progressionTab().lengthChosen (1);
          },
          rows, "Stored, " + factory.name + " (mine)" },
        { "a row played from the library", "yours",
          [] (ChordsPage& page, const juce::File&) {
              page.libraryTab().listBoxItemDoubleClicked (
                  0, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                       &page, &page, juce::Time(), {}, juce::Time(), 2, false));
          },
          picked, "yours  .  stored / stop" },
        { "the playing one renamed in the library", "yours",
          [] (ChordsPage& page, const juce::File&) {
              // Picked first so that it is the one in the player; the rename then has a caption to
              // change.
              page.progressionTab().pickProgression (page.shelf().library.userProgressions[0]);
              page.libraryTab().renameChosen ("Stored", "Renamed");
          },
          picked, "yours  .  renamed / play" },
        { "MIDI brought in on the library", "yours",
          [] (ChordsPage& page, const juce::File& folder) {
              const auto file = folder.getChildFile ("Brought In.mid");
              // An ASSERT in here leaves just the lambda, not the test; the comparison after it
              // still runs.
              ASSERT_TRUE (writeChordsFile (file, { { 60, 64, 67 }, { 65, 69, 72 } }));
              EXPECT_EQ (page.libraryTab().importMidiFiles ({ file.getFullPathName() }), 1);
          },
          picked, "yours  .  brought in / play" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases share one processor, and the double-clicked row leaves it playing, so without
        // this the later cases would read "stop" where they want "play".
        p.progression().uiPlay.store (false);
        chordstest::OwnPage own (p, "chords-across");
        auto& page = own.page;
        page.shelf().library.userProgressions = { yours ("Stored", { { { 0, 4, 7 }, 4.0 } }) };
        page.shelf().save();
        page.selectTab ("progression");
        page.libraryTab().selectedGroup = c.group;
        page.refreshLibrary();
        // Taken before the change and required to differ from the wanted text, since a tab that
        // showed it already would prove nothing.
        const auto before = c.shown (page);
        c.change (page, own.folder / "in");
        EXPECT_NE (before, c.want) << "the change shows something new";
        EXPECT_EQ (c.shown (page), c.want);
    }
}

// The page is held by pointer here so that it can be destroyed while the processor lives on,
// between the start of the short chord and its delayed release.
TEST (TembrixChordsLibrary, APageClosedBeforeItsShortChordEndsLeavesNothingSounding)
{
    Rig rig;
    auto& p = *rig.processor;
    const kitstest::Folder folder ("chords-gone");
    {
        auto page = std::make_unique<ChordsPage> (p, folder / "Progressions.txt", folder / "drags");
        page->progressionTab().pickProgression (yours ("Heard", { { { 0, 4, 7 }, 4.0 } }));
        page->progressionTab().chordMenu.chosen (0, 1);
        EXPECT_TRUE (p.progression().audition.on.load());
        // Lets the processor take up the chord before the page goes, so there is a sound to end.
        chordstest::render (p, 0.1);
        page.reset();
    }
    EXPECT_FALSE (p.progression().audition.on.load());
    // Read after the page has gone, so it includes what closing it did; a change from here on
    // would come from the late release.
    const auto serial = p.progression().audition.version.load();
    // The release the page asked for comes due with the page gone, and must touch nothing.
    bool due = false;
    // The wait has to keep the message loop running, since timers fire from it; a plain sleep
    // would hold back the late release too.
    juce::Timer::callAfterDelay (900, [&due] { due = true; });
    ASSERT_TRUE (qtest::pumpUntil ([&due] { return due; }, 30000));
    EXPECT_EQ (p.progression().audition.version.load(), serial);
    const auto out = chordstest::render (p, 1.5);
    EXPECT_TRUE (p.progression().soundingNotes().empty());
    // Starting 12000 samples before the end leaves the earlier part of the 1.5 seconds for the
    // chord to fade out.
    EXPECT_LT (qtest::rms (out, (int) out.size() - 12000), 1e-4);
}
} // namespace qv::sampler

namespace qv::sampler
{
// Runs the import three times: with no file there, with one progression in it, and again with
// nothing new, then compares the source file's text with what it was before.
TEST (TembrixChordsLibrary, OvlandersProgressionsComeInOnceAndTheirFileIsOnlyRead)
{
    edtest::Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    page.libraryTab().bringInOvlanderProgressions();
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "no Ovlander progressions on this computer");
    // The group is switched even though nothing was found.
    EXPECT_EQ (page.libraryTab().selectedGroup, "yours");

    chords::prog::UserProgressions theirs;
    // The path is made from the test's own folder, where the page's import then finds the file.
    theirs.file = chords::prog::ovlanderProgressionsFile (own.folder.dir);
    theirs.userProgressions = { { "Yours", "From there", { { { 0, 3, 7 }, 4.0 } }, {}, {}, {} } };
    // save gives back its problem as text, so an empty one means the file was written.
    ASSERT_TRUE (theirs.save().isEmpty());
    const auto before = theirs.file.loadFileAsString();

    page.libraryTab().bringInOvlanderProgressions();
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "1 of yours from Ovlander, in yours");
    ASSERT_EQ (page.libraryTab().shownProgressions.size(), 1u);
    EXPECT_EQ (page.libraryTab().shownProgressions[0].name, "From there");
    // The progression is recognised from the time before, so no second copy is made.
    page.libraryTab().bringInOvlanderProgressions();
    EXPECT_EQ (own.statuses[own.statuses.size() - 1], "you have them all already");
    EXPECT_EQ (theirs.file.loadFileAsString(), before);
}
} // namespace qv::sampler

namespace qv::sampler
{
TEST (TembrixChordsLibrary, DragMidiWritesTheProgressionUnderItsNameInTheKey)
{
    edtest::Rig rig;
    chordstest::OwnPage own (*rig.processor);
    auto& page = own.page;
    // Index 2 is D, two semitones above C, so the notes in the file are two higher than the steps.
    page.setParameterIndex ("chordkey", 2);
    page.setParameterIndex ("progbass", 0);
    page.setParameterIndex ("progfeel", 0);
    page.progressionTab().pickProgression (
        { "Yours", "Verse/Chorus", { { { 0, 4, 7 }, 4.0 }, { { 5, 9, 12 }, 4.0 } }, {}, {}, {} });
    // Called directly, with no mouse drag: it writes the file and returns its path.
    const juce::File file (page.progressionTab().dragMidiButton.dragFile());
    // A slash would split the name into a folder and a file, so it is written as " over ".
    EXPECT_EQ (file.getFileName(), "Verse over Chorus.mid");
    EXPECT_EQ (file.getParentDirectory(), own.folder / "drags");
    juce::MidiFile midi;
    juce::String problem;
    ASSERT_TRUE (chords::prog::readMidiFile (file, midi, problem)) << problem;
    // Octaves are folded away, so just the pitch classes count. 0 4 7 in D gives 2 6 9, and 5 9 12
    // gives 7 11 2; the D is shared, which leaves five.
    std::set<int> pcs;
    for (int t = 0; t < midi.getNumTracks(); ++t)
        for (const auto* e : *midi.getTrack (t))
            if (e->message.isNoteOn())
                pcs.insert (e->message.getNoteNumber() % 12);
    EXPECT_EQ (pcs, (std::set<int> { 2, 6, 9, 7, 11 })) << "D and G, in D";
}
} // namespace qv::sampler
