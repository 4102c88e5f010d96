// The kit service's own bookkeeping: the kit texts the undo labels name by number (an unchanged
// text keeps its number, a pruning never drops what the live kit or its baseline still names)
// and the kit an install replaced, which is handed back once.

#include "sampler/processor/KitService.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (TembrixKitService, VersionsNameAnUnchangedTextByTheSameNumber)
{
    KitVersions v;
    const int first = v.numberOfKit ("kit a");
    EXPECT_EQ (v.numberOfKit ("kit a"), first) << "asked again of an unchanged kit";
    const int second = v.numberOfKit ("kit b");
    EXPECT_NE (second, first);
    EXPECT_EQ (v.currentKit(), second);
    EXPECT_NE (v.numberOfKit ("kit a"), first) << "a kit changed back is a new version: only the last is remembered";

    const int base = v.numberOfBase ("kit b");
    EXPECT_NE (base, second) << "the baseline keeps numbers of its own";
    EXPECT_EQ (v.numberOfBase ("kit b"), base);
    ASSERT_NE (v.find (first), nullptr);
    EXPECT_EQ (*v.find (first), "kit a");
    EXPECT_EQ (v.find (9999), nullptr);
}

TEST (TembrixKitService, PruningKeepsTheNamedAndTheCurrentVersions)
{
    KitVersions v;
    std::vector<int> numbers;
    for (int i = 0; i < 6; ++i)
        numbers.push_back (v.numberOfKit ("kit " + juce::String (i)));
    const int base = v.numberOfBase ("base");
    ASSERT_EQ (v.size(), 7u);

    v.keepOnly ({ numbers[1] });

    EXPECT_EQ (v.size(), 3u) << "the named one, the live kit's and the baseline's";
    EXPECT_NE (v.find (numbers[1]), nullptr);
    EXPECT_NE (v.find (numbers.back()), nullptr) << "the live kit's text is never dropped";
    EXPECT_NE (v.find (base), nullptr) << "nor the baseline's";
    for (int i : { 0, 2, 3, 4 })
        EXPECT_EQ (v.find (numbers[(size_t) i]), nullptr) << i;
    EXPECT_EQ (v.numberOfKit ("kit 5"), numbers.back()) << "the live kit keeps its number after a pruning";
}

TEST (TembrixKitService, ThePreviousKitIsHandedBackOnce)
{
    KitService kit;
    EXPECT_TRUE (kit.previousName().isEmpty());
    Zone z;
    z.path = "starter:kick";
    kit.keepPrevious ({ { z }, "Drums/Old", "base text" });
    EXPECT_EQ (kit.previousName(), "Drums/Old");

    const auto taken = kit.takePrevious();
    ASSERT_EQ (taken.zones.size(), 1u);
    EXPECT_EQ (taken.zones[0].path, "starter:kick");
    EXPECT_EQ (taken.name, "Drums/Old");
    EXPECT_EQ (taken.base, "base text");
    EXPECT_TRUE (kit.previousName().isEmpty()) << "taken: none left to swap back to";
    EXPECT_TRUE (kit.takePrevious().zones.empty());
}
} // namespace qv::sampler
