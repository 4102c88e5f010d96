// The band split against the arrangement of three juce::dsp::LinkwitzRileyFilter it replaces, on
// the same signal through the same edge changes.

#include "framework/fx/Crossovers.h"
#include "framework/fx/StereoSplit.h"

#include "testing/Measure.h"
#include "testing/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::fx
{
namespace
{
// The band split as JUCE's filters give it: the low band meets the high crossover's phase turn
// through an all-pass; a crossover that is off is not run.
struct JuceSplit
{
    juce::dsp::LinkwitzRileyFilter<float> lowSplit, highSplit, phase;

    JuceSplit (double rate, int channels)
    {
        // The type only matters to the one-output processSample, which the all-pass uses; the
        // two-output call gives low and high together whatever is set here.
        lowSplit.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        highSplit.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
        phase.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
        for (auto* f : { &lowSplit, &highSplit, &phase })
            f->prepare ({ rate, 512, (juce::uint32) channels });
    }

    // Works in place on one channel: x is left with the middle band and rest gets low plus high.
    // With both edges off, x is unchanged and rest is zero.
    void process (float* x, float* rest, int channel, int count, bool lowOn, bool highOn)
    {
        for (int j = 0; j < count; ++j)
        {
            float low = 0.0f, mid = x[j], high = 0.0f;
            if (lowOn)
            {
                float upper = 0.0f;
                lowSplit.processSample (channel, mid, low, upper);
                mid = upper;
            }
            // The high edge splits what the low edge left over, so it has to come second.
            if (highOn)
            {
                float below = 0.0f;
                highSplit.processSample (channel, mid, below, high);
                mid = below;
                // The two halves of the high split add up to an all-pass, not to the plain input.
                // The low band needs the same turn, or the three bands would not sum flat. With
                // either edge off the all-pass is not run and its state stands still.
                if (lowOn)
                    low = phase.processSample (channel, low);
            }
            x[j] = mid;
            rest[j] = low + high;
        }
    }
};

// A frequency is ignored while its edge is off: the 120 Hz in the third segment is never set.
struct Segment
{
    bool lowOn, highOn;
    float lowHz, highHz;
};
} // namespace

TEST (FxCrossovers, EqualJucesLinkwitzRileyFiltersThroughEdgesSwitchingAndMovingForAnyChannelCount)
{
    // Each segment runs 3000 samples in uneven blocks; edges that go off keep their state and
    // must pick up where they left it.
    const std::vector<Segment> segments {
        { true, true, 120.0f, 4000.0f }, { true, false, 120.0f, 4000.0f }, { false, true, 120.0f, 6000.0f },
        { true, true, 300.0f, 6000.0f }, { false, true, 300.0f, 2500.0f }, { true, true, 80.0f, 2500.0f },
        { true, false, 1000.0f, 2500.0f }, { true, true, 1000.0f, 12000.0f },
    };
    // Taken in turn and cut at the segment's end: two rounds make 2848 samples, then 1, 64 and 87
    // of the 333 fill up 3000. The next segment carries on with 2, so the block pattern shifts
    // against the edge changes.
    const int blocks[] = { 1, 64, 333, 2, 1024 };

    for (double rate : { 176400.0, 384000.0 })
        for (int channels : { 1, 2, 3, 8 })
        {
            SCOPED_TRACE (std::to_string (rate) + " Hz, " + std::to_string (channels) + " channels");
            Crossovers ours;
            ours.prepare (rate);
            JuceSplit theirs (rate, channels);

            std::vector<std::vector<float>> signal;
            // A seed per channel makes the signals differ, so filter state mixed up between
            // channels would show.
            for (int c = 0; c < channels; ++c)
                signal.push_back (qtest::noise (3000 * (int) segments.size(), 0.8, 20 + c));

            double worst = 0.0, loudestRest = 0.0;
            size_t nextBlock = 0;
            int pos = 0;
            for (const auto& seg : segments)
            {
                // Cutoffs move only while their edge is on, as the clip stage moves them.
                if (seg.lowOn)
                {
                    ours.setLowCutoff (seg.lowHz);
                    theirs.lowSplit.setCutoffFrequency (seg.lowHz);
                }
                if (seg.highOn)
                {
                    ours.setHighCutoff (seg.highHz);
                    theirs.highSplit.setCutoffFrequency (seg.highHz);
                    // The all-pass has to follow the high cutoff, or the low band's phase would no
                    // longer match the other two.
                    theirs.phase.setCutoffFrequency (seg.highHz);
                }
                const int end = pos + 3000;
                while (pos < end)
                {
                    const int n = std::min (blocks[nextBlock++ % std::size (blocks)], end - pos);
                    std::vector<std::vector<float>> a, b, restA, restB;
                    std::vector<float*> xa, xb, ra;
                    for (int c = 0; c < channels; ++c)
                    {
                        a.emplace_back (signal[(size_t) c].begin() + pos, signal[(size_t) c].begin() + pos + n);
                        b.push_back (a.back());
                        // Filled with a value that is not silence, so a sample that process leaves
                        // unwritten, or adds to, differs from the reference.
                        restA.emplace_back ((size_t) n, -1.0f);
                        restB.emplace_back ((size_t) n, -1.0f);
                    }
                    for (int c = 0; c < channels; ++c)
                    {
                        xa.push_back (a[(size_t) c].data());
                        ra.push_back (restA[(size_t) c].data());
                    }
                    // All channels go through in one call here, while the reference takes them one
                    // by one with the same length and edges.
                    ours.process (xa.data(), ra.data(), channels, n, seg.lowOn, seg.highOn);
                    for (int c = 0; c < channels; ++c)
                    {
                        theirs.process (b[(size_t) c].data(), restB[(size_t) c].data(), c, n, seg.lowOn, seg.highOn);
                        for (int i = 0; i < n; ++i)
                        {
                            worst = std::max ({ worst, (double) std::abs (a[(size_t) c][(size_t) i] - b[(size_t) c][(size_t) i]),
                                                (double) std::abs (restA[(size_t) c][(size_t) i] - restB[(size_t) c][(size_t) i]) });
                            loudestRest = std::max (loudestRest, (double) std::abs (restB[(size_t) c][(size_t) i]));
                        }
                    }
                    pos += n;
                }
            }
            // About eight float steps at 1.0: room for rounding in a different order of
            // operations, not for a different filter.
            EXPECT_LT (worst, 1.0e-6);
            EXPECT_GT (loudestRest, 0.1); // the split did move signal out of the middle
        }
}

// One instance is run on noise and then reset, the other is new; from there both must give the
// same output.
TEST (FxCrossovers, ResetAndPrepareStartFromSilenceWithTheCutoffsKept)
{
    const double rate = 192000.0;
    Crossovers used, fresh;
    used.setLowCutoff (200.0f);
    used.setHighCutoff (5000.0f);
    used.prepare (rate); // the cutoffs set before prepare hold at the new rate
    // Here the cutoffs come after prepare, so the comparison also shows that either order gives
    // the same filters.
    fresh.prepare (rate);
    fresh.setLowCutoff (200.0f);
    fresh.setHighCutoff (5000.0f);

    auto noise = qtest::noise (4096, 0.9, 5);
    std::vector<float> rest (4096);
    float* x[] = { noise.data(), noise.data() };
    float* r[] = { rest.data(), rest.data() };
    // Leaves filter state behind for reset to clear; without this run the test would pass even if
    // reset did nothing.
    used.process (x, r, 1, 4096, true, true);

    used.reset();
    auto a = qtest::impulse (2048, 3), b = a;
    std::vector<float> ra (2048), rb (2048);
    float* xa[] = { a.data() };
    float* xb[] = { b.data() };
    float* pa[] = { ra.data() };
    float* pb[] = { rb.data() };
    used.process (xa, pa, 1, 2048, true, true);
    fresh.process (xb, pb, 1, 2048, true, true);
    // Exact, unlike the comparison with JUCE: the same code with equal cutoffs and cleared state
    // has no rounding to differ by.
    EXPECT_EQ (a, b);
    EXPECT_EQ (ra, rb);
    // Two silent outputs would also be equal, so the rest must carry some signal.
    EXPECT_GT (qtest::peak (ra), 0.01);
}
} // namespace qv::fx
