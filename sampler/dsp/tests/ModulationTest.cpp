// The sampler's block LFOs: locked to the host's beat while synced and playing, free from where
// they were while stopped, and the held-random shape moving on exactly at each whole cycle.

#include "sampler/dsp/Modulation.h"

#include "framework/fx/LfoWave.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;

std::array<LfoSettings, BlockLfos::count> synced (int division)
{
    std::array<LfoSettings, BlockLfos::count> s {};
    for (auto& l : s)
    {
        l.sync = true;
        l.division = division;
    }
    return s;
}
} // namespace

TEST (TembrixLfos, SyncedToTheBeatWhilePlayingAndFreeFromThereWhenStopped)
{
    BlockLfos lfos;
    EngineParams p;
    auto s = synced (3); // "1 bar": four beats a cycle
    s[1].sync = false;
    s[1].hz = 3.0f;

    // The host plays at beat 6: half-way through the second bar.
    lfos.run (s, 6.0, true, 512, 120.0, rate, p);
    EXPECT_DOUBLE_EQ (lfos.phase[0], 1.5);
    EXPECT_NEAR (p.lfo[0].rateHz, 120.0 / 60.0 / 4.0, 1e-6);
    EXPECT_NEAR (p.lfo[0].value, fx::lfoWave (0, 1.5, 0.0f, 0.0f), 1e-6);
    const double freeBefore = lfos.phase[1];

    // Stopped, it runs on at tempo / 60 / 4 cycles a second from where it was; the free one at
    // its own rate either way.
    lfos.run (s, 0.0, false, 24000, 120.0, rate, p);
    EXPECT_NEAR (lfos.phase[0], 1.5 + 0.5 * 0.5, 1e-9);
    EXPECT_NEAR (lfos.phase[1], freeBefore + 0.5 * 3.0, 1e-9);

    // The tempo is held within 20..999 bpm.
    lfos.run (s, 0.0, false, 48000, 5000.0, rate, p);
    EXPECT_NEAR (p.lfo[0].rateHz, 999.0 / 60.0 / 4.0, 1e-3);
}

TEST (TembrixLfos, TheHeldRandomShapeMovesOnOncePerCycleAtTheWholeNumber)
{
    BlockLfos lfos;
    EngineParams p;
    auto s = synced (13); // a quarter beat a cycle
    for (auto& l : s)
    {
        l.sync = false;
        l.hz = 7.0f;
        l.shape = 5;
    }
    float previous = 0.0f;
    int changes = 0, cycles = 0;
    for (int block = 0; block < 400; ++block)
    {
        const double before = lfos.phase[0];
        lfos.run (s, 0.0, false, 64, 120.0, rate, p);
        const bool newCycle = std::floor (lfos.phase[0]) != std::floor (before);
        const float v = p.lfo[0].value;
        EXPECT_GE (v, -1.0f);
        EXPECT_LE (v, 1.0f);
        if (newCycle)
            ++cycles;
        else
            EXPECT_EQ (v, previous) << "changed inside a cycle, block " << block;
        changes += v != previous ? 1 : 0;
        previous = v;
    }
    // 400 blocks of 64 samples at 7 Hz: just under four whole cycles.
    EXPECT_EQ (cycles, (int) (400 * 64 * 7.0 / rate));
    EXPECT_GE (changes, cycles - 1) << "a new cycle holds a new value";
}
} // namespace qv::sampler
