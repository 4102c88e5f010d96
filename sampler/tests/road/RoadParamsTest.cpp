// The parameters the audio road reads by index: every one it names is a parameter of the
// sampler (one missing would read as 0 without a word), and each follows its parameter as it
// moves.

#include "sampler/processor/TembrixProcessor.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (TembrixRoadParams, EveryIdIsTheSamplersParameterOfThatNameAndFollowsIt)
{
    TembrixProcessor p;
    ParamIndex index (p, p.parameters);
    const RoadParams road (index);
    for (int i = 0; i < RoadParams::count; ++i)
    {
        const auto id = (RoadParams::Id) i;
        SCOPED_TRACE (RoadParams::idText (id));
        const auto* parameter = road.parameter (id);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, juce::String (RoadParams::idText (id)));
        auto* moved = p.parameters.getParameter (RoadParams::idText (id));
        ASSERT_NE (moved, nullptr);
        for (const float normalised : { 0.0f, 1.0f })
        {
            moved->setValueNotifyingHost (normalised);
            EXPECT_FLOAT_EQ (road.raw (id), parameter->convertFrom0to1 (normalised));
        }
    }
}
} // namespace qv::sampler
