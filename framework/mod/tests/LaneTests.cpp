// Macro step lanes: the value at a beat position, the steps text, and one block's offsets.

#include "TestProcessor.h"

#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
using modtest::TestProcessor;

namespace
{
mod::LaneData laneOf (const juce::String& steps, int rate, int length, bool glide)
{
    mod::LaneData d = mod::defaultLane();
    mod::stepsFromText (d, steps);
    d.rate = rate;
    d.length = length;
    d.glide = glide;
    d.on = true;
    return d;
}

// What a lane plays: values past a step's parts are never heard (and reading repeats the last).
bool sameLane (const mod::LaneData& a, const mod::LaneData& b)
{
    return mod::stepsToText (a) == mod::stepsToText (b) && a.length == b.length && a.rate == b.rate && a.on == b.on
           && a.glide == b.glide;
}

void turnLaneOn (TestProcessor& p, int k, const juce::String& steps, int rate = 2, bool glide = false)
{
    auto d = laneOf (steps, rate, 16, glide);
    p.model->lanes()[(size_t) k].assign (d);
    p.model->publishLanes();
}
} // namespace

TEST (MacroLanes, ValueAndStepAtBeatPositions)
{
    struct Case
    {
        const char* steps;
        int rate, length;
        bool glide;
        double beats;
        int step;
        float value;
    };
    const char* ramp = "0,0.1,0.2,0.3,0.4,0.5,0.6,0.7,0.8,0.9,1,0.9,0.8,0.7,0.6,0.5";
    const Case cases[] = {
        { ramp, 2, 16, false, 3.9, 15, 0.5f },   // q = 15.6
        { ramp, 2, 8, false, 2.0, 0, 0.0f },     // q = 8 wraps to the start
        { ramp, 2, 16, false, -0.25, 15, 0.5f }, // before the start wraps to the end
        { ramp, 0, 16, false, 5.5, 5, 0.5f },    // a beat per step
        { ramp, 3, 4, false, 0.6, 0, 0.0f },     // 1/32 steps, four of them
        { "1|0", 2, 16, false, 0.05, 0, 1.0f },  // first eighth of the beat
        { "1|0", 2, 16, false, 0.2, 0, 0.0f },   // second eighth
        // glide from 0 to 1: holds for the first half of its time, eases over the second
        { "0,1", 2, 16, true, 0.0625, 0, 0.0f },
        { "0,1", 2, 16, true, 0.1875, 0, 0.5f },
        { "0,1", 2, 16, true, 0.25 - 1e-9, 0, 1.0f },
        // glide inside a split step runs to its next value, then to the next step's first
        { "0|1,0", 2, 16, true, 0.09375, 0, 0.5f },
    };
    for (const auto& c : cases)
    {
        int step = -2;
        const float v = mod::laneValueAt (laneOf (c.steps, c.rate, c.length, c.glide), c.beats, &step);
        EXPECT_EQ (step, c.step) << c.steps << " at " << c.beats;
        EXPECT_NEAR (v, c.value, 1e-4) << c.steps << " at " << c.beats;
    }

    // a far or broken position still lands on a step
    int step = -2;
    mod::laneValueAt (laneOf (ramp, 2, 16, false), std::nan (""), &step);
    EXPECT_EQ (step, 0);
    mod::laneValueAt (laneOf (ramp, 2, 16, false), 1.0e12 + 0.3, &step);
    EXPECT_GE (step, 0);
    EXPECT_LT (step, 16);
}

TEST (MacroLanes, StepsTextReadsAndWrites)
{
    {
        mod::LaneData d;
        mod::stepsFromText (d, "0.5");
        EXPECT_EQ (d.values[0][0], 0.5f);
        EXPECT_EQ (d.parts[0], 1);
        for (int s = 1; s < 16; ++s)
            EXPECT_EQ (d.values[s][0], s % 2 == 0 ? 1.0f : 0.0f) << s;
    }
    {
        mod::LaneData d;
        mod::stepsFromText (d, "2|-1,,1|2|3|4|5|6");
        EXPECT_EQ (d.parts[0], 2);
        EXPECT_EQ (d.values[0][0], 1.0f);
        EXPECT_EQ (d.values[0][1], 0.0f);
        EXPECT_EQ (d.values[0][2], 0.0f); // a step with fewer values repeats its last
        EXPECT_EQ (d.values[0][3], 0.0f);
        EXPECT_EQ (d.parts[1], 1); // an empty entry is one 0
        EXPECT_EQ (d.values[1][0], 0.0f);
        EXPECT_EQ (d.parts[2], 4); // six values keep the first four
        EXPECT_EQ (d.values[2][3], 1.0f);
    }
    {
        mod::LaneData d = mod::defaultLane();
        EXPECT_EQ (mod::stepsToText (d),
                   "1.000,0.000,1.000,0.000,1.000,0.000,1.000,0.000,1.000,0.000,1.000,0.000,1.000,0.000,1.000,0.000");
        mod::stepsFromText (d, "0.25|0.5,0.1234");
        EXPECT_TRUE (mod::stepsToText (d).startsWith ("0.250|0.500,0.123,1.000,"));
    }
}

TEST (MacroLanes, SplitStep)
{
    mod::Lanes lanes;
    mod::initLanes (lanes);
    auto& lane = lanes[0];
    lane.setValue (3, 0, 0.4f);

    lane.splitStep (3, 7);
    EXPECT_EQ (lane.parts[3].load(), 4);
    for (int j = 0; j < 4; ++j)
        EXPECT_EQ (lane.value (3, j), 0.4f);

    lane.splitStep (3, 0);
    EXPECT_EQ (lane.parts[3].load(), 1);
    lane.splitStep (2, 2);
    EXPECT_EQ (lane.parts[2].load(), 2);
    EXPECT_EQ (lane.value (2, 1), 1.0f);
}

TEST (MacroLanes, BlockOffsetsScaleTheMacroByTheLane)
{
    TestProcessor p;
    p.set ("cutoff", 0.2f);
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff")); // 0.2 -> 0.7
    p.model->setLinkTo (0, "cutoff", 0.6f);
    p.set ("macro1", 0.8f);
    turnLaneOn (p, 0, "0,1");

    // lane value 0 on step 0: (0.6 - 0.2) x (0.8 x 0 - 0.8)
    EXPECT_TRUE (p.block (0.1));
    EXPECT_EQ (p.model->laneStep (0), 0);
    EXPECT_EQ (p.model->laneStep (1), -1);
    ASSERT_EQ (p.offsets.size(), 1);
    auto& cutoff = p.param ("cutoff");
    const float at = cutoff.getNormalisableRange().convertFrom0to1 (cutoff.getValue());
    EXPECT_NEAR (cutoff.getNormalisableRange().convertTo0to1 (p.offsets.apply (&cutoff, at)), 0.2f, 1e-5);

    // lane value 1 on step 1: an offset of 0, the parameter reads where the macro put it
    EXPECT_TRUE (p.block (0.3));
    EXPECT_EQ (p.model->laneStep (0), 1);
    EXPECT_NEAR (cutoff.getNormalisableRange().convertTo0to1 (p.offsets.apply (&cutoff, at)), 0.52f, 1e-5);

    // macros off: nothing added, every step -1, and the change reported once
    p.set ("macroson", 0.0f);
    EXPECT_TRUE (p.block (0.1));
    EXPECT_TRUE (p.offsets.empty());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (p.model->laneStep (k), -1);
    EXPECT_FALSE (p.block (0.1));
}

TEST (MacroLanes, OwnSwitchOffStopsItsLane)
{
    TestProcessor p (modtest::bassLikePolicy());
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    p.set ("macro1", 1.0f);
    turnLaneOn (p, 0, "0");
    p.block (0.0);
    EXPECT_EQ (p.offsets.size(), 1);

    p.set ("macro1on", 0.0f);
    p.block (0.0);
    EXPECT_TRUE (p.offsets.empty());
    EXPECT_EQ (p.model->laneStep (0), -1);
}

TEST (MacroLanes, OffsetsStopAtThePolicyLimit)
{
    struct Case
    {
        int limit, links, expected;
    };
    for (const auto c : { Case { 96, 64, 64 }, Case { 64, 64, 64 }, Case { 10, 20, 10 } })
    {
        auto policy = modtest::samplerLikePolicy();
        policy.laneOffsetLimit = c.limit;
        TestProcessor p (policy);
        for (int i = 0; i < c.links; ++i)
            ASSERT_TRUE (p.model->toggleMacroLink (i % 2, "p" + juce::String (i)));
        p.set ("macro1", 1.0f);
        p.set ("macro2", 1.0f);
        turnLaneOn (p, 0, "0");
        turnLaneOn (p, 1, "0");
        p.block (0.0);
        EXPECT_EQ (p.offsets.size(), c.expected) << c.limit;
    }
}

TEST (MacroLanes, EditorStoresReachTheAudioThreadWithoutAnExplicitPublish)
{
    TestProcessor p;
    ASSERT_TRUE (p.model->toggleMacroLink (0, "cutoff"));
    p.set ("macro1", 1.0f);
    p.block (0.0);
    ASSERT_EQ (p.model->laneStep (0), -1);

    p.model->lanes()[0].on.store (true); // as the editor's switch does
    ASSERT_TRUE (qtest::pumpUntil ([&] { p.block (0.3); return p.model->laneStep (0) == 1; }, 2000));
}

TEST (MacroLanes, StateRoundTripKeepsEveryLaneField)
{
    TestProcessor p;
    auto& lane = p.model->lanes()[1];
    lane.assign (laneOf ("0.25|0.75,0.5,0,1|0|1", 3, 5, true));
    p.model->publishLanes();

    juce::ValueTree state ("STATE");
    p.model->writeMacros (state);
    const auto laneTree = state.getChildWithName ("MACROS").getChild (1);
    ASSERT_TRUE (laneTree.hasType ("LANE"));
    EXPECT_TRUE (laneTree["steps"].toString().startsWith ("0.250|0.750,0.500,0.000,1.000|0.000|1.000,1.000,0.000,"));

    TestProcessor q;
    q.model->readMacros (juce::ValueTree::fromXml (*state.createXml()));
    for (int k = 0; k < 3; ++k)
        EXPECT_TRUE (sameLane (q.model->lanes()[(size_t) k].snapshot(), p.model->lanes()[(size_t) k].snapshot())) << k;

    // a tree without lanes gives the defaults, off
    q.model->readLanes (juce::ValueTree ("MACROS"));
    EXPECT_TRUE (sameLane (q.model->lanes()[1].snapshot(), mod::defaultLane()));
}
} // namespace qv
