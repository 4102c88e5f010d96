// The ducker's signal pieces measured on audio: the band split's geometry, gain and delay, the
// Butterworth's corner and redesign tolerance, the peak history's span and the statistics' rules.

#include "ducker/dsp/SignalBlocks.h"
#include "testing/Measure.h"
#include "testing/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

namespace qv::ducker
{
namespace
{
// Feeds the filter sample by sample and leaves its state behind, so a caller that reuses it for
// another signal must call clear() first.
std::vector<float> throughLows (FirLows& f, const std::vector<float>& in)
{
    std::vector<float> out (in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = f.process (in[i]);
    return out;
}

double sum (const std::vector<float>& v) { return std::accumulate (v.begin(), v.end(), 0.0); }
} // namespace

// The taps are 12 * factor + 1. The delay adds half of each filter: at 48 kHz, 48 samples for
// decimation, 128 * 8 = 1024 for the low band and 48 for interpolation, 1120 in total. At 8 kHz it
// is 6 + 128 + 6 = 140.
TEST (FirLows, GeometryAndDelayFollowTheRate)
{
    struct Case
    {
        double rate;
        int factor, taps, delay;
    };
    for (const auto& c : { Case { 48000.0, 8, 97, 1120 }, Case { 44100.0, 7, 85, 980 }, Case { 96000.0, 16, 193, 2240 },
                           Case { 8000.0, 1, 13, 140 } })
    {
        FirLows f;
        f.setUp (c.rate, 120.0);
        EXPECT_EQ (f.factor(), c.factor) << c.rate;
        EXPECT_EQ (f.decimationTaps(), c.taps) << c.rate;
        EXPECT_EQ (f.interpolationTaps(), c.taps) << c.rate;
        EXPECT_EQ (f.lowBandTaps(), 257) << c.rate;
        EXPECT_EQ (f.delaySamples(), c.delay) << c.rate;

        // Every filter's taps add up to its gain at 0 Hz.
        EXPECT_NEAR (sum (f.antiAliasTaps()), 1.0, 1.0e-5) << c.rate;
        EXPECT_NEAR (sum (f.lowTaps()), 1.0, 1.0e-5) << c.rate;
        // Raising the rate puts factor - 1 zeros between samples, which divides the level by
        // factor, so these taps must sum to factor to restore it.
        EXPECT_NEAR (sum (f.interpTaps()), (double) c.factor, 1.0e-4 * c.factor) << c.rate;

        // A click comes out where the stated delay says: the low band's centre of mass.
        const auto out = throughLows (f, qtest::impulse (4 * c.delay, 0));
        // The response is symmetrical about its delay, so its weighted mean index gives that
        // delay. The buffer of four delays holds the whole response, which is about two delays
        // long.
        double moment = 0.0, weight = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            moment += (double) i * out[i];
            weight += out[i];
        }
        EXPECT_NEAR (moment / weight, c.delay, 0.5) << c.rate;
    }
}

TEST (FirLows, PassesTheLowsUnchangedAndDelayedAndStopsTheHighs)
{
    const double rate = 48000.0;
    FirLows f;
    f.setUp (rate, 120.0);
    const int n = 48000;

    const auto low = qtest::sine (40.0, rate, n, 0.5);
    const auto lowOut = throughLows (f, low);
    // Dropping the first 1120 outputs and the last 1120 inputs puts matching samples at the same
    // index.
    std::vector<float> aligned (lowOut.begin() + 1120, lowOut.end());
    std::vector<float> source (low.begin(), low.end() - 1120);
    double worst = 0.0;
    // Starts late to leave out the stretch where the filters are still filling.
    for (size_t i = 4000; i < aligned.size(); ++i)
        worst = std::max (worst, (double) std::abs (aligned[i] - source[i]));
    EXPECT_LT (worst, 0.005) << "40 Hz is not the input delayed by 1120 samples";

    // Without this the tail of the 40 Hz sine would be measured as leakage. The limit of 0.0005
    // for a sine of 0.5 is 60 dB down.
    f.clear();
    const auto high = throughLows (f, qtest::sine (1000.0, rate, n, 0.5));
    EXPECT_LT (qtest::peak (high, 8000), 0.5e-3) << "1 kHz leaks into the low band";
}

TEST (FirLows, SplitRedesignsOnlyBeyondAHundredthOfAHertz)
{
    FirLows f;
    f.setUp (48000.0, 120.0);
    const auto before = f.lowTaps();
    f.setSplit (120.004);
    EXPECT_EQ (f.lowTaps(), before);
    // The reported split stays at the frequency the taps were designed for, not the one last asked
    // for.
    EXPECT_DOUBLE_EQ (f.splitHz(), 120.0);
    f.setSplit (200.0);
    EXPECT_NE (f.lowTaps(), before);
    EXPECT_DOUBLE_EQ (f.splitHz(), 200.0);
}

TEST (LowPass4, ButterworthCornerAndRedesignTolerance)
{
    LowPass4 lp;
    lp.sampleRate = 48000.0;
    EXPECT_FLOAT_EQ (lp.process (0.25f), 0.25f) << "a fresh one passes the signal unchanged";
    lp.setFrequency (120.0);

    const auto gainAt = [&] (double hz)
    {
        // The lambda shares one filter across its calls, so each measurement clears it. The
        // amplitude is read from sample 24000 on, after the filter has settled.
        lp.clear();
        const auto in = qtest::sine (hz, 48000.0, 48000, 1.0);
        std::vector<float> out (in.size());
        for (size_t i = 0; i < in.size(); ++i)
            out[i] = lp.process (in[i]);
        return qtest::toneAmplitude (out, hz, 48000.0, 24000);
    };
    // A Butterworth filter is 3 dB down at its corner, a factor of about 0.707.
    EXPECT_NEAR (gainAt (120.0), std::sqrt (0.5), 0.01);
    EXPECT_NEAR (gainAt (30.0), 1.0, 0.01);
    // Three octaves at 24 dB make 72 dB, about 0.00025, so the limit of 0.0015 leaves room for
    // measurement error.
    EXPECT_LT (gainAt (960.0), 1.0e-3 * 1.5); // 24 dB per octave, three octaves up

    const auto before = lp.s1.b0;
    lp.setFrequency (120.004);
    EXPECT_EQ (lp.s1.b0, before);
    EXPECT_DOUBLE_EQ (lp.lastFrequency, 120.0);
    // The distance is taken from the last designed frequency, which stayed at 120 after the
    // ignored step, so many small steps cannot creep away unnoticed.
    lp.setFrequency (120.02);
    EXPECT_NE (lp.s1.b0, before);
}

TEST (PeakHistory, HoldsAPeakForFifteenCellsThenForgetsIt)
{
    PeakHistory h;
    h.setUp (100);
    h.push (0.8f);
    // With the peak itself this makes 1500 pushes, exactly 15 cells of 100. The next 99 leave the
    // 16th cell open, and one more push closes it and drops the peak.
    for (int i = 1; i < 100 * 15; ++i)
        h.push (0.1f);
    EXPECT_FLOAT_EQ (h.max(), 0.8f) << "1.5 s later the peak is still in the last closed cell";
    for (int i = 0; i < 99; ++i)
        h.push (0.1f);
    EXPECT_FLOAT_EQ (h.max(), 0.8f);
    h.push (0.1f); // the 16th cell closes over the peak's
    EXPECT_FLOAT_EQ (h.max(), 0.1f);
}

TEST (LevelStats, DipWithoutGapsIsZeroAndALeakForgetsWithItsTimeConstant)
{
    LevelStats s;
    s.reset (1000.0, 0.0);
    for (int i = 0; i < 200; ++i)
        s.push (0.5f, 0.2f, 0.1f); // all kick region: no gap yet
    EXPECT_GT (s.kickCount, 0.0);
    EXPECT_EQ (s.gapCount, 0.0);
    EXPECT_EQ (s.dipDb(), 0.0f);
    // With no gap counted, the bass level sits at its floor of -100 dB, so a kick at 0.5 reads
    // -6.02 + 100, about 93.98 dB.
    EXPECT_EQ (s.gapDb(), (float) (20.0 * std::log10 (0.5) + 100.0));

    // Under the kicks the bass-out energy grows; once the kick has gone it is only leaked.
    LevelStats leaky;
    leaky.reset (1000.0, 4.0);
    for (int i = 0; i < 100; ++i)
        leaky.push (1.0f, 0.5f, 0.5f);
    // Runs past the end of the kick region, which lasts while the fast follower is above half the
    // slow one. Measuring sooner would still add energy and hide the leak.
    while (leaky.fast > 0.5f * leaky.slow)
        leaky.push (0.0f, 0.5f, 0.5f);
    const double held = leaky.kickOutEnergy;
    ASSERT_GT (held, 10.0);
    // 4000 pushes at a rate of 1000 make 4 seconds, one time constant, so about 0.368 of the
    // energy remains.
    for (int i = 0; i < 4000; ++i)
        leaky.push (0.0f, 0.5f, 0.5f);
    EXPECT_NEAR (leaky.kickOutEnergy / held, std::exp (-1.0), 1.0e-3);
}
} // namespace qv::ducker
