// The de-click after a parameter change: what it repairs, where it looks, and that it touches
// nothing else. Signals are a slow sine that steps to a new level at one sample, the way a
// changed volume or filter steps an output.

#include "framework/fx/Declick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv::fx
{
namespace
{
constexpr double rate = 48000.0;
constexpr int block = 64;

/** A quiet slow sine (its second difference is tiny) that jumps by `step` from sample `at` on. */
std::vector<float> steppedSine (int length, int at, float step)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = 0.1f * std::sin ((float) i * 0.01f) + (i >= at ? step : 0.0f);
    return x;
}

/** Runs blocks of `block` samples (mono), arming before the block that starts at `armAt`. */
std::vector<float> run (std::vector<float> x, int armAt, int spacing = 0, int slice = block)
{
    Declick d;
    d.prepare (rate);
    for (int start = 0; start < (int) x.size(); start += block)
    {
        const int n = std::min (block, (int) x.size() - start);
        if (start == armAt)
            d.arm (n, spacing);
        for (int from = 0; from < n; from += slice)
        {
            float* channels[1] = { x.data() + start + from };
            d.process (channels, 1, std::min (slice, n - from));
        }
    }
    return x;
}

float largestStep (const std::vector<float>& x, int from, int to)
{
    float most = 0.0f;
    for (int i = std::max (1, from); i < to; ++i)
        most = std::max (most, std::abs (x[(size_t) i] - x[(size_t) i - 1]));
    return most;
}
} // namespace

TEST (Declick, RepairsAJumpOnlyWhereItWatches)
{
    struct Case
    {
        const char* what;
        int jumpAt, armAt, spacing;
        bool repaired;
    };
    const Case cases[] = {
        { "at the first sample of the armed block", 4 * block, 4 * block, 0, true },
        { "at the first sample of the next block", 5 * block, 4 * block, 0, true },
        { "at the look-ahead's sample", 4 * block + 20, 4 * block, 20, true },
        { "at the look-ahead's sample one block on", 5 * block + 20, 4 * block, 20, true },
        { "inside the armed block, away from a watch", 4 * block + 10, 4 * block, 0, false },
        { "with nothing armed", 4 * block, -1, 0, false },
        { "two blocks after the change", 6 * block, 4 * block, 0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto input = steppedSine (10 * block, c.jumpAt, 0.5f);
        const auto output = run (input, c.armAt, c.spacing);
        if (c.repaired)
        {
            EXPECT_LT (largestStep (output, c.jumpAt - 2, c.jumpAt + 2), 0.01f);
            // The offset decays with 3 ms: the output reaches the new level again within 20 ms.
            const int later = c.jumpAt + (int) (0.02 * rate);
            if (later < (int) output.size())
                EXPECT_NEAR (output[(size_t) later], input[(size_t) later], 1.0e-3f);
            EXPECT_NE (output, input);
        }
        else
        {
            EXPECT_EQ (output, input) << "a sample was touched";
        }
    }
}

TEST (Declick, LeavesAJumpTheSignalItselfExplains)
{
    // A loud fast sine steps by more than 0.5 between samples on its own; a watch there finds
    // nothing to repair.
    std::vector<float> x (8 * block);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = 0.9f * std::sin ((float) i * 1.3f);
    EXPECT_EQ (run (x, 4 * block), x);
}

TEST (Declick, SlicesGiveTheSameFloatsAsWholeBlocks)
{
    const auto input = steppedSine (12 * block, 5 * block, -0.4f);
    const auto whole = run (input, 4 * block);
    for (int slice : { 1, 7, 16, 33 })
        EXPECT_EQ (run (input, 4 * block, 0, slice), whole) << "slices of " << slice;
}

TEST (Declick, SkippedSamplesMoveTheWatchesOn)
{
    // Armed, then a silent block left unprocessed (an idle block): the next block's first
    // sample is still watched, and the block after it no longer is.
    for (const bool jumpInWatchedBlock : { true, false })
    {
        std::vector<float> x (3 * block, 0.0f);
        std::fill (x.begin() + (jumpInWatchedBlock ? block : 2 * block), x.end(), 0.5f);
        const auto input = x;
        Declick d;
        d.prepare (rate);
        d.arm (block);
        d.skip (block);
        for (int start = block; start < 3 * block; start += block)
        {
            float* channels[1] = { x.data() + start };
            d.process (channels, 1, block);
        }
        if (jumpInWatchedBlock)
            EXPECT_LT (largestStep (x, block - 1, block + 2), 0.01f);
        else
            EXPECT_EQ (x, input);
    }
}

TEST (Declick, KeepsARepairedSampleWithinUnitWhenAsked)
{
    // A ramp rising to 0.995, then a drop to -0.5: the repair continues the ramp above 1.
    for (const bool keep : { false, true })
    {
        std::vector<float> x (4 * block);
        for (int i = 0; i < (int) x.size(); ++i)
            x[(size_t) i] = i < 2 * block ? 0.995f - 0.01f * (float) (2 * block - 1 - i) : -0.5f;
        Declick d;
        d.prepare (rate);
        d.setKeepsWithinUnit (keep);
        for (int start = 0; start < (int) x.size(); start += block)
        {
            if (start == 2 * block)
                d.arm (block);
            float* channels[1] = { x.data() + start };
            d.process (channels, 1, block);
        }
        float peak = 0.0f;
        for (auto v : x)
            peak = std::max (peak, std::abs (v));
        if (keep)
            EXPECT_LE (peak, 1.0f);
        else
            EXPECT_GT (peak, 1.0f);
    }
}

TEST (Declick, SilenceKnownAsSuchLeavesTheSameStateAsSilenceProcessed)
{
    // Sound, then silence (told silent or not), then a change and a jump: the same floats.
    std::vector<float> outputs[2];
    for (const bool told : { false, true })
    {
        auto x = steppedSine (20 * block, 0, 0.0f);
        for (int i = 4 * block; i < 16 * block; ++i)
            x[(size_t) i] = 0.0f;
        for (int i = 16 * block; i < 20 * block; ++i)
            x[(size_t) i] = 0.3f;
        Declick d;
        d.prepare (rate);
        for (int start = 0; start < (int) x.size(); start += block)
        {
            // Two blocks of zeros first: the tracked last samples are zero before "silent" counts.
            const bool silent = told && start >= 6 * block && start < 16 * block;
            if (start == 16 * block)
                d.arm (block);
            float* channels[2] = { x.data() + start, x.data() + start };
            d.process (channels, 1, block, silent);
        }
        outputs[told ? 1 : 0] = x;
    }
    EXPECT_EQ (outputs[0], outputs[1]);
    EXPECT_LT (largestStep (outputs[0], 16 * block - 1, 16 * block + 2), 0.01f);
}
} // namespace qv::fx
