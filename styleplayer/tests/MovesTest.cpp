// The built-in macro moves: the table's entries, and what the framework makes of them on this
// processor (macro names, links, lanes split into sub-steps).

#include "OvlanderTestSupport.h"

#include "styleplayer/processor/OvlanderMoves.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::styleplayer
{
using otest::param;

// Pins the order of the move table as well as its contents, since rows are compared by position
// and the test of applied moves below picks its moves by index (6, 5, 10 and 3). Moving or
// inserting an entry therefore means changing both tests. A processor is made only to look up
// whether the parameters that the targets name exist.
TEST (OvlanderMoves, TwelveMovesInThreeCategoriesEachFillingEveryMacro)
{
    const auto& moves = moveTable();
    // Has to stop the test on a mismatch, because the loop uses the table's size to index the
    // twelve rows.
    ASSERT_EQ (moves.size(), 12u);
    const struct
    {
        const char* category;
        const char* name;
        // In macro order: tag k is the name of macro k, and the lane and link indices further down
        // count the same way from 0.
        const char* tags[3];
    } rows[] = {
        { "Filter FX", "Filter Sweep Up", { "OPEN", "DRIVE", "SPACE" } },
        { "Filter FX", "Filter Sweep Down", { "CLOSE", "DRIVE", "SPACE" } },
        { "Filter FX", "Wobble 1/8", { "WOBBLE", "DRIVE", "SPACE" } },
        { "Filter FX", "Phaser Swirl", { "PHASER", "SPEED", "SPACE" } },
        { "Stutters", "Gate 1/16", { "GATE", "DARK", "DRIVE" } },
        { "Stutters", "Stutter 1/32", { "STUTTER", "CRUSH", "DARK" } },
        { "Stutters", "Triplet Chop", { "CHOP", "DARK", "CRUSH" } },
        { "Stutters", "Pump 1/4", { "PUMP", "DARK", "WIDTH" } },
        { "Transitions", "Riser", { "RISE", "WASH", "WIDTH" } },
        { "Transitions", "Drop Out", { "DROP", "TAIL", "DARK" } },
        { "Transitions", "Echo Throw", { "THROW", "DUB", "SPACE" } },
        { "Transitions", "Lo Fi Fade", { "FADE", "NARROW", "SPACE" } },
    };
    OvlanderProcessor p;
    for (size_t i = 0; i < moves.size(); ++i)
    {
        const auto& m = moves[i];
        EXPECT_EQ (m.category, rows[i].category) << i;
        EXPECT_EQ (m.name, rows[i].name) << i;
        EXPECT_TRUE (m.description.isNotEmpty() && m.description == m.description.toLowerCase()) << m.name;
        for (int k = 0; k < 3; ++k)
        {
            const auto& macro = m.macros[(size_t) k];
            EXPECT_EQ (macro.name, rows[i].tags[k]) << m.name << " " << k;
            // A macro without targets would turn without changing anything.
            EXPECT_FALSE (macro.targets.empty()) << m.name << " " << k;
            for (const auto& t : macro.targets)
                EXPECT_NE (p.parameters().getParameter (t.param), nullptr) << m.name << ": " << t.param;
            // The switch and the step text go together: a macro that brings a pattern starts with
            // its lane on, and one without a pattern starts with it off.
            EXPECT_EQ (macro.on, macro.steps.isNotEmpty()) << m.name << " " << k;
        }
    }
}

// Checks the builders by themselves first, then looks for their results in the whole table by
// macro name, so a move that spells out its own variant of a shared part is noticed.
TEST (OvlanderMoves, SharedPartsAreTheSameWhereverTheyAppear)
{
    const auto space = makeSpaceMove (0.4f);
    EXPECT_EQ (space.name, "SPACE");
    EXPECT_FLOAT_EQ (space.value, 0.4f);
    // The size is asserted before targets[2] is read. These three targets are the ones that show
    // up as space, size and verbbypass links once a move is applied.
    ASSERT_EQ (space.targets.size(), 3u);
    EXPECT_EQ (space.targets[2].param, "verbbypass");
    EXPECT_TRUE (space.targets[2].set);
    EXPECT_FALSE (space.on);

    const auto dark = makeDarkMove (0.0f);
    ASSERT_EQ (dark.targets.size(), 1u);
    EXPECT_EQ (dark.targets[0].param, "bright");
    // The amount is negative, so turning DARK up lowers bright, and it is not scaled by the 0
    // passed in.
    EXPECT_FLOAT_EQ (dark.targets[0].amount, -0.3f);

    const auto cut = stutterCutTargets();
    ASSERT_EQ (cut.size(), 4u);
    for (const auto& move : moveTable())
        for (const auto& macro : move.macros)
        {
            // One move each has these names: Gate 1/16, Stutter 1/32 and Triplet Chop. Their
            // targets are compared one by one, so the order in stutterCutTargets counts too.
            if (macro.name == "GATE" || macro.name == "STUTTER" || macro.name == "CHOP")
            {
                ASSERT_EQ (macro.targets.size(), cut.size()) << move.name;
                for (size_t t = 0; t < cut.size(); ++t)
                {
                    EXPECT_EQ (macro.targets[t].param, cut[t].param) << move.name;
                    EXPECT_FLOAT_EQ (macro.targets[t].amount, cut[t].amount) << move.name;
                }
            }
            if (macro.name == "SPACE")
            {
                // Only the number of targets is compared here, not their parameters or amounts.
                EXPECT_EQ (macro.targets.size(), space.targets.size()) << move.name;
            }
        }
}

// Applies four moves in turn to the same processor, so each one also has to replace what the move
// before it left in lanes, names and links.
TEST (OvlanderMoves, AppliedMovesGiveTheirLanesAndLinks)
{
    OvlanderProcessor p;
    auto& macros = p.macros();
    ASSERT_EQ (macros.moveCount(), 12);
    EXPECT_EQ (macros.moveName (6), "Triplet Chop");

    // Triplet Chop: four steps of a beat, each in three parts; the last one 0, 1, 1.
    ASSERT_TRUE (macros.applyMove (6));
    EXPECT_EQ (macros.macroName (0), "CHOP");
    // Lane 0 belongs to macro 0. The snapshot holds the lane's settings, while single values are
    // read with value (step, part), both counted from 0.
    const auto chop = macros.lanes()[0].snapshot();
    EXPECT_TRUE (chop.on);
    EXPECT_EQ (chop.length, 4);
    // Rate 0 goes with steps of a beat and rate 2, in the stutter below, with sixteenths.
    EXPECT_EQ (chop.rate, 0);
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ (chop.parts[(size_t) s], 3) << s;
    EXPECT_FLOAT_EQ (macros.lanes()[0].value (3, 0), 0.0f);
    EXPECT_FLOAT_EQ (macros.lanes()[0].value (3, 1), 1.0f);
    EXPECT_FLOAT_EQ (macros.lanes()[0].value (3, 2), 1.0f);
    EXPECT_FLOAT_EQ (macros.lanes()[0].value (0, 2), 0.0f);
    EXPECT_FALSE (macros.lanes()[2].snapshot().on); // CRUSH waits for the user

    // Stutter 1/32: sixteen sixteenths, the last four split in two (0, 1).
    ASSERT_TRUE (macros.applyMove (5));
    const auto stutter = macros.lanes()[0].snapshot();
    EXPECT_EQ (stutter.length, 16);
    EXPECT_EQ (stutter.rate, 2);
    // Steps 0 to 11 stay whole and 12 to 15 have two parts, which makes 12 + 4 * 2 = 20 values in
    // the lane.
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (stutter.parts[(size_t) s], s >= 12 ? 2 : 1) << s;
    EXPECT_FLOAT_EQ (macros.lanes()[0].value (15, 1), 1.0f);

    // Each macro starts at its move's value: Echo Throw's DUB half way, its SPACE at 0.
    ASSERT_TRUE (macros.applyMove (10));
    // Parameter ids count from 1 and macro indices from 0, so macro2 is the one that macroName (1)
    // calls DUB.
    EXPECT_FLOAT_EQ (otest::plain (p, "macro1"), 1.0f);
    EXPECT_FLOAT_EQ (otest::plain (p, "macro2"), 0.5f);
    EXPECT_FLOAT_EQ (otest::plain (p, "macro3"), 0.0f);
    EXPECT_EQ (macros.macroName (1), "DUB");

    // The phaser move sets the mod type to the phaser and switches the mod effect on.
    p.setPlain ("modbypass", 1.0f);
    // The effect was bypassed just before, so the 0 read at the end can only come from the move.
    ASSERT_TRUE (macros.applyMove (3));
    const auto links = macros.copyMacroLinks();
    std::set<juce::String> linked;
    // Joins parameter and macro index into one key. The set makes the order of the links
    // irrelevant, but it would also hide a link that is there twice.
    for (const auto& l : links)
        linked.insert (l.param + "@" + juce::String (l.macro));
    // The comparison is exact, so a link left over from Echo Throw or the stutters would fail it
    // as much as a missing one.
    EXPECT_EQ (linked, (std::set<juce::String> { "modtype@0", "modbypass@0", "moddepth@0", "modrate@1", "space@2", "size@2", "verbbypass@2" }));
    EXPECT_EQ ((int) otest::plain (p, "modtype"), 2);
    EXPECT_EQ (otest::plain (p, "modbypass"), 0.0f);
}
} // namespace qv::styleplayer
