// Notes brought into the stored range -24..36 keep their pitch class: the text read back and the
// MIDI import move a note that lies outside by whole octaves, dropping only what the move doubles.
// The import is driven with files of the shape chord packs write (testing/ChordPacks.h), whose
// bass one to three octaves under the voicing takes the top notes past the range.

#include "chords/Progression.h"
#include "chords/player/MidiFiles.h"
#include "testing/ChordPacks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace qv::chords;
namespace packs = qv::qtest::chordpacks;

namespace
{
juce::String text (const std::vector<int>& notes)
{
    juce::StringArray parts;
    for (const int n : notes)
        parts.add (juce::String (n));
    return parts.joinIntoString (",");
}
} // namespace

TEST (StoredRange, NotesReadBackFromTextComeInByOctavesAndWhatTheMoveDoublesIsDropped)
{
    const struct
    {
        const char* what;
        const char* text;
        std::vector<int> notes;
    } cases[] = {
        { "inside: as written", "4:-24,0,4,7,36", { -24, 0, 4, 7, 36 } },
        { "a seventh past the top", "4:5,24,29,33,40", { 5, 24, 29, 33, 28 } },
        { "just past either edge", "4:37,-25", { 25, -13 } },
        { "many octaves out", "4:0,100,-100", { 0, 28, -16 } },
        { "onto a note after it", "4:48,0,36", { 0, 36 } },
        { "onto a note before it", "4:0,36,60", { 0, 36 } },
        { "two moved onto one", "4:0,40,52,64", { 0, 28 } },
        { "a double as written stays", "4:0,0,7,7", { 0, 0, 7, 7 } },
        { "a lone note is never dropped", "4:61", { 25 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::String problem;
        const auto steps = prog::stepsFromText (c.text, problem);
        ASSERT_EQ (steps.size(), 1u);
        EXPECT_EQ (steps[0].notes, c.notes);
        EXPECT_TRUE (problem.isEmpty()) << problem;
        // What is read writes back as it reads.
        EXPECT_EQ (prog::stepsFromText (prog::stepsToText (steps)), steps);
    }
}

TEST (ChordPackImport, EveryChordOfEveryPackFileComesInWithItsOwnPitchClasses)
{
    // Every key, major and minor, every family, the bass one to three octaves down, every rhythm,
    // the root doubled on top or not.
    std::vector<int> keys;
    for (int k = 0; k < 12; ++k)
        keys.push_back (k);
    const std::vector<packs::Family> families (std::begin (packs::allFamilies), std::end (packs::allFamilies));
    const auto files = packs::packFiles (keys, families, { 1, 2, 3 }, packs::rhythms(), { false, true });
    const std::map<juce::String, std::vector<double>> lengthsOf {
        { "held", { 4, 4, 4, 4 } },     { "pulsed", { 4, 4, 4, 4 } },     { "stabbed", { 4, 4, 4, 4 } },
        { "strummed", { 4, 4, 4, 4 } }, { "pushed", { 3.5, 4, 4, 4.5 } },
    };

    int chordsSeen = 0;
    struct Tally
    {
        const char* keyRoot;
        int changed = 0, filesChanged = 0;
        juce::StringArray examples;
    } tallies[] = { { "the key at C" }, { "the file's own key" } };
    for (const auto& file : files)
    {
        chordsSeen += (int) file.chords.size();
        for (int t = 0; t < 2; ++t)
        {
            const int keyRoot = t == 0 ? 0 : file.key;
            auto& tally = tallies[t];
            int found = 0;
            const auto steps = prog::stepsFromMidiFile (file.midi, keyRoot, &found);
            const int changed = packs::changedChords (file, packs::notesOfSteps (steps), keyRoot);
            tally.changed += changed;
            tally.filesChanged += changed > 0 ? 1 : 0;
            for (size_t i = 0; i < file.chords.size() && i < steps.size() && tally.examples.size() < 3; ++i)
                if (packs::pitchClasses (steps[i].notes, keyRoot) != packs::pitchClasses (file.chords[i]))
                {
                    tally.examples.add (file.name + ", chord " + juce::String ((int) i + 1) + ": " + text (file.chords[i])
                                        + " came in as " + text (steps[i].notes));
                    break;
                }

            SCOPED_TRACE ((file.name + ", " + tally.keyRoot).toStdString());
            EXPECT_EQ (found, 4);
            ASSERT_EQ (steps.size(), 4u);
            std::vector<double> lengths;
            for (size_t i = 0; i < steps.size(); ++i)
            {
                const auto& notes = steps[i].notes;
                lengths.push_back (steps[i].length);
                ASSERT_FALSE (notes.empty());
                EXPECT_TRUE (std::is_sorted (notes.begin(), notes.end()));
                EXPECT_EQ (std::adjacent_find (notes.begin(), notes.end()), notes.end()) << "a doubled note: " << text (notes);
                EXPECT_GE (notes.front(), prog::lowestStoredNote);
                EXPECT_LE (notes.back(), prog::highestStoredNote);
                // The bass stays under the chord, so the chord keeps its inversion and name.
                EXPECT_EQ (((notes.front() + keyRoot) % 12 + 12) % 12, file.chords[i].front() % 12) << text (notes);
            }
            // The first chord from the tonic's octave, and what the import does besides unchanged.
            EXPECT_GE (steps[0].notes.front(), -5);
            EXPECT_LE (steps[0].notes.front(), 6);
            EXPECT_EQ (lengths, lengthsOf.at (file.rhythm));
            EXPECT_EQ (prog::stepsFromText (prog::stepsToText (steps)), steps) << "the stored text reads back the import";
        }
    }

    std::printf ("chord pack files: %d files, %d chords\n", (int) files.size(), chordsSeen);
    for (const auto& tally : tallies)
    {
        std::printf ("  imported with %s: %d chords changed, in %d files\n", tally.keyRoot, tally.changed, tally.filesChanged);
        for (const auto& e : tally.examples)
            std::printf ("    e.g. %s\n", e.toRawUTF8());
    }
    for (const auto& tally : tallies)
        EXPECT_EQ (tally.changed, 0) << tally.keyRoot;
}
