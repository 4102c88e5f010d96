/*
 * Checks the data side of the step player: packing steps into 32-bit words, their text form,
 * bounds, chain, row assignment and feel. Each player test starts from a new player, so none
 * depends on another. Steps and row keys are changed through the store's methods, which also keep
 * values such as anySteps, rowKeyCopy and changeCount in line. Lengths, the shown pattern and some
 * raw chain entries are written directly, so the reading methods have to cope with whatever they
 * find there.
 */
#include "steps/StepPlayer.h"
#include "steps/tests/StepsTestSupport.h"

#include <gtest/gtest.h>

using namespace qv::steps;

namespace
{
// One packing example: encodeStep (in) must give word, and decodeStep (word) must give out. The
// two steps differ where packing clamps or drops a field.
struct WordCase
{
    Step in;
    Step out;
    std::uint32_t word;
};

// Takes the case as text because a failure is reported at these shared lines, which would not tell
// which caller it came from.
void expectStep (const Step& got, const Step& want, const std::string& where)
{
    EXPECT_EQ (got.velocity, want.velocity) << where;
    EXPECT_EQ (got.flam, want.flam) << where;
    EXPECT_EQ (got.rolls, want.rolls) << where;
    EXPECT_EQ (got.chance, want.chance) << where;
    EXPECT_EQ (got.swing, want.swing) << where;
}
} // namespace

TEST (StepWord, PacksEveryFieldIntoItsBitsAndClampsWhatDoesNotFit)
{
    // Layout the words follow: velocity in bits 0 to 6, flam in bit 7, rolls - 1 in bits 8 and 9,
    // 100 - chance in bits 10 to 16, swing code in bits 17 to 19. Defaults are stored as 0, so a
    // plain hit's word equals its velocity. Velocity 64 with 2 rolls and chance 1 gives 64 + 256 +
    // 99 * 1024 = 101696.
    const WordCase cases[] {
        { { 0, true, 3, 50, 62 }, { 0, false, 1, 100, 0 }, 0u },                                  // empty whatever else
        { { -5, false, 1, 100, 0 }, { 0, false, 1, 100, 0 }, 0u },
        { { 100, false, 1, 100, 0 }, { 100, false, 1, 100, 0 }, 100u },
        { { 1, true, 1, 100, 0 }, { 1, true, 1, 100, 0 }, 1u | 0x80u },
        { { 64, false, 4, 100, 0 }, { 64, false, 4, 100, 0 }, 64u | (3u << 8) },
        { { 64, false, 2, 1, 0 }, { 64, false, 2, 1, 0 }, 64u | (1u << 8) | (99u << 10) },
        { { 127, false, 1, 100, 75 }, { 127, false, 1, 100, 75 }, 127u | (7u << 17) },
        { { 90, false, 1, 100, 50 }, { 90, false, 1, 100, 50 }, 90u | (1u << 17) },
        { { 200, false, 9, 0, 60 }, { 127, false, 4, 1, 0 }, 127u | (3u << 8) | (99u << 10) },  // clamped, 60 is no step swing
        { { 10, false, 0, 150, 70 }, { 10, false, 1, 100, 70 }, 10u | (6u << 17) },
    };
    for (const auto& c : cases)
    {
        const auto w = encodeStep (c.in);
        EXPECT_EQ (w, c.word) << "velocity " << c.in.velocity;
        // The fields take 7 + 1 + 2 + 7 + 3 = 20 bits, so nothing may be set above them.
        EXPECT_EQ (w >> 20, 0u);
        expectStep (decodeStep (w), c.out, "velocity " + std::to_string (c.in.velocity));
    }
    // A word whose velocity bits are 0 is empty whatever its other bits say.
    expectStep (decodeStep (0x80u | (3u << 8) | (7u << 17)), {}, "velocity bits 0");
    // Chance bits beyond 99 (no word of ours) still decode into 1..100.
    EXPECT_EQ (decodeStep (5u | (127u << 10)).chance, 1);

    // Code 0 means no step swing, and the allowed values count up from 1 for 50 to 7 for 75. A
    // value off the list, such as 71, gives 0 and is not moved to its neighbour 70.
    EXPECT_EQ (swingCode (50), 1);
    EXPECT_EQ (swingCode (75), 7);
    EXPECT_EQ (swingCode (71), 0);
    EXPECT_EQ (swingCode (0), 0);
}

TEST (StepWord, StepTextHasTwoFiveOrSixFields)
{
    EXPECT_EQ (stepText (3, { 100, false, 1, 100, 0 }), "3:100");
    EXPECT_EQ (stepText (3, { 100, true, 2, 75, 0 }), "3:100:1:2:75");
    // Fields are told apart by position, so a step swing forces the default flam, rolls and chance
    // to be written before it.
    EXPECT_EQ (stepText (3, { 100, false, 1, 100, 62 }), "3:100:0:1:100:62");
    EXPECT_EQ (stepText (63, { 5, false, 1, 99, 0 }), "63:5:0:1:99");
}

TEST (StepStore, OutOfRangeIndicesReadEmptyAndWriteNothing)
{
    auto p = test::makePlayer();
    p->setStep (0, 0, 0, { 100 });
    const auto count = p->changeCount;
    // Each triple breaks one index, just past either end. Unchecked, step 64 of row 0 would fall
    // on step 0 of row 1 in the steps array.
    for (auto [pattern, row, step] : { std::tuple { 8, 0, 0 }, { 0, 128, 0 }, { 0, 0, 64 }, { -1, 0, 0 }, { 0, -1, 0 }, { 0, 0, -1 } })
    {
        p->setStep (pattern, row, step, { 90 });
        expectStep (p->getStep (pattern, row, step), {}, "index");
    }
    // A refused write must not count as a change.
    EXPECT_EQ (p->changeCount, count);
    EXPECT_EQ (p->getStep (0, 0, 0).velocity, 100);
}

TEST (StepStore, AnyStepsFollowsTheLastHitAndClears)
{
    auto p = test::makePlayer();
    EXPECT_FALSE (p->anySteps.load());
    p->setStep (2, 5, 7, { 80 });
    p->setStep (3, 6, 8, { 80 });
    EXPECT_TRUE (p->anySteps.load());
    p->setStep (2, 5, 7, { 0 });
    // The hit in pattern 3 is still there: the flag speaks for all patterns, not just the one last
    // edited.
    EXPECT_TRUE (p->anySteps.load());
    EXPECT_EQ (p->steps[2][5][7].load(), 0u);
    p->clearPattern (3);
    EXPECT_FALSE (p->anySteps.load());

    p->setStep (1, 1, 1, { 70 });
    p->lengths[1] = 32;
    // Copying takes the length along with the steps; pattern 4 would otherwise stay at 16.
    p->copyPattern (1, 4);
    EXPECT_EQ (p->getStep (4, 1, 1).velocity, 70);
    EXPECT_EQ (p->lengths[4].load(), 32);

    p->mute[3] = true;
    p->setChainText ("AB");
    p->clear();
    EXPECT_FALSE (p->anySteps.load());
    EXPECT_FALSE (p->mute[3].load());
    EXPECT_EQ (p->chainLength.load(), 0);
    // The copy had set this length to 32, so 16 shows that clear resets lengths too.
    EXPECT_EQ (p->lengths[4].load(), 16);
    EXPECT_EQ (p->seed.load(), 0x5EED1234u);
}

TEST (StepStore, ChainTextKeepsTheLettersAToHUpToThirtyTwo)
{
    auto p = test::makePlayer();
    // Lower case b counts as B, x and 9 are dropped, and the repeated H stays, which leaves five
    // entries.
    p->setChainText ("AbxHH9G");
    EXPECT_EQ (p->chainText(), "ABHHG");
    EXPECT_EQ (p->chainLength.load(), 5);

    p->setChainText ("ABCDEFGHABCDEFGHABCDEFGHABCDEFGHABCDEFGH");
    EXPECT_EQ (p->chainLength.load(), 32);
    EXPECT_EQ (p->chainText(), "ABCDEFGHABCDEFGHABCDEFGHABCDEFGH");

    p->setChainText ("");
    EXPECT_EQ (p->chainText(), "");

    // Direct writes go around the filter in setChainText, so chainText has to clamp by itself: -3
    // reads as pattern 0 (A) and 12 as pattern 7 (H).
    p->chain[0] = -3;
    p->chain[1] = 12;
    p->chainLength = 2;
    EXPECT_EQ (p->chainText(), "AH");
}

TEST (StepStore, LocateWalksTheChainOverPatternsOfDifferentLengths)
{
    auto p = test::makePlayer();
    p->setChainText ("AB");
    p->lengths[1] = 32;
    struct Case
    {
        long long sixteenth;
        int pattern, step;
    };
    // The chain lasts 16 + 32 = 48 sixteenths and repeats in both directions. 47 is step 47 - 16 =
    // 31 of B; -1 wraps to 47 as well, where a plain % in C++ would stay negative. 48020 leaves
    // 20, which is step 4 of B.
    for (auto c : { Case { 0, 0, 0 }, { 15, 0, 15 }, { 16, 1, 0 }, { 47, 1, 31 }, { 48, 0, 0 }, { -1, 1, 31 },
                    { -48, 0, 0 }, { 48 * 1000 + 20, 1, 4 } })
    {
        int pattern = -1, step = -1;
        ASSERT_TRUE (p->locate (c.sixteenth, pattern, step));
        EXPECT_EQ (pattern, c.pattern) << c.sixteenth;
        EXPECT_EQ (step, c.step) << c.sixteenth;
    }

    // A pattern that stands twice in the chain plays each time it comes up.
    p->setChainText ("ABA");
    int pattern = -1, step = -1;
    // A, B and A last 16 + 32 + 16 = 64, so 50 is 2 steps into the second A.
    ASSERT_TRUE (p->locate (50, pattern, step));
    EXPECT_EQ (pattern, 0);
    EXPECT_EQ (step, 2);

    // Without a chain: the shown pattern, at the sixteenth modulo its length.
    p->setChainText ("");
    p->showing = 2;
    p->lengths[2] = 8;
    // -3 modulo the length 8 is 5.
    ASSERT_TRUE (p->locate (-3, pattern, step));
    EXPECT_EQ (pattern, 2);
    EXPECT_EQ (step, 5);
    p->showing = 11;
    ASSERT_TRUE (p->locate (3, pattern, step));
    EXPECT_EQ (pattern, 7);
}

TEST (StepStore, RowForSoundReusesFreeThenUnboundRowsAndEmptiesThem)
{
    auto p = test::makePlayer();
    // Sound id 0 gets no row.
    EXPECT_EQ (p->rowForSound (0, 36), -1);
    const int r = p->rowForSound (42, 36);
    ASSERT_EQ (r, 0);
    EXPECT_EQ (p->rowKey[0].load(), 36);
    EXPECT_EQ (p->rowKeyCopy[0], 36);
    p->setStep (0, r, 0, { 100 });
    EXPECT_EQ (p->rowForSound (42, 50), 0) << "a sound keeps its row";
    EXPECT_EQ (p->getStep (0, 0, 0).velocity, 100) << "and its steps";
    // The key 50 passed with the second request is ignored, as the sound already has a row.
    EXPECT_EQ (p->rowKey[0].load(), 36);

    // Fill every row with a bound sound: nothing is left.
    for (int i = 1; i < 128; ++i)
        ASSERT_EQ (p->rowForSound (100 + i, 40), i);
    EXPECT_EQ (p->rowForSound (999, 40), -1);

    // Unbound rows (key -1): first one without steps, then one with steps, which gets emptied.
    p->setStep (5, 10, 3, { 90 });
    p->setRowKey (10, -1);
    p->setRowKey (20, -1);
    p->mute[20] = true;
    // Row 20 wins over the lower row 10 because it holds no steps, so no hits are lost while such
    // a row is left.
    EXPECT_EQ (p->rowForSound (1000, 60), 20);
    EXPECT_FALSE (p->mute[20].load());
    EXPECT_EQ (p->rowForSound (1001, 61), 10);
    // The hit was in pattern 5, so emptying a row has to reach beyond pattern 0.
    EXPECT_EQ (p->getStep (5, 10, 3).velocity, 0);
    EXPECT_EQ (p->rowKey[10].load(), 61);
}

TEST (StepStore, FeelInstallResetsSwingAndAnEmptyNameRemovesIt)
{
    auto p = test::makePlayer();
    p->swing = 0.66f;
    Feel f;
    f.name = "mine";
    f.shift[1] = 0.9f;
    f.vel[2] = 3.0f;
    // NaN compares false with both limits, so clamping alone could let it through; it has to
    // become the neutral 1.
    f.vel[3] = std::numeric_limits<float>::quiet_NaN();
    p->setFeel (f);
    EXPECT_TRUE (p->feelOn.load());
    EXPECT_FLOAT_EQ (p->swing.load(), 0.5f);
    const auto back = p->getFeel();
    EXPECT_EQ (back.name, "mine");
    EXPECT_FLOAT_EQ (back.shift[1], 0.75f);
    EXPECT_FLOAT_EQ (back.vel[2], 2.0f);
    EXPECT_FLOAT_EQ (back.vel[3], 1.0f);

    const auto count = p->changeCount;
    p->setFeel (Feel {});
    EXPECT_FALSE (p->feelOn.load());
    EXPECT_EQ (p->getFeel().name, "");
    EXPECT_FLOAT_EQ (p->feelShift[1].load(), 0.0f);
    // Removing the feel resets several fields but counts as one change.
    EXPECT_EQ (p->changeCount, count + 1);
}

TEST (StepStore, WhatTheAudioThreadReadsIsLockFree)
{
    // The audio thread must not wait for a lock that another thread holds. These constants are
    // true only if the type is lock-free on the target platform in all cases.
    EXPECT_TRUE (std::atomic<std::uint32_t>::is_always_lock_free);
    EXPECT_TRUE (std::atomic<int>::is_always_lock_free);
    EXPECT_TRUE (std::atomic<float>::is_always_lock_free);
    EXPECT_TRUE (std::atomic<bool>::is_always_lock_free);
}
