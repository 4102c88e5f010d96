/*
 * Pins the compressor's step lists and checks them against the values they stand for: names are
 * rebuilt from the numbers and compared as text, so changing a list without its values fails here.
 */
#include "framework/fx/CompressorSteps.h"

#include <gtest/gtest.h>

namespace qv
{
namespace
{
TEST (CompressorSteps, ListsHoldTheirSteps)
{
    EXPECT_EQ (fx::attackNames().size(), 7);
    EXPECT_EQ (fx::attackNames()[0], "0.01 ms");
    EXPECT_EQ (fx::releaseNames().size(), 7);
    EXPECT_EQ (fx::releaseNames()[6], "auto");
    EXPECT_EQ (fx::ratioNames(), juce::StringArray ({ "2:1", "4:1", "10:1" }));
}

TEST (CompressorSteps, ValuesFollowTheirNames)
{
    const float ratios[] = { 2.0f, 4.0f, 10.0f };
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (fx::ratioNames()[i], juce::String ((int) ratios[i]) + ":1");
    for (int i = 0; i < fx::ratioNames().size(); ++i)
        EXPECT_FLOAT_EQ (fx::ratioValue (i), ratios[i]);
    // An index outside the list is held to its nearest end: -1 gives the first ratio, 9 the last.
    EXPECT_FLOAT_EQ (fx::ratioValue (-1), 2.0f);
    EXPECT_FLOAT_EQ (fx::ratioValue (9), 10.0f);

    for (int i = 0; i < fx::attackNames().size(); ++i)
        EXPECT_EQ (fx::attackNames()[i], juce::String (fx::attackMs (i)) + " ms") << i;

    // Stops short of the auto entry, whose name is not a number of seconds.
    for (int i = 0; i < fx::autoReleaseIndex; ++i)
    {
        EXPECT_FALSE (fx::isAutoRelease (i));
        EXPECT_EQ (fx::releaseNames()[i], juce::String (fx::releaseSeconds (i)) + " s") << i;
    }
    EXPECT_TRUE (fx::isAutoRelease (fx::autoReleaseIndex));
    EXPECT_EQ (fx::releaseNames()[fx::autoReleaseIndex], "auto");
}
} // namespace
} // namespace qv
