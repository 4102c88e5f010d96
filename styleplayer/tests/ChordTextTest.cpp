// The chord readout's texts: the key line with and without a transposition, the chord-mode line
// for every mode, and chord names spelled for the sounding key.

#include "styleplayer/editor/ChordText.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
TEST (OvlanderChordText, KeyAndModeLines)
{
    EXPECT_EQ (text::keyText (0, 0, 2), "D MAJOR (PLAY C)");
    EXPECT_EQ (text::keyText (9, 1, 0), "A MINOR");
    EXPECT_EQ (text::keyText (1, 0, -3), "BB MAJOR (PLAY DB)") << "a negative sum still names a note";

    struct Case
    {
        int mode, type, key, scale, shift;
        const char* expected;
    };
    const Case cases[] = {
        { 0, 0, 0, 0, 0, "" },
        { 0, 0, 0, 0, 1, "TRANSPOSED UP 1 SEMITONE" },
        { 0, 0, 0, 0, -5, "TRANSPOSED DOWN 5 SEMITONES" },
        { 2, 0, 0, 0, 2, "KEY CHORDS: D MAJOR (PLAY C)" },
        { 3, 0, 7, 1, 0, "STAY IN KEY: G MINOR" },
        { 4, 0, 5, 0, 2, "PROGRESSION: FOUR CHORD LIFT IN G" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (text::chordModeStatus (c.mode, c.type, c.key, c.scale, c.shift, "Four Chord Lift"), c.expected)
            << c.mode << " " << c.shift;
    EXPECT_TRUE (text::chordModeStatus (1, 0, 0, 0, 0, {}).startsWith ("ONE KEY: "));

    EXPECT_EQ (text::transposeSemitones (14.0f), 2);
    EXPECT_EQ (text::transposeSemitones (40.0f), 12);
    EXPECT_EQ (text::transposeSemitones (-3.0f), -12);
}

TEST (OvlanderChordText, NamesAreSpelledForTheKeyOnlyWithKeyChords)
{
    // In D the flats of the chord names become sharps, with chords of the key on; off, never.
    EXPECT_EQ (text::spellChordForKey ("Gbm", 2, 2), "F#m");
    EXPECT_EQ (text::spellChordForKey ("Gbm", 4, 2), "F#m");
    EXPECT_EQ (text::spellChordForKey ("Gbm", 1, 2), "Gbm");
    EXPECT_EQ (text::spellChordForKey ("Gbm", 0, 2), "Gbm");
    EXPECT_EQ (text::spellChordForKey ("Gbm", 2, -1), "Gbm") << "no key below 0";
    EXPECT_EQ (text::flatName (-1), "B");
    EXPECT_EQ (text::flatName (6), "Gb");
}
} // namespace qv::styleplayer
