// The vector loops against the baseline ones they stand in for: the paired-channel measures and
// the eight-lane true-peak up-sampler give the same floats as the plain loops and as the shared
// oversampler searched after the fact, on noise, tones and lone spikes, in blocks of every size.

#include "meters/dsp/tests/MeterSignals.h"

#include "framework/fx/FirOversampler.h"
#include "meters/dsp/TruePeakUpsampler.h"
#include "testing/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace qv::meters
{
namespace
{
struct Programme
{
    const char* name;
    std::vector<float> left, right; // right empty: mono
    size_t monoUntil = 0;           // blocks that start before this sample are fed as mono
};

std::vector<float> sum (std::vector<float> a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        a[i] += b[i];
    return a;
}

/** Three seconds of each: noise, tones (one near fs/4 whose samples miss its crests, one low
    enough to ring the high pass), lone full-scale spikes in silence and in quiet noise; mono, and
    mono that turns stereo halfway (the right side's state must wait through the mono part). */
std::vector<Programme> programmes (double rate)
{
    const int n = (int) (3 * rate);
    auto spikes = qtest::silence (n);
    spikes[(size_t) n / 3] = 1.0f;
    spikes[(size_t) n / 3 + 4801] = -0.9f;
    auto spikyNoise = qtest::noise (n, 0.01, 4);
    spikyNoise[(size_t) n / 2] = 0.99f;
    const auto tones = sum (qtest::sine (rate / 4.0 - 3.0, rate, n, 0.7, 0.785), qtest::sine (31.0, rate, n, 0.2));
    return { { "noise", qtest::noise (n, 0.5, 1), qtest::noise (n, 0.3, 2) },
             { "tones", tones, qtest::sine (1499.0, rate, n, 0.9, 0.3) },
             { "spikes", spikes, spikyNoise },
             { "mono noise and spike", spikyNoise, {} },
             { "mono, then stereo", qtest::noise (n, 0.4, 5), qtest::noise (n, 0.2, 6), (size_t) n / 2 } };
}

bool sameFloat (float a, float b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}
} // namespace

// Every reading of the two analysers, after every block, is the same float. The blocks cross
// the up-sampler's chunks, the runs of held short blocks and the window boundaries at every
// offset the sizes give.
TEST (LumetraVectorLoops, ReadingsEqualTheBaselineLoopsBitForBit)
{
    if (! hasPairedLoop())
        GTEST_SKIP() << "this processor runs the baseline loops on both sides";
    struct Case
    {
        double rate;
        int block;
    };
    // The other rates once each: their window lengths cut the runs elsewhere.
    for (const Case c : { Case { 48000, 1 }, { 48000, 7 }, { 48000, 32 }, { 48000, 64 }, { 48000, 100 }, { 48000, 512 },
                          { 48000, 4096 }, { 44100, 100 }, { 96000, 512 } })
        for (const auto& p : programmes (c.rate))
        {
            SCOPED_TRACE (std::string (p.name) + " at " + std::to_string ((int) c.rate) + " Hz in blocks of " + std::to_string (c.block));
            MeterAnalyser a, b;
            a.prepare (c.rate, 512, true);
            b.prepare (c.rate, 512, false);
            int mismatches = 0;
            for (size_t i = 0; i < p.left.size() && mismatches < 5; i += (size_t) c.block)
            {
                const int count = (int) std::min ((size_t) c.block, p.left.size() - i);
                const float* right = p.right.empty() || i < p.monoUntil ? nullptr : p.right.data() + i;
                a.process (p.left.data() + i, right, count);
                b.process (p.left.data() + i, right, count);
                for (int r = 0; r < MeterAnalyser::numReadings; ++r)
                    if (! sameFloat (meterstest::get (a, r), meterstest::get (b, r)))
                    {
                        ADD_FAILURE() << "reading " << r << " after " << i + (size_t) count << " samples: "
                                      << meterstest::get (a, r) << " against " << meterstest::get (b, r);
                        ++mismatches;
                    }
            }
            // The readings were made: the maxima and the loudness moved off their start values.
            EXPECT_GT (meterstest::get (a, MeterAnalyser::truePeakMaxIndex), -30.0f);
            EXPECT_GT (meterstest::get (a, MeterAnalyser::integratedIndex), -80.0f);
        }
}

// The eight-lane up-sampler against the shared oversampler it takes its filters from, searched
// for its largest magnitude as the meter did before: the same float from every call and the same
// signal, on two channels fed in turn, in calls of the lengths where the loops' tails, blocks of
// 32 outputs and chunks begin and end.
TEST (LumetraVectorLoops, UpsamplerPeaksAndSignalEqualTheSharedOversampler)
{
    if (! TruePeakUpsampler::runsWideLoops())
        GTEST_SKIP() << "this processor runs the shared oversampler's loops itself";
    auto spikes = qtest::silence (20000);
    spikes[1000] = 1.0f;
    spikes[1001] = -1.0f;
    spikes[15013] = 0.5f;
    const std::vector<float> signals[2][2] = { { qtest::noise (20000, 0.8, 7), qtest::sine (11997.0, 48000.0, 20000, 1.0, 0.785) },
                                               { spikes, qtest::noise (20000, 0.05, 8) } };
    const int lengths[] = { 1, 2, 3, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64, 255, 256, 257, 1000 };
    for (const auto& pair : signals)
        for (const bool signal : { false, true })
        {
            SCOPED_TRACE (signal ? "signal" : "peaks");
            TruePeakUpsampler ours;
            ours.prepare (true);
            fx::FirOversampler shared;
            shared.prepare (2, TruePeakUpsampler::chunk, true, false);
            std::vector<float> mine (4 * 1000);
            int calls = 0, differences = 0;
            float loudest = 0.0f;
            for (size_t done = 0; done < pair[0].size(); ++calls)
            {
                const int channel = calls % 2;
                const int n = (int) std::min ((size_t) lengths[(calls / 2) % std::size (lengths)], pair[0].size() - done);
                const float* x = pair[channel].data() + done;
                const float peak = signal ? 0.0f : ours.process (channel, x, n);
                if (signal)
                    ours.processInto (channel, x, n, mine.data());
                float expected = 0.0f;
                for (int at = 0; at < n; at += TruePeakUpsampler::chunk)
                {
                    const int run = std::min (TruePeakUpsampler::chunk, n - at);
                    const float* up = shared.processUp (channel, x + at, run);
                    const auto range = juce::FloatVectorOperations::findMinAndMax (up, 4 * run);
                    expected = std::max ({ expected, -range.getStart(), range.getEnd() });
                    if (signal && std::memcmp (up, mine.data() + 4 * at, sizeof (float) * 4 * (size_t) run) != 0)
                        ++differences;
                }
                if (! signal && ! sameFloat (peak, expected))
                    ++differences;
                loudest = std::max (loudest, expected);
                if (channel == 1)
                    done += (size_t) n;
            }
            EXPECT_EQ (differences, 0) << "of " << calls << " calls";
            EXPECT_GT (loudest, 0.5f); // the signals did reach the filters
        }
}
} // namespace qv::meters

namespace qv::meters
{
// An up-sampler that followed another through stretches of the same signal, instead of being
// fed them, up-samples on as one fed everything itself: the same floats from the first value
// after each stretch, on both channels, in calls of uneven length.
TEST (LumetraVectorLoops, AFollowerUpsamplesOnAsIfFedItself)
{
    if (! TruePeakUpsampler::runsWideLoops())
        GTEST_SKIP() << "only the eight-lane loops can follow";
    const std::vector<float> signals[2] = { qtest::noise (30000, 0.7, 11), qtest::sine (11997.0, 48000.0, 30000, 0.9, 0.785) };
    TruePeakUpsampler leader, follower, fed;
    for (auto* u : { &leader, &follower, &fed })
        u->prepare (true);
    std::vector<float> mine (4 * 300), theirs (4 * 300);
    juce::Random random (3);
    int compared = 0, differences = 0;
    for (size_t done = 0, call = 0; done < signals[0].size(); ++call)
    {
        const int n = (int) std::min ((size_t) (1 + random.nextInt (300)), signals[0].size() - done);
        const bool following = (call / 7) % 2 == 0;
        for (int c = 0; c < 2; ++c)
        {
            const float* x = signals[c].data() + done;
            leader.process (c, x, n);
            fed.processInto (c, x, n, theirs.data());
            if (! following)
            {
                follower.processInto (c, x, n, mine.data());
                ++compared;
                if (std::memcmp (mine.data(), theirs.data(), sizeof (float) * 4 * (size_t) n) != 0)
                    ++differences;
            }
        }
        if (following)
        {
            ASSERT_TRUE (follower.follow (leader));
        }
        done += (size_t) n;
    }
    EXPECT_EQ (differences, 0) << "of " << compared << " calls";
    EXPECT_GT (compared, 50);
}
} // namespace qv::meters
