// The parameters the audio road reads by index: every one it names is a parameter of the
// sampler (one missing would read as 0 without a word), each follows its parameter as it moves,
// the block's snapshot holds each one's own value in its own slot, and a modulation offset moves
// only its parameter's modulated value (and the sounds' times that follow it).

#include "sampler/processor/TembrixProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
TEST (TembrixRoadParams, EveryIdIsTheSamplersParameterOfThatNameAndFollowsIt)
{
    TembrixProcessor p;
    ParamIndex index (p, p.parameters());
    const RoadParams road (index);
    for (int i = 0; i < RoadParams::count; ++i)
    {
        const auto id = (RoadParams::Id) i;
        SCOPED_TRACE (RoadParams::idText (id));
        const auto* parameter = road.parameter (id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, juce::String (RoadParams::idText (id)));
        auto* moved = p.parameters().getParameter (RoadParams::idText (id));
        ASSERT_NE (moved, nullptr);
        for (const float normalised : { 0.0f, 1.0f })
        {
            moved->setValueNotifyingHost (normalised);
            EXPECT_FLOAT_EQ (road.raw (id), parameter->convertFrom0to1 (normalised));
        }
    }
}

TEST (TembrixRoadParams, TheBlocksSnapshotHoldsEveryIdsOwnValueAndAnOffsetMovesOnlyItsParameter)
{
    TembrixProcessor p;
    ParamIndex index (p, p.parameters());
    const RoadParams road (index);
    // Every parameter but attack off its default, each at a place of its own, so that a value read
    // into another id's slot shows.
    for (int i = 0; i < RoadParams::count; ++i)
        if (i != RoadParams::attack)
            p.parameters().getParameter (RoadParams::idText ((RoadParams::Id) i))->setValueNotifyingHost ((float) (i % 9 + 1) / 11.0f);
    RoadValues snapshot;
    road.read (snapshot);
    for (int i = 0; i < RoadParams::count; ++i)
    {
        const auto id = (RoadParams::Id) i;
        SCOPED_TRACE (RoadParams::idText (id));
        EXPECT_EQ (snapshot.raw (id), road.raw (id));
        EXPECT_EQ (snapshot.modulated (id), road.raw (id));
    }

    ModOffsets offsets;
    offsets.add (road.parameter (RoadParams::cutoff), 0.1f);
    offsets.add (road.parameter (RoadParams::attack), 0.1f);
    road.modulate (offsets, snapshot);
    for (int i = 0; i < RoadParams::count; ++i)
    {
        const auto id = (RoadParams::Id) i;
        SCOPED_TRACE (RoadParams::idText (id));
        const auto* parameter = road.parameter (id);
        if (id == RoadParams::cutoff || id == RoadParams::attack)
        {
            const float expected = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, parameter->convertTo0to1 (road.raw (id)) + 0.1f));
            EXPECT_NEAR (snapshot.modulated (id), expected, 1.0e-4f * std::max (1.0f, std::abs (expected)));
            EXPECT_NE (snapshot.modulated (id), road.raw (id));
        }
        else
            EXPECT_EQ (snapshot.modulated (id), road.raw (id));
        EXPECT_EQ (snapshot.raw (id), road.raw (id));
    }
    // The sounds' own attack follows the modulated knob: from its default, up a tenth of its travel.
    EXPECT_NEAR (snapshot.scales.attack, std::exp2 (0.4f), 1.0e-4f);
}
} // namespace qv::sampler
