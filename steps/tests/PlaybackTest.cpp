#include "steps/StepPlayer.h"
#include "steps/tests/StepsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

using namespace qv::steps;
using test::PlayHead;
using test::TimedEvent;

namespace
{
constexpr double spb = 24000.0; // 120 bpm at 48 kHz

std::vector<StepPlayer::Hit> hitsOf (const Step& step, long long j, double swing = 0.5, const float* feel = nullptr,
                                     std::uint32_t seed = StepPlayer::defaultSeed, int key = 36)
{
    StepPlayer::Hit out[5];
    const int n = StepPlayer::hitsForStep (step, j, key, swing, seed, out, feel);
    return { out, out + n };
}

std::array<float, 32> feelValues (const Feel& f)
{
    std::array<float, 32> v {};
    for (size_t i = 0; i < 16; ++i)
    {
        v[i] = f.shift[i];
        v[16 + i] = f.vel[i];
    }
    return v;
}
} // namespace

TEST (StepTimes, PlainSwungAndOwnSwingStartsAndLengths)
{
    struct Case
    {
        const char* what;
        Step step;
        long long j;
        double swing;
        double start, length;
    };
    const Case cases[] {
        { "straight sixteenth", { 100 }, 0, 0.5, 0.0, 0.225 },
        { "straight sixteenth 5", { 100 }, 5, 0.5, 1.25, 0.225 },
        { "swing 0.75, even", { 100 }, 0, 0.75, 0.0, 0.9 * 0.375 },
        { "swing 0.75, odd", { 100 }, 1, 0.75, 0.375, 0.9 * 0.125 },
        { "swing 0.6, odd", { 100 }, 1, 0.6, 0.3, 0.9 * 0.2 },
        { "own swing 75 on even", { 100, false, 1, 100, 75 }, 4, 0.5, 1.125, 0.9 * 0.125 },
        { "own swing 50 on odd", { 100, false, 1, 100, 50 }, 3, 0.75, 0.75, 0.9 * 0.25 },
        { "negative sixteenth", { 100 }, -1, 0.75, -0.25 + 0.125, 0.9 * 0.125 },
    };
    for (const auto& c : cases)
    {
        const auto hits = hitsOf (c.step, c.j, c.swing);
        ASSERT_EQ (hits.size(), 1u) << c.what;
        EXPECT_NEAR (hits[0].start, c.start, 1e-12) << c.what;
        EXPECT_NEAR (hits[0].end - hits[0].start, c.length, 1e-12) << c.what;
        EXPECT_EQ (hits[0].velocity, 100) << c.what;
    }

    // Played at 120 bpm and 48 kHz: a plain step sounds 0.225 beat, 5400 samples, one step apart.
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 0, 1 });
    PlayHead head { *p };
    head.block (true, 0.0, 3000);
    head.block (true, -1.0, 9000);
    ASSERT_EQ (head.events.size(), 4u);
    EXPECT_TRUE (head.events[0].on);
    EXPECT_EQ (head.events[0].sample, 0);
    EXPECT_FALSE (head.events[1].on);
    EXPECT_EQ (head.events[1].sample, 5400);
    EXPECT_EQ (head.events[2].sample, 6000);
    EXPECT_EQ (head.events[3].sample, 11400);
}

TEST (StepTimes, RollsAndFlamGraceNotes)
{
    const auto rolls = hitsOf ({ 90, false, 3, 100, 0 }, 0);
    ASSERT_EQ (rolls.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR (rolls[(size_t) i].start, i / 12.0, 1e-12);
        EXPECT_NEAR (rolls[(size_t) i].end - rolls[(size_t) i].start, 0.075, 1e-12);
        EXPECT_EQ (rolls[(size_t) i].velocity, 90);
    }

    const auto flam = hitsOf ({ 100, true, 2, 100, 0 }, 8);
    ASSERT_EQ (flam.size(), 3u);
    EXPECT_NEAR (flam[0].start, 2.0 - 0.03125, 1e-12);
    EXPECT_NEAR (flam[0].end, 2.0 - 0.00625, 1e-12);
    EXPECT_EQ (flam[0].velocity, 60);
    EXPECT_NEAR (flam[1].start, 2.0, 1e-12);
    EXPECT_NEAR (flam[2].start, 2.125, 1e-12);
    EXPECT_EQ (hitsOf ({ 1, true, 1, 100, 0 }, 0)[0].velocity, 1);
    EXPECT_EQ (hitsOf ({ 5, true, 1, 100, 0 }, 0)[0].velocity, 3); // 3.0 exactly
    EXPECT_EQ (hitsOf ({ 0, true, 4, 100, 0 }, 0).size(), 0u);
}

TEST (StepTimes, FeelShiftsAndScalesButRowSwingIgnoresIt)
{
    Feel lazy;
    lazy.name = "lazy";
    for (int b = 0; b < 4; ++b)
    {
        lazy.shift[(size_t) b * 4 + 1] = 0.16f;
        lazy.shift[(size_t) b * 4 + 2] = 0.08f;
        lazy.shift[(size_t) b * 4 + 3] = 0.16f;
        lazy.vel[(size_t) b * 4 + 1] = 0.76f;
        lazy.vel[(size_t) b * 4 + 2] = 0.88f;
        lazy.vel[(size_t) b * 4 + 3] = 0.76f;
    }
    const auto v = feelValues (lazy);
    const auto h = hitsOf ({ 100 }, 5, 0.5, v.data());
    ASSERT_EQ (h.size(), 1u);
    EXPECT_NEAR (h[0].start, 1.29, 1e-6);
    EXPECT_EQ (h[0].velocity, 76);
    // Bar position is taken modulo 16 also for negative sixteenths.
    EXPECT_NEAR (StepPlayer::stepTime (-11, 0.5, v.data()), (-11 + 0.16) / 4.0, 1e-6);

    // A factor of 0 still plays at velocity 1.
    auto silent = v;
    silent[16 + 2] = 0.0f;
    EXPECT_EQ (hitsOf ({ 100 }, 2, 0.5, silent.data())[0].velocity, 1);

    // The same step on a row with its own swing, through the player.
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 5 });
    test::hitsOnRow (*p, 1, 38, { 5 });
    p->setFeel (lazy);
    p->rowSwing[1] = 0.6f;
    PlayHead head { *p };
    head.block (true, 0.0, (int) (2 * spb));
    std::map<int, TimedEvent> on;
    for (auto& e : head.ons())
        on[e.key] = e;
    ASSERT_EQ (on.count (36), 1u);
    ASSERT_EQ (on.count (38), 1u);
    EXPECT_EQ (on[36].sample, (long long) std::floor (1.29 * spb + 0.5));
    EXPECT_EQ (on[36].velocity, 76);
    EXPECT_EQ (on[38].sample, (long long) std::floor ((1.25 + 0.2 / 4) * spb + 0.5));
    EXPECT_EQ (on[38].velocity, 100);
}

TEST (StepTimes, ChanceIsTheSeededDrawOfSeedKeyAndSixteenth)
{
    // Values of the generator worked out apart from this code.
    EXPECT_DOUBLE_EQ (StepPlayer::chanceDraw (0x5EED1234u, 36, 0), 0.5892447145144188);
    EXPECT_DOUBLE_EQ (StepPlayer::chanceDraw (0x5EED1234u, 36, 1), 0.04804821245569013);
    EXPECT_DOUBLE_EQ (StepPlayer::chanceDraw (0x5EED1234u, -1, 0), 0.47530577741441493);
    EXPECT_DOUBLE_EQ (StepPlayer::chanceDraw (0x5EED1234u, 0, -5), 0.5494663138830773);

    // u = 0.589: chance 58 skips, 59 plays; u = 0.048 at sixteenth 1: chance 5 plays, 4 skips.
    EXPECT_TRUE (hitsOf ({ 100, false, 1, 58, 0 }, 0).empty());
    EXPECT_EQ (hitsOf ({ 100, false, 1, 59, 0 }, 0).size(), 1u);
    EXPECT_EQ (hitsOf ({ 100, false, 1, 5, 0 }, 1).size(), 1u);
    EXPECT_TRUE (hitsOf ({ 100, false, 1, 4, 0 }, 1).empty());

    // Over many sixteenths about half of chance 50 plays, the same every time, and another seed
    // decides independently.
    int played = 0, same = 0, agree = 0;
    for (long long j = 0; j < 4000; ++j)
    {
        const bool a = ! hitsOf ({ 100, false, 1, 50, 0 }, j).empty();
        const bool again = ! hitsOf ({ 100, false, 1, 50, 0 }, j).empty();
        const bool other = ! hitsOf ({ 100, false, 1, 50, 0 }, j, 0.5, nullptr, 0x1234u).empty();
        played += a;
        same += a == again;
        agree += a == other;
    }
    EXPECT_NEAR (played, 2000, 150);
    EXPECT_EQ (same, 4000);
    EXPECT_NEAR (agree, 2000, 150);
}

TEST (StepPlayback, EveryNoteOnGetsItsOffOverRandomBlocksLoopsAndStops)
{
    std::mt19937 rng (7);
    auto p = test::makePlayer();
    p->setChainText ("ABA");
    p->lengths[1] = 8;
    // Rows with rolls, flams, chance, own swing and long notes that cross block, pattern and loop ends.
    for (int r = 0; r < 12; ++r)
    {
        p->rowSound[(size_t) r] = r + 1;
        p->setRowKey (r, 30 + (r % 6)); // several rows share keys
        for (int pattern = 0; pattern < 2; ++pattern)
            for (int s = 0; s < p->lengths[(size_t) pattern].load(); ++s)
                if ((s + r) % 3 == 0)
                    p->setStep (pattern, r, s, { 40 + r * 5, r % 4 == 1, 1 + r % 4, r % 5 == 0 ? 50 : 100, r % 7 == 3 ? 75 : 0 });
    }
    p->rowSwing[5] = 0.62f;
    p->swing = 0.66f;

    PlayHead head { *p };
    for (int pass = 0; pass < 3; ++pass)
    {
        head.playHost (0.0, 9.7, rng);         // then the host's loop jumps back
        head.playHost (4.0 + pass, 3.3, rng);  // and forward
        EXPECT_EQ (test::pairingFault (head.events, false), "") << "pass " << pass;
    }
    head.block (false, 0.0, 512); // the host stops
    EXPECT_EQ (test::pairingFault (head.events, true), "");
    EXPECT_GT (head.ons().size(), 100u);
    EXPECT_EQ (p->playingStep.load(), -1);

    // A free run after PLAY, stopped by PLAY off.
    p->play = true;
    p->restart = true;
    for (int i = 0; i < 200; ++i)
        head.block (false, 0.0, 1 + (int) (rng() % 1500));
    p->play = false;
    head.block (false, 0.0, 64);
    EXPECT_EQ (test::pairingFault (head.events, true), "");
}

TEST (StepPlayback, DenseBlocksKeepRoomForEveryNoteOff)
{
    auto p = test::makePlayer();
    // 128 rows on 128 keys, four rolls and a flam on every step: far more than 1024 events.
    for (int r = 0; r < 128; ++r)
    {
        p->rowSound[(size_t) r] = r + 1;
        p->setRowKey (r, r);
        for (int s = 0; s < 16; ++s)
            p->setStep (0, r, s, { 100, true, 4, 100, 0 });
    }
    std::mt19937 rng (3);
    PlayHead head { *p };
    head.samplesPerBeat = 4800; // fast, so one block spans many steps
    for (int i = 0; i < 60; ++i)
    {
        head.block (true, 0.0, 0); // an empty block does nothing at all
        EXPECT_EQ (head.lastCount, 0);
        const int n = 1 + (int) (rng() % 8192);
        head.block (true, (double) (head.sample) / head.samplesPerBeat, n);
        EXPECT_LE (head.lastCount, StepPlayer::maxEvents);
    }
    head.block (false, 0.0, 256);
    EXPECT_EQ (test::pairingFault (head.events, true), "");
    EXPECT_GT (head.ons().size(), 2000u);
}

TEST (StepPlayback, FullBlocksWriteAtMostTheirCapacity)
{
    auto p = test::makePlayer();
    for (int r = 0; r < 128; ++r)
    {
        p->rowSound[(size_t) r] = r + 1;
        p->setRowKey (r, r);
        for (int s = 0; s < 16; ++s)
            p->setStep (0, r, s, { 100, false, 4, 100, 0 });
    }
    PlayHead head { *p };
    head.block (true, 0.0, (int) (4 * spb));
    // 512 pending hits at most; with the room kept for note-offs every note pairs up.
    EXPECT_LE (head.lastCount, StepPlayer::maxEvents);
    EXPECT_EQ ((int) head.ons().size(), StepPlayer::maxPending);
    // They are the first 512 in the order of sixteenths and rows: sixteenth 0 (all 128 rows, four
    // rolls each) and sixteenth 1... the window starts two sixteenths early, which hold no hit here.
    int keysAtZero = 0;
    for (auto& e : head.ons())
        keysAtZero += e.sample == 0;
    EXPECT_EQ (keysAtZero, 128);
}

TEST (StepPlayback, DuplicatesOnOneKeyAndSampleSoundOnceWhateverLiesBetween)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 0 });
    test::hitsOnRow (*p, 1, 38, { 0 });
    test::hitsOnRow (*p, 2, 36, { 0 });
    // Row 1 is a hair later than row 0 and row 2 later still, all within one sample.
    p->rowSwing[1] = 0.5f;
    PlayHead head { *p };
    head.block (true, 0.0, 6000);
    int on36 = 0;
    for (auto& e : head.ons())
        on36 += e.key == 36;
    EXPECT_EQ (on36, 1);

    // Same key, starts a fraction of a sample apart but another key's note sorted between them.
    auto q = test::makePlayer();
    q->rowSound[0] = 1;
    q->setRowKey (0, 36);
    q->rowSound[1] = 2;
    q->setRowKey (1, 38);
    q->rowSound[2] = 3;
    q->setRowKey (2, 36);
    q->setStep (0, 0, 1, { 100 });                         // odd sixteenth at the pattern swing
    q->setStep (0, 1, 1, { 100 });
    q->setStep (0, 2, 1, { 100 });
    q->swing = 0.5f;
    q->rowSwing[1] = 0.500001f; // a tiny bit later than row 0
    q->rowSwing[2] = 0.500002f; // later still, same sample as row 0
    PlayHead h2 { *q };
    h2.block (true, 0.0, 24000);
    on36 = 0;
    for (auto& e : h2.events)
        on36 += e.key == 36 && e.on;
    EXPECT_EQ (on36, 1);
    EXPECT_EQ (test::pairingFault (h2.events, false), "");
}

TEST (StepPlayback, HostStopsJumpsAndTheFreeRun)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 0, 4, 8, 12 });
    PlayHead head { *p };

    // Host stopped, PLAY off, with DAW on: nothing, and no cursor.
    EXPECT_EQ (head.block (false, 0.0, 512), 0);
    EXPECT_EQ (p->playingStep.load(), -1);

    // withDaw and PLAY both off: the host plays and nothing sounds.
    p->withDaw = false;
    EXPECT_EQ (head.block (true, 0.0, 24000), 0);
    p->withDaw = true;

    // Host mode: a note at beat 0, continuing positions a hair off are continuous.
    head.events.clear();
    head.block (true, 0.0, 12000);
    head.block (true, 0.5 + 0.3 / spb, 24000); // less than half a sample off
    ASSERT_EQ (head.ons().size(), 2u);
    EXPECT_EQ (head.ons()[1].sample - head.ons()[0].sample, 24000);

    // A loop jump from beat 16 back to 0: every step note ends at sample 0, then beat 0 plays.
    test::hitsOnRow (*p, 1, 40, { 15 });
    head.events.clear();
    head.block (true, 15.75, 1200); // sixteenth 63 (step 15) starts and still sounds at the block end
    ASSERT_EQ (head.ons().size(), 1u);
    const auto jumpAt = head.sample;
    head.block (true, 0.0, 1200);
    ASSERT_GE (head.events.size(), 3u);
    EXPECT_FALSE (head.events[1].on);
    EXPECT_EQ (head.events[1].sample, jumpAt);
    EXPECT_EQ (head.events[1].key, 40);
    EXPECT_TRUE (head.events[2].on);
    EXPECT_EQ (head.events[2].sample, jumpAt);
    EXPECT_EQ (head.events[2].key, 36);

    // PLAY with the host stopped: starts at beat 0; the host starting resets; its stop ends PLAY.
    head.block (false, 0.0, 64); // host stopped: PLAY is off, everything ends
    head.events.clear();
    p->play = true;
    p->restart = true;
    const auto freeStart = head.sample;
    head.block (false, 0.0, 100);
    ASSERT_EQ (head.ons().size(), 1u);
    EXPECT_EQ (head.ons()[0].sample, freeStart);
    EXPECT_EQ (p->playingStep.load(), 0);
    head.block (false, 0.0, 23900);
    head.block (false, 0.0, 100); // beat 0.5 of the free run
    EXPECT_EQ (head.ons().back().sample, freeStart + 24000);
    head.block (true, 8.0, 100); // the host starts at beat 8
    EXPECT_EQ (head.ons().back().sample, head.sample - 100);
    head.block (false, 0.0, 100); // and stops again
    EXPECT_FALSE (p->play.load());
    EXPECT_EQ (p->playingPattern.load(), -1);
    EXPECT_EQ (test::pairingFault (head.events, true), "");
}

TEST (StepPlayback, ShownPatternSwitchesAtTheCurrentSixteenthWithoutAChain)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 5 });
    p->setStep (1, 0, 13, { 100 });
    p->lengths[1] = 32;
    PlayHead head { *p };
    head.block (true, 0.0, (int) (2 * spb)); // step 5 of A sounds at beat 1.25
    ASSERT_EQ (head.ons().size(), 1u);
    p->showing = 1;
    head.events.clear();
    head.block (true, 2.0, (int) (2 * spb)); // sixteenths 8..15: B's step 13 at beat 3.25
    ASSERT_EQ (head.ons().size(), 1u);
    EXPECT_EQ (head.ons()[0].sample - (head.sample - (long long) (2 * spb)), (long long) (1.25 * spb));

    // With a chain the shown pattern does not matter.
    p->setChainText ("A");
    head.events.clear();
    head.block (true, 4.0, (int) (4 * spb)); // A's step 5 at beat 5.25
    ASSERT_EQ (head.ons().size(), 1u);
}

TEST (StepPlayback, UnboundMutedAndUnsoloedRowsNeverSound)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 0 });
    test::hitsOnRow (*p, 1, 37, { 0 });
    test::hitsOnRow (*p, 2, 38, { 0 });
    test::hitsOnRow (*p, 3, 39, { 0 });
    p->setRowKey (0, -1);
    p->rowKey[3] = 300; // a key out of range is never played
    p->mute[1] = true;
    PlayHead head { *p };
    head.block (true, 0.0, 4800);
    ASSERT_EQ (head.ons().size(), 1u);
    EXPECT_EQ (head.ons()[0].key, 38);

    test::hitsOnRow (*p, 4, 40, { 0 });
    p->solo[4] = true;
    head.events.clear();
    head.block (true, 4.0, 4800);
    ASSERT_EQ (head.ons().size(), 1u);
    EXPECT_EQ (head.ons()[0].key, 40);
}

TEST (StepPlayback, StepsBeyondThePatternLengthAreNotPlayed)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 0, 9 });
    p->lengths[0] = 8;
    PlayHead head { *p };
    head.block (true, 0.0, (int) (4 * spb));
    ASSERT_EQ (head.ons().size(), 2u); // step 0 twice (sixteenths 0 and 8), step 9 never
    EXPECT_EQ (head.ons()[1].sample, (long long) (2 * spb));
}
