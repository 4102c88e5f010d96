// The chord-theory helpers of the chord and style player's editor: scale tests, degrees of chord
// names in a key, chords placed in a key's octave, dragged step edges and placed chords made into
// progression steps.

#include "chords/Naming.h"
#include "chords/Theory.h"

#include <gtest/gtest.h>

using namespace qv::chords;
using namespace qv::chords::prog;

namespace
{
enum Scales
{
    major = 0,
    minor,
    dorian,
    harmonicMinor,
    melodicMinor,
    phrygian,
    lydian,
    mixolydian,
    locrian,
    pentatonicMajor,
    pentatonicMinor,
    blues
};

double totalBeats (const std::vector<Step>& steps)
{
    double sum = 0.0;
    for (const auto& s : steps)
        sum += s.length;
    return sum;
}
} // namespace

TEST (ChordTheory, NoteNamesWrapAnyPitch)
{
    const std::pair<int, const char*> cases[] = { { -1, "B" }, { 61, "Db" }, { 0, "C" }, { -12, "C" }, { 130, "Bb" }, { -25, "B" } };
    for (const auto& [pitch, name] : cases)
        EXPECT_EQ (noteName (pitch), name) << pitch;
}

TEST (ChordTheory, ScaleKindsOfEveryScale)
{
    const struct
    {
        int scale;
        bool seven, minorThird;
    } cases[] = {
        { major, true, false },           { minor, true, true },
        { dorian, true, true },           { harmonicMinor, true, true },
        { melodicMinor, true, true },     { phrygian, true, true },
        { lydian, true, false },          { mixolydian, true, false },
        { locrian, true, true },          { pentatonicMajor, false, false },
        { pentatonicMinor, false, true }, { blues, false, true },
        { -4, true, false },              { 40, false, true }, // clamped to Major and Blues
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (isSevenNoteScale (c.scale), c.seven) << c.scale;
        EXPECT_EQ (isMinorScale (c.scale), c.minorThird) << c.scale;
    }
}

TEST (ChordTheory, DegreeOfAChordNameInAKey)
{
    const struct
    {
        const char* chord;
        int key, scale;
        const char* degree;
    } cases[] = {
        { "F#m7", 2, major, "3" },
        { "Bb", 0, major, "b7" },
        { "C", 0, major, "1" },
        { "G7", 0, major, "5" },
        { "Eb", 0, minor, "3" },
        { "E", 0, minor, "b4" },        // a semitone below the minor's fourth, first match in order
        { "Gb", 0, major, "b5" },
        { "C#", 0, major, "b2" },       // sharps read as their flat twins
        { "Db/F", 0, major, "b2" },     // a slash chord by its root
        { "Ab", 0, pentatonicMinor, "6" }, // the pentatonics and blues use their seven-note scale
        { "Am", 0, blues, "b7" },
        { "D", 0, pentatonicMajor, "2" },
        { "C E G", 0, major, "" },      // a list of note names
        { "", 0, major, "" },
        { "H7", 0, major, "" },         // no such root
        { "c", 0, major, "" },          // roots are upper case
        { "F#", 5, major, "b2" },       // in the key of F
        { "A", 0, harmonicMinor, "" },  // neither on the scale nor a semitone below a degree
    };
    for (const auto& c : cases)
        EXPECT_EQ (degreeName (c.chord, c.key, c.scale), c.degree) << c.chord << " in " << c.key;
}

TEST (ChordTheory, PlacedChordSitsInTheOctaveOfItsBaseNote)
{
    const struct
    {
        std::vector<int> intervals;
        int key, base;
        std::vector<int> notes;
    } cases[] = {
        { { 0, 4, 7 }, 2, 60, { 62, 66, 69 } },
        { { 0, 4, 7 }, 14, 65, { 62, 66, 69 } },    // the key wraps to its pitch class
        { { 0, 4, 7 }, -1, 61, { 71, 75, 78 } },    // key -1 is B
        { { 7, 0, 4 }, 0, 48, { 55, 48, 52 } },     // the intervals' order is kept
        { { 0, 4, 7, 14 }, 11, 108, { 119, 123, 126 } }, // 133 dropped, not folded down
        { { 0, 4, 7 }, 11, 120, {} },               // the octave of 120 starts at 131
        { { -12, 0 }, 0, 5, { 0 } },                // below 0 dropped
    };
    for (const auto& c : cases)
        EXPECT_EQ (placeChord (c.intervals, c.key, c.base), c.notes) << c.key << " " << c.base;
}

TEST (ChordTheory, RightEdgeStopsWhereAnAdjacentNeighbourKeepsItsShortestLength)
{
    // Two touching steps of 4 beats, then a gap, then one more step.
    const std::vector<StepSpan> spans { { 0.0, 4.0, 0 }, { 4.0, 4.0, 1 }, { 10.0, 2.0, 3 } };

    const auto past = planStepResize (spans, 0, true, 9.5, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (past.start, 0.0);
    EXPECT_DOUBLE_EQ (past.length, 7.0);
    EXPECT_EQ (past.neighbour, 1);
    EXPECT_DOUBLE_EQ (past.neighbourStart, 7.0);
    EXPECT_DOUBLE_EQ (past.neighbourLength, 1.0);

    const auto shorter = planStepResize (spans, 0, true, 0.2, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (shorter.length, 1.0); // never below the shortest length
    EXPECT_DOUBLE_EQ (shorter.neighbourStart, 1.0);
    EXPECT_DOUBLE_EQ (shorter.neighbourLength, 7.0);

    // Into the gap: limited by the next span's start, no neighbour changes.
    const auto gap = planStepResize (spans, 1, true, 11.0, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (gap.length, 6.0);
    EXPECT_EQ (gap.neighbour, -1);

    // The last span stops at the end of the timeline.
    const auto last = planStepResize (spans, 2, true, 30.0, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (last.length, 6.0);
    EXPECT_EQ (last.neighbour, -1);
}

TEST (ChordTheory, LeftEdgeTakesTimeFromAnAdjacentStepOrMovesIntoAGap)
{
    const std::vector<StepSpan> spans { { 0.0, 4.0, 0 }, { 4.0, 4.0, 1 }, { 10.0, 2.0, 3 } };

    const auto earlier = planStepResize (spans, 1, false, 0.5, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (earlier.start, 1.0); // the neighbour keeps one beat
    EXPECT_DOUBLE_EQ (earlier.length, 7.0);
    EXPECT_EQ (earlier.neighbour, 0);
    EXPECT_DOUBLE_EQ (earlier.neighbourStart, 0.0);
    EXPECT_DOUBLE_EQ (earlier.neighbourLength, 1.0);

    const auto later = planStepResize (spans, 1, false, 7.8, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (later.start, 7.0); // the step keeps one beat
    EXPECT_DOUBLE_EQ (later.length, 1.0);

    const auto gap = planStepResize (spans, 2, false, 2.0, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (gap.start, 8.0); // floor: the previous span's end
    EXPECT_DOUBLE_EQ (gap.length, 4.0);
    EXPECT_EQ (gap.neighbour, -1);

    const auto first = planStepResize (spans, 0, false, -3.0, 16.0, 1.0);
    EXPECT_DOUBLE_EQ (first.start, 0.0);

    const auto none = planStepResize (spans, 7, false, 2.0, 16.0, 1.0);
    EXPECT_EQ (none.neighbour, -1);
    EXPECT_DOUBLE_EQ (none.length, 0.0);
}

TEST (ChordTheory, PlacementsBecomeStepsWithoutOverlapsAndWithRests)
{
    const std::vector<Placement> placed {
        { 6.0, { 7, 11, 14 }, 4.0 },  // overlaps the end
        { 1.0, { 0, 4, 7 }, 4.0 },    // cut where the next one starts
        { 4.0, { 5, 9, 12 }, 1.0 },
        { 5.02, { 2 }, 0.03 },        // shorter than a sixty-fourth: dropped
    };
    const auto steps = stepsFromPlacements (placed, 8.0);
    const std::vector<Step> expected {
        { {}, 1.0 }, { { 0, 4, 7 }, 3.0 }, { { 5, 9, 12 }, 1.0 }, { {}, 1.0 }, { { 7, 11, 14 }, 2.0 },
    };
    EXPECT_EQ (steps, expected);
    EXPECT_DOUBLE_EQ (totalBeats (steps), 8.0);

    // A chord before the start begins at 0; one past the end is not placed; the rest fills up.
    const auto clipped = stepsFromPlacements ({ { -2.0, { 0 }, 3.0 }, { 9.0, { 4 }, 1.0 } }, 8.0);
    const std::vector<Step> clippedExpected { { { 0 }, 3.0 }, { {}, 5.0 } };
    EXPECT_EQ (clipped, clippedExpected);

    EXPECT_EQ (stepsFromPlacements ({}, 4.0), std::vector<Step> ({ { {}, 4.0 } }));
}

TEST (ChordTheory, ALongTakeEndsAfterItsSixtyFourthStep)
{
    std::vector<Placement> placed;
    for (int i = 0; i < 80; ++i)
        placed.push_back ({ i * 1.0, { i % 12 }, 1.0 });
    const auto steps = stepsFromPlacements (placed, 80.0);
    ASSERT_EQ (steps.size(), 64u);
    EXPECT_EQ (steps.back().notes, std::vector<int> { 63 % 12 });
}

TEST (ChordTheory, AppendedRestLengthensATrailingRest)
{
    std::vector<Step> steps { { { 0 }, 2.0 } };
    appendRest (steps, 5.0e-7);
    EXPECT_EQ (steps.size(), 1u);
    appendRest (steps, 1.0);
    appendRest (steps, 0.5);
    ASSERT_EQ (steps.size(), 2u);
    EXPECT_TRUE (steps[1].isRest());
    EXPECT_DOUBLE_EQ (steps[1].length, 1.5);
}
