// The instrument's path around its voices: the bypass fade to silence and the voices stopped
// once per stay, and the stop-all fade across blocks, at the rates a host uses.

#include "framework/shell/InstrumentPath.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv::shell
{
namespace
{
struct Rig
{
    explicit Rig (double rate) { path.prepare (rate); }

    /** One block of n samples of 1.0 through the path; the samples that come out. */
    std::vector<float> block (int n, bool bypassed, bool& silenced, bool& stopVoices, bool& stopEnded)
    {
        std::vector<float> x ((size_t) n, 1.0f);
        silenced = path.holdsSilence (bypassed, stopVoices);
        stopEnded = false;
        if (silenced)
        {
            std::fill (x.begin(), x.end(), 0.0f);
            return x;
        }
        float* channels[1] = { x.data() };
        path.fadeToSilence (channels, 1, n, bypassed);
        stopEnded = path.applyStopFade (channels, 1, n);
        return x;
    }

    InstrumentPath path;
};
} // namespace

TEST (InstrumentPath, BypassFadesOutInTenMillisecondsThenHoldsSilenceAndStopsVoicesOncePerStay)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Rig rig (rate);
        const int fade = (int) (rate * 0.01);
        bool silenced = false, stopVoices = false, ended = false;

        auto out = rig.block (64, false, silenced, stopVoices, ended);
        EXPECT_FALSE (silenced);
        EXPECT_EQ (out, std::vector<float> (64, 1.0f)) << "untouched while not bypassed";

        // Bypassed: a falling ramp to exactly zero at the fade's end.
        out = rig.block (fade + 10, true, silenced, stopVoices, ended);
        EXPECT_FALSE (silenced);
        EXPECT_FALSE (stopVoices);
        for (int i = 1; i < fade; ++i)
            ASSERT_LT (out[(size_t) i], out[(size_t) i - 1]) << "sample " << i;
        EXPECT_NEAR (out[(size_t) fade / 2], 0.5f, 0.01f);
        EXPECT_EQ (out[(size_t) fade + 5], 0.0f);

        // Held: silence, the voices stopped on the first block only.
        rig.block (64, true, silenced, stopVoices, ended);
        EXPECT_TRUE (silenced);
        EXPECT_TRUE (stopVoices);
        rig.block (64, true, silenced, stopVoices, ended);
        EXPECT_TRUE (silenced);
        EXPECT_FALSE (stopVoices);

        // Back on: a rising ramp from zero; a second stay stops the voices again.
        out = rig.block (fade + 10, false, silenced, stopVoices, ended);
        EXPECT_FALSE (silenced);
        EXPECT_LT (out[0], 0.01f);
        EXPECT_EQ (out[(size_t) fade + 5], 1.0f);
        rig.block (fade + 10, true, silenced, stopVoices, ended);
        rig.block (64, true, silenced, stopVoices, ended);
        EXPECT_TRUE (stopVoices);
    }
}

TEST (InstrumentPath, StopFadeRunsAcrossBlocksAndEndsOnce)
{
    const double rate = 48000.0;
    const int length = (int) (rate * InstrumentPath::stopFadeSeconds); // 144
    struct Case
    {
        int block;
    };
    for (const Case c : { Case { 16 }, Case { 100 }, Case { 144 }, Case { 512 } })
    {
        SCOPED_TRACE (c.block);
        Rig rig (rate);
        EXPECT_TRUE (rig.path.startStopFade());
        EXPECT_FALSE (rig.path.startStopFade()) << "a second request restarts nothing";
        std::vector<float> all;
        int ends = 0, endedAt = -1;
        for (int b = 0; b < 20; ++b)
        {
            bool silenced = false, stopVoices = false, ended = false;
            const auto out = rig.block (c.block, false, silenced, stopVoices, ended);
            all.insert (all.end(), out.begin(), out.end());
            if (ended)
            {
                ++ends;
                endedAt = (int) all.size();
            }
        }
        EXPECT_EQ (ends, 1);
        // It ends in the block holding the fade's last sample.
        EXPECT_EQ (endedAt, (length + c.block - 1) / c.block * c.block);
        EXPECT_NEAR (all[0], (float) (length - 1) / (float) length, 1.0e-6f);
        for (int i = 1; i < length; ++i)
            ASSERT_LT (all[(size_t) i], all[(size_t) i - 1]);
        for (int i = length - 1; i < endedAt; ++i)
            ASSERT_EQ (all[(size_t) i], 0.0f) << "silent after the fade, to the block's end";
        // After the end the path is back to untouched output (the product has reset its engine).
        EXPECT_EQ (all.back(), 1.0f);
        EXPECT_FALSE (rig.path.isStopping());
    }
}

TEST (InstrumentPath, AStopFadeFoldedIntoAProductsOwnGainMatchesTheFadeItApplies)
{
    // A product that folds the bypass and stop fades into one gain per sample hears exactly what
    // one that lets the path fade its buffer hears: same samples, the fade ending in the same block.
    for (const int block : { 1, 63, 100, 144, 512 })
    {
        SCOPED_TRACE (block);
        Rig applied (48000.0), folded (48000.0);
        ASSERT_TRUE (applied.path.startStopFade());
        ASSERT_TRUE (folded.path.startStopFade());
        int appliedEnd = -1, foldedEnd = -1;
        for (int b = 0; b < 144 / block + 3; ++b)
        {
            bool silenced = false, stopVoices = false, ended = false;
            const auto expected = applied.block (block, false, silenced, stopVoices, ended);
            if (ended)
                appliedEnd = b;

            const bool stopping = folded.path.isStopping();
            for (int i = 0; i < block; ++i)
            {
                float g = 1.0f - folded.path.advanceBypass (false);
                if (stopping)
                    g *= folded.path.advanceStop();
                ASSERT_EQ (g, expected[(size_t) i]) << "block " << b << ", sample " << i;
            }
            if (stopping && ! folded.path.isStopping())
                foldedEnd = b;
        }
        EXPECT_EQ (foldedEnd, appliedEnd);
        EXPECT_EQ (appliedEnd, (144 + block - 1) / block - 1);
    }
}

TEST (InstrumentPath, AHeldBypassCancelsARunningStopFade)
{
    Rig rig (48000.0);
    bool silenced = false, stopVoices = false, ended = false;
    rig.block (480, true, silenced, stopVoices, ended); // faded out
    rig.path.startStopFade();
    rig.block (64, true, silenced, stopVoices, ended);
    ASSERT_TRUE (silenced);
    EXPECT_TRUE (rig.path.cancelStopFade());
    EXPECT_FALSE (rig.path.cancelStopFade());
    EXPECT_FALSE (rig.path.isStopping());
}
} // namespace qv::shell
