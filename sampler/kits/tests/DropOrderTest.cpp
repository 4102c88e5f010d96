#include "sampler/kits/DropOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace qv::sampler::kits
{
namespace
{
DropEntry entry (const char* path, int kind, float pitch = -1.0f)
{
    DropEntry e;
    e.path = path;
    e.kind = kind;
    e.sample = std::make_shared<Sample>();
    e.sample->pitch = pitch;
    return e;
}

juce::StringArray pathsAfterKindSort (std::vector<DropEntry> entries)
{
    std::stable_sort (entries.begin(), entries.end(), dropKindOrder);
    juce::StringArray paths;
    for (const auto& e : entries)
        paths.add (e.path);
    return paths;
}

TEST (DropOrder, KindsFirstThenFileNamesInNaturalOrderIgnoringCase)
{
    struct Case { std::vector<DropEntry> drop; juce::StringArray order; };
    const Case cases[] = {
        // Digits by value and letters without case; a snare after every kick, whatever its name.
        { { entry ("C:\\drop\\kick 10.wav", 0), entry ("C:\\drop\\A Snare.wav", 1), entry ("C:\\drop\\Kick 2.wav", 0) },
          { "C:\\drop\\Kick 2.wav", "C:\\drop\\kick 10.wav", "C:\\drop\\A Snare.wav" } },
        // Equal names (in different folders, or differing only in case) keep the drop's order.
        { { entry ("C:\\b\\kick.wav", 0), entry ("C:\\a\\kick.wav", 0) }, { "C:\\b\\kick.wav", "C:\\a\\kick.wav" } },
        { { entry ("C:\\x\\Kick.wav", 0), entry ("C:\\x\\kick.wav", 0) }, { "C:\\x\\Kick.wav", "C:\\x\\kick.wav" } },
        // Without a backslash the whole path is the name: "/z/a.wav" sorts after "/a/z.wav".
        { { entry ("/z/a.wav", 0), entry ("/a/z.wav", 0) }, { "/a/z.wav", "/z/a.wav" } },
        // Other sounds (7) after percussion (6), toms (5) and hats.
        { { entry ("o.wav", 7), entry ("p.wav", 6), entry ("t.wav", 5), entry ("oh.wav", 3), entry ("ch.wav", 2) },
          { "ch.wav", "oh.wav", "t.wav", "p.wav", "o.wav" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pathsAfterKindSort (c.drop), c.order);
}

TEST (DropOrder, PitchesFromLowToHighWithEqualPitchesInTheirOrder)
{
    std::vector<DropEntry> drop { entry ("a", 7, 62.1f), entry ("b", 7, 61.7f), entry ("c", 7, 61.7f) };
    std::stable_sort (drop.begin(), drop.end(), dropPitchOrder);
    EXPECT_EQ (drop[0].path, "b");
    EXPECT_EQ (drop[1].path, "c");
    EXPECT_EQ (drop[2].path, "a");
    EXPECT_FALSE (dropPitchOrder (drop[0], drop[1]));
    EXPECT_FALSE (dropPitchOrder (drop[1], drop[0]));
}

TEST (DropOrder, TheOutputEditKeepsTheOutputOnABusThatExists)
{
    const std::pair<int, int> cases[] = { { 16, 15 }, { -1, 0 }, { 7, 7 }, { 0, 0 }, { 15, 15 }, { 1000, 15 } };
    for (const auto& [asked, got] : cases)
    {
        Zone z;
        z.outputBus = 3;
        z.gain = -4.0f;
        outputEdit (asked) (z);
        EXPECT_EQ (z.outputBus, got) << asked;
        EXPECT_EQ (z.gain, -4.0f) << "nothing else changes";
    }
}
} // namespace
} // namespace qv::sampler::kits
