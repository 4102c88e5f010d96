/*
 * Checks how drum grooves turn into a juce::ValueTree and back, how the step-list text inside it
 * is parsed, and how the built-in groove table decodes. The round trip runs from a Groove through
 * grooveToTree, XML text and grooveFromTree. Hand-written XML and step lists then show which bad
 * values are clamped, replaced or dropped. The tests share no state and can run in any order.
 */
#include "steps/Groove.h"

#include <gtest/gtest.h>

using namespace qv::steps;

TEST (GrooveTree, WritesOnlyWhatIsSetAndReadsItBack)
{
    Groove g;
    g.name = "house test";
    GrooveLane kick;
    kick.type = 0;
    // Each pair is step and velocity. The other LaneStep fields keep their defaults, so the text
    // checked below has just two numbers per step.
    kick.steps = { { 0, 120 }, { 8, 120 } };
    g.lanes.push_back (kick);
    const auto tree = grooveToTree (g);
    // Genre and bpm were not set and add no property, while length and swing are written even at
    // their defaults, 16 and 0.5.
    ASSERT_EQ (tree.getNumProperties(), 3);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "name");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "length");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "swing");
    ASSERT_EQ (tree.getNumChildren(), 1);
    const auto lane = tree.getChild (0);
    EXPECT_EQ (lane.getNumProperties(), 2);
    EXPECT_EQ (lane["type"].toString(), "kick");
    EXPECT_EQ (lane["steps"].toString(), "0:120 8:120");

    // XML holds text only, so every property comes back as a string and the reader has to parse
    // the numbers itself.
    const auto back = grooveFromTree (juce::ValueTree::fromXml (tree.toXmlString()));
    EXPECT_EQ (back.name, "house test");
    EXPECT_EQ (back.length, 16);
    EXPECT_FLOAT_EQ (back.swing, 0.5f);
    ASSERT_EQ (back.lanes.size(), 1u);
    EXPECT_EQ (back.lanes[0].type, 0);
    // A key of -1 and a lane swing of 0 stand for "not set"; neither was written to the tree.
    EXPECT_EQ (back.lanes[0].key, -1);
    EXPECT_FLOAT_EQ (back.lanes[0].swing, 0.0f);
    ASSERT_EQ (back.lanes[0].steps.size(), 2u);
    EXPECT_EQ (back.lanes[0].steps[1].step, 8);
    EXPECT_EQ (back.lanes[0].steps[1].velocity, 120);

    // Everything set.
    g.genre = "house";
    g.bpm = 124;
    g.length = 32;
    g.swing = 0.58f;
    g.lanes[0].name = "Kick 1";
    g.lanes[0].path = "/samples/kick.wav";
    g.lanes[0].key = 36;
    g.lanes[0].swing = 0.62f;
    // In order: step 31, velocity 60, flam, 3 rolls, chance 50, own swing 62. Step 31 is the last
    // one that fits the length of 32 set above.
    g.lanes[0].steps.push_back ({ 31, 60, true, 3, 50, 62 });
    const auto full = grooveFromTree (grooveToTree (g));
    EXPECT_EQ (full.genre, "house");
    EXPECT_EQ (full.bpm, 124);
    EXPECT_EQ (full.length, 32);
    EXPECT_FLOAT_EQ (full.swing, 0.58f);
    EXPECT_EQ (full.lanes[0].name, "Kick 1");
    EXPECT_EQ (full.lanes[0].path, "/samples/kick.wav");
    EXPECT_EQ (full.lanes[0].key, 36);
    EXPECT_FLOAT_EQ (full.lanes[0].swing, 0.62f);
    const auto& last = full.lanes[0].steps.back();
    EXPECT_EQ (last.step, 31);
    EXPECT_TRUE (last.flam);
    EXPECT_EQ (last.rolls, 3);
    EXPECT_EQ (last.chance, 50);
    EXPECT_EQ (last.swing, 62);
}

TEST (GrooveTree, BadValuesTakeDefaultsAndKeysStayMidiKeys)
{
    const auto g = grooveFromTree (juce::ValueTree::fromXml (R"(<GROOVE name="x" length="48" swing="0.9" bpm="-5">
        <LANE type="Kick" key="300"/><LANE type="clap" key="-40" swing="0.3"/><LANE type="open hat" swing="-1"/>
        <OTHER/><LANE/></GROOVE>)"));
    // An unusable length of 48 falls back to 16, whereas swing 0.9 is clamped to the upper bound
    // of 0.75.
    EXPECT_EQ (g.length, 16);
    EXPECT_FLOAT_EQ (g.swing, 0.75f);
    EXPECT_EQ (g.bpm, -5);
    // The OTHER child is skipped, but the LANE without attributes still counts and keeps its
    // place.
    ASSERT_EQ (g.lanes.size(), 4u);
    // Type names match by exact case: "Kick" is not "kick", so it becomes 7 instead of 0.
    EXPECT_EQ (g.lanes[0].type, 7);
    EXPECT_EQ (g.lanes[0].key, 127);
    EXPECT_EQ (g.lanes[1].type, 7);
    EXPECT_EQ (g.lanes[1].key, -1);
    // A lane swing of 0.3 is raised to 0.5, while the negative one below becomes 0, which means
    // not set.
    EXPECT_FLOAT_EQ (g.lanes[1].swing, 0.5f);
    EXPECT_EQ (g.lanes[2].type, 3);
    EXPECT_FLOAT_EQ (g.lanes[2].swing, 0.0f);
    EXPECT_TRUE (g.lanes[3].steps.empty());

    // A root with another tag gives a default Groove; even its name attribute is ignored.
    const auto other = grooveFromTree (juce::ValueTree::fromXml ("<FEEL name=\"x\"/>"));
    EXPECT_EQ (other.name, "");
    EXPECT_TRUE (other.lanes.empty());
}

TEST (GrooveTree, StepListDropsWhatCannotBeUsed)
{
    // Velocity 0, step 64 and an entry without a velocity are each dropped.
    EXPECT_TRUE (parseStepList ("0:0 64:100 3").empty());
    EXPECT_TRUE (parseStepList ("").empty());
    // Steps 2, 5 and 7 survive; "-1:90" and "x:y" do not. In step 5, velocity 200 becomes 127 and
    // zero rolls and chance become 1. In step 7, "+60" reads as 60, and the swing of 63 is not
    // clamped to 62 but reset to 0.
    const auto list = parseStepList ("2:100:1:3:50:62  -1:90 5:200:0:0:0 x:y 7:+60:0:1:100:63");
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].step, 2);
    EXPECT_TRUE (list[0].flam);
    EXPECT_EQ (list[0].rolls, 3);
    EXPECT_EQ (list[0].chance, 50);
    EXPECT_EQ (list[0].swing, 62);
    EXPECT_EQ (list[1].velocity, 127);
    EXPECT_EQ (list[1].rolls, 1);
    EXPECT_EQ (list[1].chance, 1);
    EXPECT_EQ (list[2].velocity, 60);
    EXPECT_EQ (list[2].swing, 0);
}

TEST (FactoryGrooves, SixteenInOrderWithTheirLetters)
{
    const auto& table = factoryGrooves();
    ASSERT_EQ (table.size(), 16u);
    EXPECT_STREQ (table[0].name, "boom bap 90");
    EXPECT_STREQ (table[15].name, "slow jam 70");
    for (const auto& f : table)
        for (const auto& lane : f.lanes)
            EXPECT_EQ (std::strlen (lane.letters), 16u) << f.name;

    const auto knock = factoryGroove (2);
    EXPECT_EQ (knock.name, "boom bap knock 94");
    EXPECT_EQ (knock.genre, "boom bap");
    EXPECT_EQ (knock.bpm, 94);
    EXPECT_FLOAT_EQ (knock.swing, 0.56f);
    EXPECT_EQ (knock.length, 16);
    ASSERT_EQ (knock.lanes.size(), 4u);
    const auto& snare = knock.lanes[1];
    EXPECT_EQ (snare.type, 1);
    ASSERT_EQ (snare.steps.size(), 3u);
    EXPECT_EQ (snare.steps[1].step, 7);
    EXPECT_EQ (snare.steps[1].velocity, 60);
    EXPECT_EQ (snare.steps[2].step, 12);
    EXPECT_TRUE (snare.steps[2].flam);
    EXPECT_EQ (snare.steps[2].velocity, 100);
    const auto& openHat = knock.lanes[3];
    EXPECT_EQ (openHat.type, 3);
    ASSERT_EQ (openHat.steps.size(), 1u);
    EXPECT_EQ (openHat.steps[0].step, 14);
    EXPECT_EQ (knock.lanes[2].steps.size(), 16u);
    EXPECT_EQ (knock.lanes[2].steps[0].velocity, 120);

    const auto trap = factoryGroove (3);
    const auto& hats = trap.lanes[2];
    EXPECT_EQ (hats.type, 2);
    // Lanes store only the steps that sound, so an index into the vector is not a step number. The
    // pointer refers into trap, and nullptr means a rest.
    auto at = [&] (int step) -> const LaneStep*
    {
        for (const auto& s : hats.steps)
            if (s.step == step)
                return &s;
        return nullptr;
    };
    ASSERT_NE (at (7), nullptr);
    EXPECT_EQ (at (7)->rolls, 2);
    EXPECT_EQ (at (7)->velocity, 80);
    ASSERT_NE (at (12), nullptr);
    EXPECT_EQ (at (12)->rolls, 3);
    EXPECT_EQ (at (12)->velocity, 75);
    EXPECT_EQ (at (1), nullptr);

    // An index outside 0 to 15 gives an empty groove.
    EXPECT_TRUE (factoryGroove (16).lanes.empty());
    EXPECT_EQ (factoryGroove (-1).name, "");

    EXPECT_EQ (factoryLetter ('?').chance, 50);
    EXPECT_EQ (factoryLetter ('?').velocity, 80);
    EXPECT_EQ (factoryLetter ('o').velocity, 60);
    // A dot and an unknown letter both have velocity 0.
    EXPECT_EQ (factoryLetter ('.').velocity, 0);
    EXPECT_EQ (factoryLetter ('Z').velocity, 0);

    // The afro house groove keeps its lanes in the table's order, percussion before the hats.
    const auto afroHouse = factoryGroove (11);
    ASSERT_EQ (afroHouse.lanes.size(), 4u);
    EXPECT_EQ (afroHouse.lanes[1].type, 6);
    EXPECT_EQ (afroHouse.lanes[3].type, 1);
}
