// Progression steps: the chord builders, the text form both ways, passing chords and spans.

#include "chords/Progression.h"

#include <gtest/gtest.h>

using namespace qv::chords::prog;

namespace
{
using Notes = std::vector<int>;

Step rest (double length)
{
    Step s;
    s.length = length;
    return s;
}

// "CM 4"-style shorthand for the passing-chord cases.
std::vector<Step> steps (std::initializer_list<std::tuple<int, const char*, double>> list)
{
    std::vector<Step> v;
    for (const auto& [root, suffix, length] : list)
        v.push_back (makeStep (root, suffix, length));
    return v;
}
} // namespace

TEST (ProgressionSteps, MakeStepBuildsLibrarySuffixesAroundC)
{
    const struct
    {
        const char* suffix;
        Notes intervals;
    } table[] = {
        { "M", { 0, 4, 7 } },           { "m", { 0, 3, 7 } },            { "M7", { 0, 4, 7, 11 } },
        { "m7", { 0, 3, 7, 10 } },      { "7", { 0, 4, 7, 10 } },        { "M9", { 0, 4, 7, 11, 14 } },
        { "m9", { 0, 3, 7, 10, 14 } },  { "9", { 0, 4, 7, 10, 14 } },    { "m11", { 0, 3, 7, 10, 14, 17 } },
        { "9sus4", { 0, 7, 10, 14, 17 } }, { "13", { 0, 4, 10, 14, 21 } }, { "69", { 0, 4, 7, 9, 14 } },
        { "sus2", { 0, 2, 7 } },        { "sus4", { 0, 5, 7 } },         { "m7b5", { 0, 3, 6, 10 } },
        { "add9", { 0, 4, 7, 14 } },    { "7#9", { 0, 4, 10, 15 } },     { "M13", { 0, 4, 11, 14, 21 } },
        { "6", { 0, 4, 7, 9 } },        { "dim7", { 0, 3, 6, 9 } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.suffix);
        EXPECT_EQ (makeStep (0, row.suffix, 4.0).notes, row.intervals);
        // G..B sit below C.
        Notes down;
        for (const int i : row.intervals)
            down.push_back (i - 3);
        EXPECT_EQ (makeStep (9, row.suffix, 4.0).notes, down);
    }
    EXPECT_EQ (makeStep (9, "m7", 2.0).notes, (Notes { -3, 0, 4, 7 }));
    EXPECT_EQ (makeStep (6, "M", 4.0).notes, (Notes { 6, 10, 13 }));
    EXPECT_EQ (makeStep (7, "M", 4.0).notes, (Notes { -5, -1, 2 }));
    EXPECT_EQ (makeStep (7, "M", 1.75).length, 1.75);
    EXPECT_TRUE (makeStep (0, "maj7", 4.0).isRest()); // a shown suffix, not a library one
    EXPECT_TRUE (makeStep (0, "m7 ", 4.0).isRest());
    EXPECT_TRUE (makeStep (0, "MAJ", 4.0).isRest());
}

TEST (ProgressionSteps, SlashStepsPutTheBassBelow)
{
    EXPECT_EQ (makeSlashStep (0, "7", 4, 2.0).notes, (Notes { -8, 0, 7, 10 }));  // C7/E
    EXPECT_EQ (makeSlashStep (7, "M", 11, 4.0).notes, (Notes { -13, -5, 2 }));   // G/B: B leaves the chord
    EXPECT_EQ (makeSlashStep (0, "M", 7, 4.0).notes, (Notes { -5, 0, 4 }));      // C/G
    EXPECT_EQ (makeSlashStep (9, "m", 7, 2.0).notes, (Notes { -5, -3, 0, 4 }));  // Am/G
    EXPECT_EQ (makeSlashStep (5, "M", 7, 4.0).notes, (Notes { -5, 5, 9, 12 }));  // F/G
    EXPECT_EQ (makeSlashStep (0, "M", 19, 4.0).notes, makeSlashStep (0, "M", 7, 4.0).notes);
    EXPECT_TRUE (makeSlashStep (0, "nope", 4, 4.0).isRest());
}

TEST (ProgressionText, WritesLengthsAndNotes)
{
    const std::vector<Step> example { makeStep (0, "M", 4), rest (2), makeStep (7, "7", 2) };
    EXPECT_EQ (stepsToText (example), "4:0,4,7;2:r;2:-5,-1,2,5");
    EXPECT_EQ (stepsToText ({}), "");
    EXPECT_EQ (stepsToText ({ rest (4) }), "4:r");

    const struct
    {
        double length;
        const char* text;
    } lengths[] = {
        { 8.0, "8:r" }, { 1.0000000001, "1:r" }, { 0.3333, "0.333:r" }, { 1.5, "1.5:r" },
        { 0.25, "0.25:r" }, { 0.125, "0.125:r" }, { 1.0004, "1:r" }, { 2.9999999, "3:r" }, { 1e300, "1000000000:r" },
    };
    for (const auto& l : lengths)
        EXPECT_EQ (stepsToText ({ rest (l.length) }), l.text) << l.length;
}

TEST (ProgressionText, RoundTripsWhatItWrites)
{
    const juce::String text ("4:0,4,7;2:r;2:-5,-1,2,5");
    const auto read = stepsFromText (text);
    ASSERT_EQ (read.size(), 3u);
    EXPECT_EQ (read[0].notes, (Notes { 0, 4, 7 }));
    EXPECT_EQ (read[0].length, 4.0);
    EXPECT_TRUE (read[1].isRest());
    EXPECT_EQ (read[1].length, 2.0);
    EXPECT_EQ (read[2].notes, (Notes { -5, -1, 2, 5 }));
    EXPECT_EQ (stepsToText (read), text);

    const std::vector<Step> odd { makeStep (11, "M13", 0.125), rest (31.875), makeStep (3, "m11", 1.5) };
    EXPECT_EQ (stepsFromText (stepsToText (odd)), odd);
}

TEST (ProgressionText, ReadsLenientlyWithinLimits)
{
    const auto one = [] (double length) { return Step { { 0 }, length }; };
    const struct
    {
        const char* text;
        std::vector<Step> expected;
    } cases[] = {
        { "4:0;", { one (4) } },          // trailing ";"
        { "x:0", { one (0.125) } },       // no number: 0, raised
        { "3.06:0", { one (3.0) } },      // 24.48 eighths round to 24
        { "  1.5:r", { rest (1.5) } },    // leading blanks
        { "0.0625:r", { rest (0.125) } },
        { "2.2:r", { rest (2.25) } },
        { "99:r", { rest (32.0) } },
        { "1e400:r", { rest (32.0) } },
        { "-3:r", { rest (0.125) } },
        { "4: r \t", { rest (4) } },      // blanks around r
        { "4:rr", { one (4) } },          // an item without digits reads as 0
        { "4beats:0", { one (4) } },      // reading stops at the letter
        { "4:0;;;2:r", { one (4), rest (2) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (stepsFromText (c.text), c.expected);
    }

    const struct
    {
        const char* text;
        Notes notes;
    } notes[] = {
        { "4:0,,7", { 0, 7 } },
        { "4:99", { 27 } },   // moved into -24..36 by octaves, as every stored note is
        { "4:-99", { -15 } },
        { "4: +5, -3x,7.9", { 5, -3, 7 } },
        { "4:x", { 0 } },
        { "4:99999999999999999999999", { 27 } },  // past any int, its pitch class still read
        { "4:-1000000000000", { -16 } },
        { "4:0,4,7:9", { 0, 4, 7 } },  // everything after the first ":" is notes
    };
    for (const auto& c : notes)
    {
        SCOPED_TRACE (c.text);
        const auto read = stepsFromText (c.text);
        ASSERT_EQ (read.size(), 1u);
        EXPECT_EQ (read[0].notes, c.notes);
    }
}

TEST (ProgressionText, AStepWithoutALengthIsABarOfItsNotes)
{
    const auto chord = [] (Notes notes) { return Step { std::move (notes), 4.0 }; };
    const struct
    {
        const char* text;
        std::vector<Step> expected;
    } cases[] = {
        { "0,4,7", { chord ({ 0, 4, 7 }) } },
        { "0,4,7;5,9,12", { chord ({ 0, 4, 7 }), chord ({ 5, 9, 12 }) } },
        { "2:r;-3,0,4;1.5:7", { rest (2), chord ({ -3, 0, 4 }), Step { { 7 }, 1.5 } } },
        { "4", { chord ({ 4 }) } },
        { ";4;", { chord ({ 4 }) } },
        { "r", { rest (4) } },
        { " r\t", { rest (4) } },
        { " 0, 99 ,-99", { chord ({ 0, 27, -15 }) } },  // moved in as after a length
        { "abc", { chord ({ 0 }) } },                   // an item without digits reads as 0
        { "1.5", { chord ({ 1 }) } },                   // a note, not a length: reading stops at "."
        { "0,4,7; ;5,9,12", { chord ({ 0, 4, 7 }), chord ({ 5, 9, 12 }) } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        juce::String problem;
        EXPECT_EQ (stepsFromText (c.text, problem), c.expected);
        EXPECT_TRUE (problem.isEmpty()) << problem;
    }

    // What it reads is written back with its length, and reads the same again.
    const auto bare = stepsFromText ("0,4,7;2:r;5,9");
    EXPECT_EQ (stepsToText (bare), "4:0,4,7;2:r;4:5,9");
    EXPECT_EQ (stepsFromText (stepsToText (bare)), bare);
}

TEST (ProgressionText, MalformedTextIsRefusedClearlyAndCheaply)
{
    juce::String problem;
    for (const char* bad : { "", ";;;", " ; \t;", ":", "4:", "4:,,,", ",,,", ";,;" })
    {
        SCOPED_TRACE (bad);
        EXPECT_TRUE (stepsFromText (bad, problem).empty());
        const bool blank = juce::String (bad).removeCharacters ("; \t").isEmpty();
        EXPECT_EQ (problem, blank ? "" : "no chord steps could be read from that text.");
    }
    EXPECT_TRUE (stepsFromText ("", problem).empty());
    EXPECT_TRUE (problem.isEmpty());

    EXPECT_EQ (stepsFromText ("4:0;4:,;2:r", problem).size(), 2u);
    EXPECT_EQ (problem, "some steps could not be read and were left out.");

    EXPECT_EQ (stepsFromText ("4:0,4,7;2:r", problem).size(), 2u);
    EXPECT_TRUE (problem.isEmpty());

    // 70 good parts give 64 steps.
    juce::StringArray parts;
    for (int i = 0; i < 70; ++i)
        parts.add ("1:" + juce::String (i % 12));
    const auto many = stepsFromText (parts.joinIntoString (";"), problem);
    ASSERT_EQ (many.size(), 64u);
    EXPECT_EQ (many[63].notes, Notes { 63 % 12 });
    EXPECT_TRUE (problem.contains ("64 steps"));

    // A step of a million notes keeps 32 of them; the text is walked, not split into a million parts.
    std::string huge ("4:");
    for (int i = 0; i < 1000000; ++i)
        huge += "1,";
    const auto big = stepsFromText (juce::String (huge), problem);
    ASSERT_EQ (big.size(), 1u);
    EXPECT_EQ (big[0].notes.size(), 32u);
    EXPECT_FALSE (problem.isEmpty());

    // Control characters: the first part still reads (no digits: note 0), the second has no notes.
    const char noise[] = { '\x01', ':', '\x7f', ';', '\x02', ',', ':', '\0' };
    const auto controls = stepsFromText (juce::String (noise), problem);
    ASSERT_EQ (controls.size(), 1u);
    EXPECT_EQ (controls[0], (Step { { 0 }, 0.125 }));
    EXPECT_EQ (problem, "some steps could not be read and were left out.");
}

TEST (PassingChords, InsertsTheDominantOfTheTarget)
{
    // C 4, G 4, Am 4, F 4, plain sevenths.
    const auto base = steps ({ { 0, "M", 4 }, { 7, "M", 4 }, { 9, "m", 4 }, { 5, "M", 4 } });

    auto atStart = base;
    ASSERT_TRUE (insertPassingChord (atStart, 0, false));
    EXPECT_EQ (atStart, (steps ({ { 0, "M", 4 }, { 7, "M", 4 }, { 9, "m", 4 }, { 5, "M", 2 }, { 7, "7", 2 } })));

    auto atMiddle = base;
    ASSERT_TRUE (insertPassingChord (atMiddle, 2, false));
    EXPECT_EQ (atMiddle, (steps ({ { 0, "M", 4 }, { 7, "M", 2 }, { 4, "7", 2 }, { 9, "m", 4 }, { 5, "M", 4 } })));

    // With ninths, onto a step that already is the dominant: the chord a semitone above.
    auto logDrum = steps ({ { 2, "m9", 4 }, { 7, "13", 4 }, { 0, "M9", 4 }, { 9, "m9", 4 } });
    ASSERT_TRUE (insertPassingChord (logDrum, 2, true));
    EXPECT_EQ (logDrum, (steps ({ { 2, "m9", 4 }, { 7, "13", 2 }, { 1, "9", 2 }, { 0, "M9", 4 }, { 9, "m9", 4 } })));

    // Without ninths the dominant of the dominant goes in front of it instead.
    auto openRoad = steps ({ { 5, "M7", 4 }, { 7, "M", 4 }, { 9, "m7", 4 }, { 0, "add9", 4 } });
    ASSERT_TRUE (insertPassingChord (openRoad, 0, false));
    EXPECT_EQ (openRoad, (steps ({ { 5, "M7", 4 }, { 7, "M", 4 }, { 9, "m7", 2 }, { 7, "7", 2 }, { 0, "add9", 4 } })));
    // ... but only once.
    auto nested = steps ({ { 5, "M7", 4 }, { 7, "M", 4 }, { 9, "m7", 4 }, { 0, "add9", 4 } });
    EXPECT_FALSE (insertPassingChord (nested, 0, false, true));

    // A minor target gets a seventh even with ninths; a major one a ninth.
    auto minorTarget = steps ({ { 0, "m9", 8 }, { 10, "9sus4", 8 } });
    ASSERT_TRUE (insertPassingChord (minorTarget, 0, true));
    EXPECT_EQ (minorTarget.back(), makeStep (7, "7", 2));
    auto majorTarget = steps ({ { 5, "M7", 4 }, { 0, "M9", 4 } });
    ASSERT_TRUE (insertPassingChord (majorTarget, 1, true));
    EXPECT_EQ (majorTarget[1], makeStep (7, "9", 2));
}

TEST (PassingChords, TimeTakenFromTheStepBefore)
{
    // After a 1-beat chord half a beat goes; after a half-beat chord nothing fits.
    auto one = steps ({ { 0, "M", 1 }, { 2, "m", 4 } });
    ASSERT_TRUE (insertPassingChord (one, 1, false));
    EXPECT_EQ (one, (steps ({ { 0, "M", 0.5 }, { 9, "7", 0.5 }, { 2, "m", 4 } })));
    auto half = steps ({ { 0, "M", 0.5 }, { 2, "m", 4 } });
    EXPECT_FALSE (insertPassingChord (half, 1, false));
    EXPECT_EQ (half, (steps ({ { 0, "M", 0.5 }, { 2, "m", 4 } })));
    auto eight = steps ({ { 0, "M", 8 }, { 2, "m", 4 } });
    ASSERT_TRUE (insertPassingChord (eight, 1, false));
    EXPECT_EQ (eight[0].length, 6.0);

    // A rest before the target gives up its time, and is replaced when all of it goes.
    std::vector<Step> longRest { makeStep (5, "M", 4), rest (3), makeStep (0, "M", 4) };
    ASSERT_TRUE (insertPassingChord (longRest, 2, false));
    EXPECT_EQ (longRest, (std::vector<Step> { makeStep (5, "M", 4), rest (2), makeStep (7, "7", 1), makeStep (0, "M", 4) }));
    std::vector<Step> shortRest { makeStep (5, "M", 4), rest (0.75), makeStep (0, "M", 4) };
    ASSERT_TRUE (insertPassingChord (shortRest, 2, false));
    EXPECT_EQ (shortRest, (std::vector<Step> { makeStep (5, "M", 4), rest (0.25), makeStep (7, "7", 0.5), makeStep (0, "M", 4) }));
    std::vector<Step> wholeRest { makeStep (5, "M", 4), rest (0.5), makeStep (0, "M", 4) };
    ASSERT_TRUE (insertPassingChord (wholeRest, 2, false));
    EXPECT_EQ (wholeRest, (std::vector<Step> { makeStep (5, "M", 4), makeStep (7, "7", 0.5), makeStep (0, "M", 4) }));
}

TEST (PassingChords, RefusesAndLeavesTheStepsAlone)
{
    const std::vector<std::vector<Step>> lists {
        {},
        steps ({ { 0, "M", 4 }, { 2, "m", 4 }, { 4, "m", 4 }, { 5, "M", 4 }, { 7, "M", 4 }, { 9, "m", 4 }, { 11, "m7b5", 4 } }),
        { makeStep (0, "M", 4), rest (4) },  // the target is a rest
        { rest (4), makeStep (0, "M", 4) },  // the target is a rest at the start
    };
    const int targets[] = { 0, 3, 1, 0 };
    for (size_t i = 0; i < lists.size(); ++i)
    {
        auto copy = lists[i];
        EXPECT_FALSE (insertPassingChord (copy, targets[i], false)) << i;
        EXPECT_EQ (copy, lists[i]) << i;
    }
    auto two = steps ({ { 0, "M", 4 }, { 5, "M", 4 } });
    EXPECT_FALSE (insertPassingChord (two, -1, false));
    EXPECT_FALSE (insertPassingChord (two, 2, false));
    auto wrapped = std::vector<Step> { makeStep (0, "M", 4), rest (4) };
    EXPECT_FALSE (insertPassingChord (wrapped, 0, false)); // the step before index 0 is the rest
}

TEST (ProgressionSteps, SpansSkipRests)
{
    const auto spans = stepSpans ({ makeStep (0, "M", 4), rest (2), makeStep (7, "M", 2) });
    ASSERT_EQ (spans.size(), 2u);
    EXPECT_EQ (spans[0].start, 0.0);
    EXPECT_EQ (spans[0].length, 4.0);
    EXPECT_EQ (spans[0].index, 0);
    EXPECT_EQ (spans[1].start, 6.0);
    EXPECT_EQ (spans[1].length, 2.0);
    EXPECT_EQ (spans[1].index, 2);
    EXPECT_TRUE (stepSpans ({}).empty());
}
