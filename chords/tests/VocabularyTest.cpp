// The chord vocabulary: the choice tables, one played key turned into chord notes in each mode,
// and the naming and suffix tables.

#include "chords/Vocabulary.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace qv::chords;

namespace
{
std::vector<int> modeNotes (int mode, int type, int key, int scale, int size, int note)
{
    NoteList out;
    out.add (999); // must be emptied first
    chordForMode (mode, type, key, scale, size, note, out);
    return { out.begin(), out.end() };
}

enum
{
    major = 0,
    minor = 1,
    pentaMajor = 9,
    pentaMinor = 10,
    blues = 11
};
enum
{
    triad = 0,
    seventh = 1,
    ninth = 2,
    eleventh = 3
};
} // namespace

TEST (ChordVocabulary, ChordTypesInChoiceOrder)
{
    const struct
    {
        const char* text;
        std::vector<int> intervals;
    } expected[] = {
        { "Major", { 0, 4, 7 } },           { "Minor", { 0, 3, 7 } },
        { "Major 7", { 0, 4, 7, 11 } },     { "Minor 7", { 0, 3, 7, 10 } },
        { "7", { 0, 4, 7, 10 } },           { "Major 9", { 0, 4, 7, 11, 14 } },
        { "Minor 9", { 0, 3, 7, 10, 14 } }, { "9", { 0, 4, 7, 10, 14 } },
        { "Minor 11", { 0, 3, 7, 10, 14, 17 } }, { "9sus4", { 0, 7, 10, 14, 17 } },
        { "13", { 0, 4, 10, 14, 21 } },     { "6/9", { 0, 4, 7, 9, 14 } },
        { "Sus 2", { 0, 2, 7 } },           { "Sus 4", { 0, 5, 7 } },
    };
    ASSERT_EQ (chordTypeNames().size(), 14);
    for (int i = 0; i < 14; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (chordTypeNames()[i], expected[i].text);
        EXPECT_EQ (chordTypeIntervals (i), expected[i].intervals);
        // One Chord plays exactly those intervals on the key.
        std::vector<int> played;
        for (const int iv : expected[i].intervals)
            played.push_back (48 + iv);
        EXPECT_EQ (modeNotes (modeOneChord, i, 0, 0, 0, 48), played);
    }
    // Out-of-range types clamp to the ends.
    EXPECT_EQ (chordTypeIntervals (-1), expected[0].intervals);
    EXPECT_EQ (chordTypeIntervals (14), expected[13].intervals);
    EXPECT_EQ (modeNotes (modeOneChord, -1, 0, 0, 0, 60), (std::vector<int> { 60, 64, 67 }));
    EXPECT_EQ (modeNotes (modeOneChord, 99, 0, 0, 0, 60), (std::vector<int> { 60, 65, 67 }));
}

TEST (ChordVocabulary, ScalesInChoiceOrder)
{
    const struct
    {
        const char* name;
        std::vector<int> offsets;
        int chordScale;
    } expected[] = {
        { "Major", { 0, 2, 4, 5, 7, 9, 11 }, 0 },          { "Minor", { 0, 2, 3, 5, 7, 8, 10 }, 1 },
        { "Dorian", { 0, 2, 3, 5, 7, 9, 10 }, 2 },         { "Harmonic Minor", { 0, 2, 3, 5, 7, 8, 11 }, 3 },
        { "Melodic Minor", { 0, 2, 3, 5, 7, 9, 11 }, 4 },  { "Phrygian", { 0, 1, 3, 5, 7, 8, 10 }, 5 },
        { "Lydian", { 0, 2, 4, 6, 7, 9, 11 }, 6 },         { "Mixolydian", { 0, 2, 4, 5, 7, 9, 10 }, 7 },
        { "Locrian", { 0, 1, 3, 5, 6, 8, 10 }, 8 },        { "Pentatonic Major", { 0, 2, 4, 7, 9 }, 0 },
        { "Pentatonic Minor", { 0, 3, 5, 7, 10 }, 1 },     { "Blues", { 0, 3, 5, 6, 7, 10 }, 1 },
    };
    ASSERT_EQ (scaleNames().size(), 12);
    for (int i = 0; i < 12; ++i)
    {
        SCOPED_TRACE (i);
        const auto& s = scaleAt (i);
        EXPECT_EQ (scaleNames()[i], expected[i].name);
        EXPECT_STREQ (s.name, expected[i].name);
        ASSERT_EQ (s.count, (int) expected[i].offsets.size());
        EXPECT_EQ (std::vector<int> (s.offsets, s.offsets + s.count), expected[i].offsets);
        for (int k = s.count; k < 7; ++k)
            EXPECT_EQ (s.offsets[k], 0);
        EXPECT_EQ (s.chordScale, expected[i].chordScale);
        EXPECT_EQ (chordScaleNotes (i), scaleAt (expected[i].chordScale).offsets);
    }
    EXPECT_STREQ (scaleAt (-1).name, "Major");
    EXPECT_STREQ (scaleAt (12).name, "Blues");
    EXPECT_EQ (chordSizeNames(), (juce::StringArray { "Triad", "7th", "9th", "11th" }));
}

TEST (ChordVocabulary, KeyChordsStackThirdsInTheScale)
{
    const struct
    {
        int key, scale, size, note;
        std::vector<int> notes;
    } cases[] = {
        { 0, major, triad, 67, { 67, 71, 74 } },                // G in C
        { 0, major, ninth, 64, { 64, 67, 71, 74 } },            // E: minor ninth, so a seventh chord
        { 0, major, ninth, 71, { 71, 74, 77, 81 } },            // B: minor ninth too
        { 0, major, eleventh, 64, { 64, 67, 71, 74 } },         // the minor-ninth rule comes first
        { 0, major, eleventh, 60, { 60, 67, 71, 74, 77 } },     // major third under the eleventh goes
        { 0, major, seventh, 62, { 62, 65, 69, 72 } },          // Dm7
        { 0, major, 7, 62, { 62, 65, 69, 72, 76, 79 } },        // sizes above 3 are 6 tones
        { 0, major, -4, 62, { 62, 65, 69 } },                   // negative: a triad
        { 0, major, triad, 61, { 60, 64, 67 } },                // outside the scale: the step below
        { 2, major, triad, 62 + 12, { 74, 78, 81 } },           // D major on its tonic
        { 9, minor, triad, 64, { 64, 67, 71 } },                // Em in A minor
        { 0, pentaMajor, triad, 65, { 65, 69, 72 } },           // pentatonics use the full scale's chords
        { 11, minor, triad, 0, { 2, 6 } },                      // a root below 0 is dropped alone
        { 0, major, triad, 127, { 127 } },                      // tones past 127 are dropped
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "key " << c.key << " scale " << c.scale << " size " << c.size << " note " << c.note);
        EXPECT_EQ (keyChordNotes (c.key, c.scale, c.size, c.note), c.notes);
        EXPECT_EQ (modeNotes (modeKeyChords, 5, c.key, c.scale, c.size, c.note), c.notes);
    }

    for (int note = 30; note < 90; ++note)
        for (int size = 0; size < 4; ++size)
        {
            SCOPED_TRACE (note);
            const auto inMinor = keyChordNotes (7, minor, size, note);
            EXPECT_EQ (keyChordNotes (7, blues, size, note), inMinor);
            EXPECT_EQ (keyChordNotes (7, pentaMinor, size, note), inMinor);
        }
    EXPECT_EQ (keyChordNotes (0, -1, triad, 67), keyChordNotes (0, major, triad, 67));
    EXPECT_EQ (keyChordNotes (0, 12, triad, 67), keyChordNotes (0, blues, triad, 67));
}

TEST (ChordVocabulary, StayInKeyMovesToTheNearestScaleNoteTiesGoingDown)
{
    const struct
    {
        int key, scale, note, expected;
    } cases[] = {
        { 0, major, 63, 62 },       // D# between D and E
        { 0, major, 66, 65 },       // F# between F and G
        { 0, major, 64, 64 },       // in the scale: unchanged
        { 0, pentaMajor, 65, 64 },  // F: E one away, G two
        { 0, pentaMajor, 71, 72 },  // B: up to the next C
        { 0, blues, 61, 60 },
        { 7, major, 73, 72 },       // C# in G major: C and D equally near
        { 2, pentaMinor, 63, 62 },  // D minor pentatonic: Eb between D and F
        { 0, major, 0, 0 },
        { 0, pentaMajor, 127, 127 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EXPECT_EQ (modeNotes (modeStayInKey, 0, c.key, c.scale, 0, c.note), std::vector<int> { c.expected });
    }
    // A move past 127 drops the note instead of clamping it: G in Db pentatonic goes up to Ab.
    EXPECT_TRUE (modeNotes (modeStayInKey, 0, 1, pentaMajor, 0, 127).empty());
    EXPECT_EQ (modeNotes (modeStayInKey, 0, 1, pentaMajor, 0, 115), std::vector<int> { 116 });
}

TEST (ChordVocabulary, OtherModesPassTheKeyAndDropOutOfRangeNotes)
{
    for (const int mode : { (int) modeOff, (int) modeProgression, 7, -3 })
        EXPECT_EQ (modeNotes (mode, 3, 5, 2, 3, 61), std::vector<int> { 61 }) << mode;
    // One Chord near the top loses only the tones past 127.
    EXPECT_EQ (modeNotes (modeOneChord, 5, 0, 0, 0, 120), (std::vector<int> { 120, 124, 127 }));
    EXPECT_TRUE (modeNotes (modeOff, 0, 0, 0, 0, 128).empty());
}

TEST (ChordVocabulary, NamingAndSuffixTables)
{
    const auto& rows = chordTypeTable();
    ASSERT_EQ (rows.size(), 42u);
    for (size_t i = 0; i < rows.size(); ++i)
    {
        SCOPED_TRACE (i);
        ASSERT_GE (rows[i].count, 2);
        EXPECT_EQ (rows[i].intervals[0], 0);
        unsigned mask = 0;
        for (int k = 0; k < rows[i].count; ++k)
        {
            if (k > 0)
            {
                EXPECT_LT (rows[i].intervals[k - 1], rows[i].intervals[k]);
            }
            EXPECT_LT (rows[i].intervals[k], 12);
            mask |= 1u << rows[i].intervals[k];
        }
        EXPECT_EQ (mask, rows[i].mask);
    }
    EXPECT_STREQ (rows[0].suffix, "");
    EXPECT_STREQ (rows[6].suffix, "5");
    EXPECT_EQ (rows[6].count, 2);
    EXPECT_STREQ (rows[29].suffix, "13");
    EXPECT_EQ (rows[29].count, 6);
    EXPECT_STREQ (rows[33].suffix, "13");
    EXPECT_EQ (rows[33].mask, (1u << 0) | (1u << 4) | (1u << 7) | (1u << 9) | (1u << 10));
    EXPECT_STREQ (rows[41].suffix, "m11b5");
    EXPECT_EQ (rows[41].mask, (1u << 0) | (1u << 3) | (1u << 5) | (1u << 6) | (1u << 10));

    const auto& shown = suffixDisplayTable();
    ASSERT_EQ (shown.size(), 20u);
    EXPECT_STREQ (shown[0].first, "M");
    EXPECT_STREQ (shown[0].second, "");
    EXPECT_STREQ (shown[3].first, "M7");
    EXPECT_STREQ (shown[3].second, "maj7");
    EXPECT_STREQ (shown[6].first, "69");
    EXPECT_STREQ (shown[6].second, "6/9");
    EXPECT_STREQ (shown[13].second, "maj13");
    EXPECT_STREQ (shown[19].first, "dim7");
}
