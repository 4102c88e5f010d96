// Chord names from played notes, note spelling in a key, and chord roots read back from names.

#include "chords/Naming.h"

#include <gtest/gtest.h>

using namespace qv::chords;

namespace
{
// Note names with octave numbers, 60 = C4, for readable cases.
int n (const char* name)
{
    const juce::String s (name);
    const int octaveAt = s.indexOfAnyOf ("-0123456789");
    return pitchClassOfName (s.substring (0, octaveAt)) + 12 * (s.substring (octaveAt).getIntValue() + 1);
}

std::vector<int> notes (std::initializer_list<const char*> names)
{
    std::vector<int> v;
    for (const auto* name : names)
        v.push_back (n (name));
    return v;
}
} // namespace

TEST (ChordNaming, BestChordNameScoresRowsAndBass)
{
    const struct
    {
        std::vector<int> pcs;
        int bass;
        const char* name;
    } cases[] = {
        { { 0, 4, 7 }, 0, "C" },         // complete, on its bass: 4 + 3 - 1
        { { 0, 4, 11 }, 0, "Cmaj7" },    // fifth left out
        { { 4, 0, 7 }, 4, "C/E" },       // only C fits
        { { 0, 7 }, 0, "C5" },
        { { 0, 4 }, 0, "" },             // a third alone fits nothing
        { { 0, 4, 8 }, 0, "Caug" },
        { { 9, 0, 4, 7 }, 9, "Am7" },    // A minor seven beats C6 over A by the bass bonus
        { { 0, 4, 7, 9 }, 0, "C6" },
        { { 7, 11, 2, 5 }, 11, "G7/B" },
        { { 10, 2, 5 }, -1, "Bb/B" },    // no bass: every name ends "/B"
        { { 0, 3 }, 0, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (bestChordName (c.pcs, c.bass), c.name);
    }
}

TEST (ChordNaming, PlayedNotesGetInversionAndSlashNames)
{
    const struct
    {
        std::vector<int> played;
        const char* name;
    } cases[] = {
        { notes ({ "C3", "E3", "G3", "C4" }), "C" },
        { notes ({ "E3", "C4", "G4" }), "C/E" },
        { notes ({ "C3", "E3" }), "C E" },                    // two notes are named as notes
        { notes ({ "C3", "G3" }), "C5" },                     // a fifth is a power chord
        { notes ({ "C3", "D3", "F3", "Bb3" }), "Bb/C" },      // the bass retry finds the simpler chord
        { notes ({ "C3", "D3", "F3", "Bb3", "C4" }), "Bbadd9/C" }, // a doubled bass keeps the first name
        { notes ({ "C3", "Db3", "Eb3", "Gb3" }), "Ebm7/C" },  // nothing fits: the upper notes over the bass
        { notes ({ "C3", "E3", "G3", "A3", "D4" }), "C6/9" }, // its "/" is no bass
        { notes ({ "Eb3" }), "Eb" },
        { notes ({ "Eb2", "Eb3", "Eb5" }), "Eb" },            // flat names, never D#
        { notes ({ "G4", "C4", "E4" }), "C" },                // any order
        { notes ({ "C4", "C4", "E4", "G4", "G4" }), "C" },    // repeats allowed
        { notes ({ "B2", "D3", "F3", "Ab3" }), "Bdim7" },
        { notes ({ "C3", "Db3", "D3" }), "C Db D" },          // no chord in the upper notes either
        { {}, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (nameNotes (c.played), c.name);
    }
}

TEST (ChordNaming, MatchNotesGivesTheSameAnswerWithoutStrings)
{
    const auto m = matchNotes (notes ({ "C3", "D3", "F3", "Bb3" }).data(), 4);
    EXPECT_EQ (m.kind, NotesMatch::chord);
    EXPECT_EQ (m.match.root, 10);
    EXPECT_STREQ (m.match.suffix(), "");
    EXPECT_EQ (m.match.bass, 0);
    EXPECT_EQ (m.count, 4);
    EXPECT_EQ (m.pitchClasses[0], 0);
    EXPECT_EQ (m.pitchClasses[3], 10);
    EXPECT_EQ (m.match.textLength(), 4); // "Bb/C"

    const int negative[] = { -1, 3, 6 }; // classes of notes below 0 count from 11
    EXPECT_EQ (notesMatchText (matchNotes (negative, 3)), "B");
    EXPECT_EQ (matchNotes (negative, 0).kind, NotesMatch::empty);
}

TEST (ChordNaming, PitchClassOfName)
{
    const struct
    {
        const char* name;
        int pc;
    } cases[] = {
        { "C", 0 },  { "Db", 1 }, { "C#m7", 1 }, { "D", 2 }, { "Ebm7/C", 3 }, { "F#", 6 }, { "Gb", 6 },
        { "Bb/D", 10 }, { "B", 11 }, { "A#", 10 }, { "G7", 7 }, { "", -1 },    { "Cb", -1 },  { "Fb", -1 },
        { "E#", -1 }, { "B#", -1 }, { "c", -1 },  { "x", -1 },  { "C E", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pitchClassOfName (c.name), c.pc) << c.name;
}

TEST (ChordNaming, SpellingForAKey)
{
    EXPECT_EQ (spellForKey ("Bb/D", 7), "A#/D");
    EXPECT_EQ (spellForKey ("Ebm7b5", 2), "D#m7b5");
    EXPECT_EQ (spellForKey ("Db Gb Ab", 11), "C# F# G#");
    EXPECT_EQ (spellForKey ("Bb/D", -5), "A#/D"); // any integer: -5 is G
    EXPECT_EQ (spellForKey ("A#", 5), "A#");      // flat keys leave the name alone
    EXPECT_EQ (spellForKey ("Db", 0), "Db");

    const struct
    {
        const char* chord;
        int key, scale;
        const char* spelled;
    } cases[] = {
        { "A#m", 5, 0, "Bbm" },       // F major: the fourth step is a B
        { "Gb", 2, 0, "F#" },         // D major
        { "F#", 3, 1, "Gb" },         // Eb minor: the third step takes G
        { "Db", 0, 0, "Db" },         // outside C major: spellForKey
        { "F", 2, 0, "F" },           // outside D major, nothing to respell
        { "A#/D", 5, 0, "Bb/D" },
        { "Db/Ab", 9, 0, "C#/G#" },   // A major: root by its letter, bass by the key
        { "Am", 6, 1, "Am" },         // Gb minor would need B double flat: fall back
        { "Cbm", 0, 0, "Cbm" },       // an unreadable root passes through
        { "B", 6, 0, "Cb" },          // Gb major's fourth step
        { "D", 3, 3, "D" },           // Eb harmonic minor's raised seventh
    };
    for (const auto& c : cases)
        EXPECT_EQ (spellChordInKey (c.chord, c.key, c.scale), c.spelled) << c.chord << " in " << c.key;
}
