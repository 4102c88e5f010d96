/*
 * Checks looking parameters up by id text, and adding modulation offsets to their values. Each
 * test builds its own processor from one shared layout, so no slot or value carries over from
 * another test. The look-up tests compare the indices with the processor's order and count used
 * slots to see when an id is remembered, including under two racing threads and with a full table.
 */
#include "framework/params/ParamIndex.h"
#include "TestProcessor.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv
{
namespace
{
// The group puts mode and drive first and the ungrouped cutoff and bypass follow in creation
// order, so the indices are mode 0, drive 1, cutoff 2 and bypass 3. The tests below hard-code
// these numbers, so a change here must be carried into them.
juce::AudioProcessorValueTreeState::ParameterLayout layout()
{
    params::Layout l;
    params::addFloat (l, "cutoff", "Cutoff", { 20.0f, 20000.0f }, 1000.0f, {});
    params::addFloat (l, "drive", "Drive", { 0.0f, 1.0f }, 0.25f, {});
    params::addBool (l, "bypass", "Bypass", false);
    params::addChoice (l, "mode", "Mode", { "a", "b", "c" }, 2);
    // Grouping reorders: the index must come from the processor, not from creation order.
    return params::groupParameters (std::move (l), { { "main", "Main", { "mode", "drive" } } });
}

TEST (ParamIndex, FindsIndicesInProcessorOrderAndReadsRawValues)
{
    TestProcessor p (layout());
    ParamIndex index (p, p.tree);

    const int mode = index.indexOf ("mode");
    const int drive = index.indexOf ("drive");
    const int cutoff = index.indexOf ("cutoff");
    EXPECT_EQ (mode, 0);
    EXPECT_EQ (drive, 1);
    EXPECT_EQ (cutoff, 2);
    EXPECT_FLOAT_EQ (index.raw (mode), 2.0f);
    EXPECT_FLOAT_EQ (index.raw (cutoff), 1000.0f);

    // The setter takes a normalised value; drive runs from 0 to 1, so its raw value is the same
    // number.
    p.tree.getParameter ("drive")->setValueNotifyingHost (0.75f);
    EXPECT_FLOAT_EQ (index.raw ("drive"), 0.75f);
}

TEST (ParamIndex, SecondCallComesFromTheSlot)
{
    TestProcessor p (layout());
    ParamIndex index (p, p.tree);
    // One pointer is used for both calls, so the second look-up presents the very same address.
    static const char* const id = "cutoff";
    EXPECT_EQ (index.usedSlots(), 0);
    const int first = index.indexOf (id);
    EXPECT_EQ (index.usedSlots(), 1);
    EXPECT_EQ (index.indexOf (id), first);
    EXPECT_EQ (index.usedSlots(), 1);
}

TEST (ParamIndex, UnknownIdsAnswerNotFoundEveryTime)
{
    TestProcessor p (layout());
    ParamIndex index (p, p.tree);
    EXPECT_EQ (index.indexOf ("nosuch"), ParamIndex::notFound);
    EXPECT_EQ (index.indexOf ("nosuch"), ParamIndex::notFound);
    EXPECT_EQ (index.indexOf (nullptr), ParamIndex::notFound);
    EXPECT_EQ (index.raw ("nosuch"), 0.0f);
    EXPECT_EQ (index.rawPointer (-1), nullptr);
    EXPECT_EQ (index.parameter (99), nullptr);
}

TEST (ParamIndex, TwoThreadsClaimingOneNewIdUseOneSlot)
{
    for (int round = 0; round < 200; ++round)
    {
        TestProcessor p (layout());
        ParamIndex index (p, p.tree);
        // Each thread raises the counter and spins until both have arrived, so the two first
        // look-ups start as close together as possible. A fresh index in each round makes the id
        // new again.
        std::atomic<int> go { 0 };
        int a = -5, b = -5;
        std::thread t1 ([&] { ++go; while (go < 2) {} a = index.indexOf ("bypass"); });
        std::thread t2 ([&] { ++go; while (go < 2) {} b = index.indexOf ("bypass"); });
        t1.join();
        t2.join();
        ASSERT_EQ (a, 3);
        ASSERT_EQ (b, 3);
        ASSERT_EQ (index.usedSlots(), 1);
    }
}

TEST (ParamIndex, MoreLiteralsThanSlotsStillAnswer)
{
    TestProcessor p (layout());
    ParamIndex index (p, p.tree);
    // 600 distinct addresses holding "drive": the table fills, then the slow path answers.
    std::vector<std::array<char, 6>> ids (600);
    // Six bytes copy the five letters and the terminating zero. The vector is not resized
    // afterwards, so the addresses stay valid and distinct.
    for (auto& id : ids)
        std::memcpy (id.data(), "drive", 6);
    for (auto& id : ids)
        ASSERT_EQ (index.indexOf (id.data()), 1);
    EXPECT_EQ (index.usedSlots(), ParamIndex::slotCount);
    // The second pass covers ids that got a slot as well as those that found the table full.
    for (auto& id : ids)
        ASSERT_EQ (index.indexOf (id.data()), 1);
}

TEST (ModOffsets, AddsOffsetsInTheNormalisedDomainAndClamps)
{
    TestProcessor p (layout());
    auto* cutoff = p.tree.getParameter ("cutoff");
    auto* drive = p.tree.getParameter ("drive");
    const auto& range = cutoff->getNormalisableRange();
    const float half = range.convertFrom0to1 (0.5f);

    ModOffsets offsets;
    EXPECT_FLOAT_EQ (offsets.apply (cutoff, half), half); // no entries: unchanged
    offsets.add (cutoff, 0.3f);
    offsets.add (drive, 0.9f);
    offsets.add (cutoff, -0.1f);
    // The two cutoff entries add up across the drive entry between them: 0.5 + 0.3 - 0.1 = 0.7
    // normalised, compared here in plain units.
    EXPECT_NEAR (offsets.apply (cutoff, half), range.convertFrom0to1 (0.7f), 0.01f);
    EXPECT_FLOAT_EQ (offsets.apply (drive, 0.5f), 1.0f); // past the end reads as the end
    EXPECT_FLOAT_EQ (offsets.apply (p.tree.getParameter ("mode"), 1.0f), 1.0f); // not modulated

    // Repeated adds for one parameter each take an entry, so drive alone can fill the rest up to
    // capacity; the next add is then refused.
    for (int i = offsets.size(); i < ModOffsets::capacity; ++i)
        EXPECT_TRUE (offsets.add (drive, 0.0f));
    EXPECT_FALSE (offsets.add (drive, 0.0f));
    offsets.clear();
    EXPECT_TRUE (offsets.empty());
}
} // namespace
} // namespace qv
