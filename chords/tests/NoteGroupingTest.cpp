// Played notes and MIDI files turned back into progression steps: chords grouped by their start,
// repeats merged, lengths in eighths of a beat filling the last bar, and a file's notes moved to
// start at beat 0 and into the octave of the tonic, chords the move makes equal merged as repeats,
// so that the progression's own MIDI file reads back as the same steps.

#include "chords/player/MidiFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <map>
#include <memory>

using namespace qv::chords;

namespace
{
prog::TimedNote note (double start, double end, int n)
{
    return { start, end, n, 100 };
}

std::vector<double> lengths (const std::vector<prog::Step>& steps)
{
    std::vector<double> out;
    for (const auto& s : steps)
        out.push_back (s.length);
    return out;
}

/** A one-track file at the given resolution; chords are {start beat, length, notes, channel}. */
struct Chord
{
    double start, length;
    std::vector<int> notes;
    int channel = 1;
};

juce::MidiFile fileOf (const std::vector<Chord>& chords, int ppq = 480)
{
    juce::MidiMessageSequence seq;
    for (const auto& c : chords)
        for (int n : c.notes)
        {
            seq.addEvent (juce::MidiMessage::noteOn (c.channel, n, (juce::uint8) 90), c.start * ppq);
            seq.addEvent (juce::MidiMessage::noteOff (c.channel, n), (c.start + c.length) * ppq);
        }
    seq.updateMatchedPairs();
    juce::MidiFile f;
    f.setTicksPerQuarterNote (ppq);
    f.addTrack (seq);
    return f;
}
} // namespace

TEST (NoteGrouping, NotesWithinAFifthOfABeatOfAChordsStartJoinIt)
{
    // 0.0 and 0.1 form one chord; 0.25 is more than 0.2 after 0.0 and opens the next.
    int count = -1;
    const auto steps = prog::groupTimedNotes ({ note (0.25, 4.0, 67), note (0.1, 0.25, 64), note (0.0, 0.25, 60) }, 0, &count);
    EXPECT_EQ (count, 2);
    ASSERT_EQ (steps.size(), 2u);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 4 }));
    EXPECT_EQ (steps[1].notes, (std::vector<int> { 7 }));
    EXPECT_EQ (lengths (steps), (std::vector<double> { 0.25, 3.75 }));

    // Measured from the chord's first note, not from the note before: a run of notes 0.15 apart
    // still breaks after 0.2 beats.
    for (auto [second, groups] : std::initializer_list<std::pair<double, int>> { { 0.15, 1 }, { 0.2, 1 }, { 0.21, 2 } })
    {
        prog::groupTimedNotes ({ note (0.0, 4.0, 60), note (second, 4.0, 64) }, 0, &count);
        EXPECT_EQ (count, groups) << second;
    }
    prog::groupTimedNotes ({ note (0.0, 4.0, 60), note (0.15, 4.0, 64), note (0.3, 4.0, 67) }, 0, &count);
    EXPECT_EQ (count, 2);
}

TEST (NoteGrouping, StepNotesAreOffsetsFromTheKeyAroundMiddleC)
{
    // In D (key 2): D4 F#4 A4 is 0 4 7, A3 C#4 E4 is -5 -1 2; repeats of a note within a chord count once.
    const auto steps = prog::groupTimedNotes ({ note (0, 4, 62), note (0, 4, 66), note (0.05, 4, 69), note (0.1, 4, 62),
                                                note (4, 8, 57), note (4, 8, 61), note (4, 8, 64) },
                                              2);
    ASSERT_EQ (steps.size(), 2u);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (steps[1].notes, (std::vector<int> { -5, -1, 2 }));
}

TEST (NoteGrouping, ARepeatedChordLengthensTheOneBeforeIt)
{
    int count = 0;
    const auto steps = prog::groupTimedNotes ({ note (0, 1.9, 60), note (0, 1.9, 64), note (2, 3.9, 64), note (2, 3.9, 60),
                                                note (4, 8, 65), note (4, 8, 69) },
                                              0, &count);
    EXPECT_EQ (count, 2);
    EXPECT_EQ (lengths (steps), (std::vector<double> { 4.0, 4.0 }));
}

TEST (NoteGrouping, TheLastStepFillsItsBar)
{
    const struct
    {
        double lastEnd;
        std::vector<double> expected;
    } cases[] = {
        { 3.0, { 2.0, 2.0 } },   // 3 beats: the last step gains 1
        { 4.2, { 2.0, 2.25 } },  // 4.2 rounds to 4.25 in eighths, within 0.3 of the bar: kept
        { 4.4, { 2.0, 6.0 } },   // 4.375: a second bar is begun, so it is filled
        { 2.04, { 2.0, 2.0 } },  // a last chord shorter than an eighth is stretched over the bar
    };
    for (const auto& c : cases)
    {
        const auto steps = prog::groupTimedNotes ({ note (0, 2, 60), note (2, c.lastEnd, 62) }, 0);
        EXPECT_EQ (lengths (steps), c.expected) << c.lastEnd;
    }
}

TEST (NoteGrouping, LengthsStayWithinAnEighthAndEightBarsAndStepsStopAt64)
{
    const auto longOne = prog::groupTimedNotes ({ note (0, 0.01, 60), note (0.05, 80, 60), note (80, 84, 62) }, 0);
    EXPECT_EQ (lengths (longOne), (std::vector<double> { 32.0, 4.0 }));

    std::vector<prog::TimedNote> many;
    for (int i = 0; i < 70; ++i)
        many.push_back (note (i, i + 1, 48 + i % 2 * 7 + (i / 2) % 5));
    int count = 0;
    const auto steps = prog::groupTimedNotes (many, 0, &count);
    EXPECT_EQ (count, 70);
    EXPECT_EQ (steps.size(), 64u);
    EXPECT_TRUE (prog::groupTimedNotes ({}, 0, &count).empty());
    EXPECT_EQ (count, 0);
}

TEST (StepsFromMidiFile, ChordsStartAtBeatZeroInTheTonicsOctave)
{
    // A file that starts a bar late, with its first chord from C3 (48): the steps begin at once and
    // the first chord sits from 0.
    int count = 0;
    const auto steps = prog::stepsFromMidiFile (fileOf ({ { 4, 4, { 48, 52, 55 } }, { 8, 4, { 45, 48, 52 } } }), &count);
    EXPECT_EQ (count, 2);
    ASSERT_EQ (steps.size(), 2u);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (steps[1].notes, (std::vector<int> { -3, 0, 4 }));
    EXPECT_EQ (lengths (steps), (std::vector<double> { 4.0, 4.0 }));

    // The first chord's lowest note moves by octaves into -5..6 around the tonic.
    for (auto [lowest, offset] : std::initializer_list<std::pair<int, int>> { { 71, -1 }, { 66, 6 }, { 67, -5 }, { 30, 6 }, { 84, 0 } })
    {
        const auto one = prog::stepsFromMidiFile (fileOf ({ { 0, 4, { lowest, lowest + 4 } } }));
        ASSERT_EQ (one.size(), 1u);
        EXPECT_EQ (one[0].notes, (std::vector<int> { offset, offset + 4 })) << lowest;
    }
    // Later notes that the move takes past the stored range come back in by octaves, ascending.
    const auto wide = prog::stepsFromMidiFile (fileOf ({ { 0, 4, { 60 } }, { 4, 4, { 23, 110 } } }));
    ASSERT_EQ (wide.size(), 2u);
    EXPECT_EQ (wide[1].notes, (std::vector<int> { -13, 26 }));
}

TEST (StepsFromMidiFile, DrumsAndEmptyFilesGiveNoSteps)
{
    int count = 7;
    EXPECT_TRUE (prog::stepsFromMidiFile (juce::MidiFile(), &count).empty());
    EXPECT_EQ (count, 0);
    count = 7;
    EXPECT_TRUE (prog::stepsFromMidiFile (fileOf ({ { 0, 1, { 36, 38, 42 }, 10 } }), &count).empty());
    EXPECT_EQ (count, 0);

    // Drums beside a chord track contribute nothing to the chords.
    const auto steps = prog::stepsFromMidiFile (fileOf ({ { 0, 4, { 60, 64, 67 } }, { 0, 1, { 36, 42 }, 10 }, { 2, 1, { 38 }, 10 } }));
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 4, 7 }));
}

// An import is saved as step text in the library file and the host state: what it keeps must be
// what that text reads back, or the progression changes on its first reload.
TEST (StepsFromMidiFile, WhatAnImportKeepsIsWhatItsStepTextReadsBack)
{
    std::vector<int> forty;
    for (int i = 0; i < 40; ++i)
        forty.push_back (40 + i); // 40 .. 79: the top seven fold onto notes below, 33 stay
    juce::MidiFile noTicks = fileOf ({ { 0, 4, { 60, 64, 67 } }, { 4, 4, { 62, 65, 69 } } });
    noTicks.setSmpteTimeFormat (128, 0);
    const struct
    {
        const char* name;
        juce::MidiFile file;
        size_t steps, firstNotes;
    } cases[] = {
        { "a chord of forty notes", fileOf ({ { 0, 4, forty }, { 4, 4, { 60, 64, 67 } } }), 2, (size_t) prog::maxNotesPerStep },
        { "frame timing with no ticks in a frame", noTicks, 0, 0 },
        { "plain triads", fileOf ({ { 0, 3, { 60, 64, 67 } }, { 3, 1.5, { 57, 60, 64 } } }), 2, 3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto steps = prog::stepsFromMidiFile (c.file, 0, nullptr);
        ASSERT_EQ (steps.size(), c.steps);
        if (! steps.empty())
        {
            EXPECT_EQ (steps[0].notes.size(), c.firstNotes);
        }
        for (const auto& st : steps)
        {
            EXPECT_TRUE (std::isfinite (st.length));
            EXPECT_LE (st.notes.size(), (size_t) prog::maxNotesPerStep);
        }
        const auto text = prog::stepsToText (steps);
        EXPECT_EQ (prog::stepsFromText (text), steps) << text;
        EXPECT_EQ (prog::stepsToText (prog::stepsFromText (text)), text);
    }
}

TEST (StepsFromMidiFile, NotesWithoutAnEndLastABeatAndFrameTimedFilesAreReadInSeconds)
{
    juce::MidiMessageSequence seq;
    for (int n : { 60, 64, 67 })
        seq.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), 0.0);
    for (int n : { 62, 65, 69 })
        seq.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), 960.0);
    juce::MidiFile open;
    open.setTicksPerQuarterNote (480);
    open.addTrack (seq);
    const auto steps = prog::stepsFromMidiFile (open);
    ASSERT_EQ (steps.size(), 2u);
    // 2 beats to the next chord; the last lasts one beat, and the bar is filled.
    EXPECT_EQ (lengths (steps), (std::vector<double> { 2.0, 2.0 }));

    // 25 frames a second, 40 ticks a frame: 1000 ticks a second, read as two beats.
    juce::MidiMessageSequence timed;
    for (int n : { 60, 64, 67 })
    {
        timed.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), 0.0);
        timed.addEvent (juce::MidiMessage::noteOff (1, n), 1000.0);
    }
    for (int n : { 65, 69, 72 })
    {
        timed.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 90), 1000.0);
        timed.addEvent (juce::MidiMessage::noteOff (1, n), 1500.0);
    }
    timed.updateMatchedPairs();
    juce::MidiFile frames;
    frames.setSmpteTimeFormat (25, 40);
    frames.addTrack (timed);
    const auto fromFrames = prog::stepsFromMidiFile (frames);
    ASSERT_EQ (fromFrames.size(), 2u);
    EXPECT_EQ (lengths (fromFrames), (std::vector<double> { 2.0, 2.0 }));
    EXPECT_EQ (fromFrames[1].notes, (std::vector<int> { 5, 9, 12 }));
}

TEST (StepsFromMidiFile, ChordsTheOctaveMoveMakesEqualAreOneStepAndTheProgressionsFileReadsBackTheSame)
{
    // In C with the bass two octaves under the voicing, as chord packs write it: the move brings
    // the bass to 0 and a note it takes past 36 back in by octaves, onto a note the chord before
    // had or onto one of the chord's own (dropped as doubled).
    using Notes = std::vector<int>;
    struct Case
    {
        const char* what;
        std::vector<Chord> chords;
        std::vector<Notes> notes;
        std::vector<double> lengths;
    } cases[] = {
        { "the top voice an octave up", { { 0, 4, { 36, 60, 64, 67 } }, { 4, 4, { 36, 60, 64, 79 } } }, { { 0, 24, 28, 31 } }, { 8 } },
        { "the fifth doubled an octave up", { { 0, 4, { 36, 60, 64, 67 } }, { 4, 4, { 36, 60, 64, 67, 79 } } }, { { 0, 24, 28, 31 } }, { 8 } },
        { "between two others",
          { { 0, 4, { 36, 60, 64, 67 } }, { 4, 4, { 43, 62, 67, 71 } }, { 8, 4, { 43, 62, 67, 83 } }, { 12, 4, { 36, 60, 64, 67 } } },
          { { 0, 24, 28, 31 }, { 7, 26, 31, 35 }, { 0, 24, 28, 31 } },
          { 4, 8, 4 } },
        { "the same pitch classes in another voicing stay two",
          { { 0, 4, { 36, 60, 64, 67 } }, { 4, 4, { 36, 48, 64, 67 } } },
          { { 0, 24, 28, 31 }, { 0, 12, 28, 31 } },
          { 4, 4 } },
    };
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> values;
    for (const char* id : { "chordkey", "progfeel", "progbass" })
        values[id] = std::make_unique<std::atomic<float>> (0.0f);
    values["transpose"] = std::make_unique<std::atomic<float>> (12.0f); // none
    const ProgressionPlayer player ([&] (const juce::String& id) -> std::atomic<float>* {
        const auto it = values.find (id);
        return it == values.end() ? nullptr : it->second.get();
    });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int count = 0;
        const auto steps = prog::stepsFromMidiFile (fileOf (c.chords), &count);
        std::vector<Notes> notes;
        for (const auto& st : steps)
            notes.push_back (st.notes);
        EXPECT_EQ (notes, c.notes);
        EXPECT_EQ (lengths (steps), c.lengths);
        EXPECT_EQ (count, (int) c.notes.size());

        // Written as the progression's MIDI file, through the bytes a host is handed, and read again.
        prog::Progression p;
        p.genre = "Yours";
        p.name = "Pack";
        p.steps = steps;
        juce::MemoryOutputStream out;
        ASSERT_TRUE (prog::progressionToMidiFile (player, p).writeTo (out));
        juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
        juce::MidiFile back;
        ASSERT_TRUE (back.readFrom (in));
        EXPECT_EQ (prog::stepsToText (prog::stepsFromMidiFile (back)), prog::stepsToText (steps));
    }
}
