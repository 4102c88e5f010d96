/*
 * Feeds tones, noise, impulses and silence through the filter building blocks and compares the
 * results with known decibel figures, with a second implementation bit for bit, or with the
 * untouched input. Filters are wrapped as a process callback on left and right buffers, which the
 * shared test support drives and measures. Single filters come first, then the three-band split,
 * then the three-band equaliser built for moving settings. Filter state lives across calls, so a
 * test either builds a fresh unit, clears it, or depends on the state carrying over.
 */
#include "framework/fx/Eq3.h"
#include "framework/fx/Filters.h"
#include "framework/fx/Crossovers.h"
#include "framework/fx/StereoSplit.h"
#include "framework/fx/tests/FxTestSupport.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;

// The stage is held by a shared pointer because the returned callback may be copied: the copies
// then run one common filter state, which carries on from block to block. The design is fixed at
// 48 kHz, so a probe at another rate needs its own stage.
fxtest::Process stageOf (const fx::Svf& design)
{
    auto stage = std::make_shared<fx::SvfStage>();
    stage->c.set (design, rate);
    return [stage] (float* l, float* r, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            l[i] = stage->process (0, l[i]);
            r[i] = stage->process (1, r[i]);
        }
    };
}

struct DesignCase
{
    const char* name;
    int type;
    float freq, gainDb;
    double probeHz, expectedDb, toleranceDb;
};

TEST (FxSvf, EachDesignHasItsMeasuredResponse)
{
    // The expected figures follow from a second-order slope with Q 0.707. Two octaves below the
    // high-pass corner the gain is 1 / sqrt(1 + 4^4), which is -24.1 dB. The low-pass two octaves
    // up falls slightly further, because the digital design squeezes frequencies towards Nyquist,
    // hence -24.4 and the wider tolerance.
    const DesignCase cases[] = {
        { "low shelf +12 dB, deep lows", fx::Svf::lowShelf, 100.0f, 12.0f, 10.0, 12.0, 0.3 },
        { "low shelf +12 dB, highs untouched", fx::Svf::lowShelf, 100.0f, 12.0f, 5000.0, 0.0, 0.05 },
        { "high shelf -6 dB, highs", fx::Svf::highShelf, 2000.0f, -6.0f, 20000.0, -6.0, 0.3 },
        { "high shelf -6 dB, lows untouched", fx::Svf::highShelf, 2000.0f, -6.0f, 50.0, 0.0, 0.05 },
        { "peak +6 dB at its centre", fx::Svf::peak, 1000.0f, 6.0f, 1000.0, 6.0, 0.05 },
        { "peak +6 dB, far below", fx::Svf::peak, 1000.0f, 6.0f, 40.0, 0.0, 0.1 },
        { "high-pass at its corner", fx::Svf::highPass, 1000.0f, 0.0f, 1000.0, -3.01, 0.05 },
        { "high-pass two octaves down: 12 dB/octave", fx::Svf::highPass, 1000.0f, 0.0f, 250.0, -24.1, 0.3 },
        { "low-pass at its corner", fx::Svf::lowPass, 1000.0f, 0.0f, 1000.0, -3.01, 0.05 },
        { "low-pass two octaves up", fx::Svf::lowPass, 1000.0f, 0.0f, 4000.0, -24.4, 0.5 },
    };
    for (const auto& c : cases)
    {
        const auto design = fx::Svf::design (c.type, c.freq, c.gainDb, 0.707f);
        EXPECT_NEAR (fxtest::gainDb (stageOf (design), c.probeHz, rate, 1.0), c.expectedDb, c.toleranceDb) << c.name;
    }
}

TEST (FxSvf, PowerWithoutFilteringIsWhatTheStageDoesToATone)
{
    // Every design type, at two rates, probed below, at and above its corner and near Nyquist:
    // the computed response and the measured one agree within a hundredth of a decibel.
    for (double sr : { 44100.0, 96000.0 })
        for (int type : { fx::Svf::lowShelf, fx::Svf::highShelf, fx::Svf::peak, fx::Svf::highPass, fx::Svf::lowPass })
            for (float gain : { -12.0f, 5.0f })
            {
                const auto design = fx::Svf::design (type, 700.0f, gain, 0.707f);
                fx::SvfPower power;
                power.set (design, sr);
                auto stage = std::make_shared<fx::SvfStage>();
                stage->c.set (design, sr);
                // The callback shares ownership of the stage, so clearing it through the outer
                // pointer acts on the same filter. The right channel is left unprocessed.
                const fxtest::Process run = [stage] (float* l, float*, int n)
                {
                    for (int i = 0; i < n; ++i)
                        l[i] = stage->process (0, l[i]);
                };
                for (double f : { 60.0, 700.0, 3000.0, 0.4 * sr })
                {
                    // One stage serves all four probes; without clearing, the ringing of the
                    // previous tone would leak into the next measurement.
                    stage->clear();
                    const double measured = fxtest::gainDb (run, f, sr);
                    // The computed value is a power, the squared magnitude, so it takes 10 x log10
                    // where an amplitude would take 20: a power of 0.25 is -6.02 dB.
                    EXPECT_NEAR (10.0 * std::log10 (power.at (f)), measured, 0.01) << sr << " " << type << " " << gain << " " << f;
                }
            }
}

// Flatness has to be exact, not close, and it is checked in both directions: a default object is
// flat, a 0 dB shelf keeps it flat, and half a decibel set on the same object ends it. So each set
// must work out the flat state anew.
TEST (FxSvf, PowerOfADesignThatChangesNothingIsExactlyOne)
{
    fx::SvfPower power;
    EXPECT_TRUE (power.isFlat());
    power.set (fx::Svf::design (fx::Svf::lowShelf, 100.0f, 0.0f, 0.707f), rate);
    EXPECT_TRUE (power.isFlat());
    for (double f : { 1.0, 100.0, 23000.0 })
        EXPECT_EQ (power.at (f), 1.0f);
    power.set (fx::Svf::design (fx::Svf::lowShelf, 100.0f, 0.5f, 0.707f), rate);
    EXPECT_FALSE (power.isFlat());
    EXPECT_GT (power.at (10.0), 1.0f);
}

TEST (FxSvf, LowShelfMovesItsDesignFrequencyByTheGain)
{
    // +12 dB at 100 Hz: 100 / sqrt(10^(12/40)).
    EXPECT_NEAR (fx::Svf::design (fx::Svf::lowShelf, 100.0f, 12.0f, 0.707f).freq, 70.79f, 0.01f);
    // The high shelf moves the other way, up by the same factor: 5000 x 1.4125 is about 7063 Hz.
    EXPECT_NEAR (fx::Svf::design (fx::Svf::highShelf, 5000.0f, 12.0f, 0.707f).freq, 7062.8f, 0.5f);
}

TEST (FxButterworth, CornerAtMinusThreeAndFrequencyHeldBelowNyquist)
{
    for (bool highpass : { false, true })
    {
        // A new section for each kind, so the high-pass starts without the low-pass's leftover
        // state.
        fx::Biquad s;
        fx::butterworth (s, rate, 2000.0, highpass);
        auto run = [&s] (float* l, float*, int n)
        {
            for (int i = 0; i < n; ++i)
                l[i] = s.process (l[i]);
        };
        EXPECT_NEAR (fxtest::gainDb (run, 2000.0, rate), -3.01, 0.02) << highpass;
    }
    // Asked for more than 0.45 x rate, the section is designed at 0.45 x rate.
    fx::Biquad high, limit;
    // 30 kHz lies above Nyquist (24 kHz) and is held at 0.45 x 48000 = 21600 Hz. Both sections
    // then go through the same arithmetic, which is why the coefficients can be compared for exact
    // equality.
    fx::butterworth (high, rate, 30000.0, false);
    fx::butterworth (limit, rate, 0.45 * rate, false);
    EXPECT_EQ (high.b0, limit.b0);
    EXPECT_EQ (high.a1, limit.a1);
    EXPECT_EQ (high.a2, limit.a2);
}

TEST (FxBandSplit, IsTheBlockCrossoverSampleBySample)
{
    // One crossover in the family: a channel split sample by sample gives, bit for bit, the middle
    // band and the low plus high band of the block crossover with both edges on, also after a
    // cutoff moves with the states kept.
    fx::BandSplit split;
    fx::Crossovers block;
    split.design (rate, 150.0, 2500.0);
    block.prepare (rate);
    block.setLowCutoff (150.0f);
    block.setHighCutoff (2500.0f);
    // The input stays unchanged because the block crossover works in place: x starts as a copy and
    // ends as the middle band, while rest receives low plus high. The sample-wise split reads the
    // original.
    const auto input = qtest::noise (4096, 1.0, 7);
    std::vector<float> x (input), rest (input.size());
    for (int part = 0; part < 2; ++part)
    {
        // The cutoffs move between the two halves of 2048 samples, on both sides at the same
        // point. Resetting either one here would break the match from sample 2048 on.
        if (part == 1)
        {
            split.design (rate, 300.0, 4000.0);
            block.setLowCutoff (300.0f);
            block.setHighCutoff (4000.0f);
        }
        float* xs[] = { x.data() + part * 2048 };
        float* rs[] = { rest.data() + part * 2048 };
        block.process (xs, rs, 1, 2048, true, true);
        for (int i = part * 2048; i < (part + 1) * 2048; ++i)
        {
            float low, mid, high;
            split.process (input[(size_t) i], low, mid, high);
            ASSERT_EQ (mid, x[(size_t) i]) << i;
            ASSERT_EQ (low + high, rest[(size_t) i]) << i;
        }
    }
}

TEST (FxBandSplit, CutoffsAreHeldWithinTenHertzAndNearlyHalfTheRate)
{
    fx::BandSplit asked, held;
    // Both edges are out of range at once: 1 Hz is held at 10 Hz, and 30 kHz at 21600 Hz.
    asked.design (rate, 1.0, 30000.0);
    held.design (rate, 10.0, 0.45 * rate);
    EXPECT_EQ (asked.lowC.g, held.lowC.g);
    EXPECT_EQ (asked.highC.g, held.highC.g);
}

// The magnitude of the sum of the bands of an impulse, over the audible range, at each rate.
TEST (FxBandSplit, BandsSumFlatWithinAHundredthOfADecibel)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        fx::BandSplit split;
        split.design (fs, 120.0, 1500.0);
        // 65536 samples last 0.68 s even at 96 kHz, long enough for the 120 Hz crossover to ring
        // out. The buffer is twice that size because the transform uses the second half as working
        // space.
        constexpr int order = 16, size = 1 << order;
        std::vector<float> sum ((size_t) size * 2, 0.0f);
        for (int i = 0; i < size; ++i)
        {
            float l, m, h;
            split.process (i == 0 ? 1.0f : 0.0f, l, m, h);
            sum[(size_t) i] = l + m + h;
        }
        juce::dsp::FFT fft (order);
        fft.performFrequencyOnlyForwardTransform (sum.data());
        double worst = 0.0;
        for (int bin = 1; bin < size / 2; ++bin)
        {
            // A unit impulse makes each magnitude the response itself, with no scaling needed. At
            // 48 kHz a bin is 0.73 Hz wide, so bin 28 (20.5 Hz) is the first one judged.
            const double hz = bin * fs / size;
            if (hz < 20.0 || hz > 20000.0)
                continue;
            worst = std::max (worst, std::abs (20.0 * std::log10 (sum[(size_t) bin])));
        }
        EXPECT_LT (worst, 0.01) << fs;
    }
}

TEST (FxBandSplit, EachBandCarriesItsRangeAndMeetsItsNeighbourAtMinusSix)
{
    // Each call designs a new split, so no probe inherits state. The inner callback refers to the
    // local split and must not outlive this call; the measurement finishes before it returns.
    auto bandGain = [] (int band, double hz)
    {
        fx::BandSplit split;
        split.design (rate, 120.0, 1500.0);
        auto run = [&split, band] (float* l, float*, int n)
        {
            float b[3];
            for (int i = 0; i < n; ++i)
            {
                split.process (l[i], b[0], b[1], b[2]);
                l[i] = b[band];
            }
        };
        return fxtest::gainDb (run, hz, rate, 1.0);
    };
    EXPECT_NEAR (bandGain (0, 30.0), 0.0, 0.05);
    // 424 Hz is the geometric middle of the band, sqrt(120 x 1500), as far as possible from both
    // edges in octaves.
    EXPECT_NEAR (bandGain (1, 424.0), 0.0, 0.15);
    EXPECT_NEAR (bandGain (2, 8000.0), 0.0, 0.05);
    // At a crossover each neighbour is at half amplitude, 20 x log10(0.5) = -6.02 dB. In phase,
    // the two halves add up to one, which is what lets the bands sum flat.
    EXPECT_NEAR (bandGain (0, 120.0), -6.02, 0.05);
    EXPECT_NEAR (bandGain (1, 120.0), -6.02, 0.1);
    EXPECT_NEAR (bandGain (1, 1500.0), -6.02, 0.1);
    EXPECT_NEAR (bandGain (2, 1500.0), -6.02, 0.1);
    EXPECT_LT (bandGain (2, 120.0), -40.0);
    EXPECT_LT (bandGain (0, 8000.0), -40.0);
}

TEST (FxBandSplit, StereoSplitMatchesTwoSingleChannelSplitsExactly)
{
    fx::BandSplit left, right;
    fx::StereoSplit both;
    left.design (rate, 150.0, 2500.0);
    right.design (rate, 150.0, 2500.0);
    both.design (rate, 150.0, 2500.0);
    // The channels get different noise, so swapped or mixed channels would show up as a mismatch.
    const auto a = qtest::noise (4096, 1.0, 31), b = qtest::noise (4096, 1.0, 32);
    for (int i = 0; i < 4096; ++i)
    {
        float l[3], r[3], el[3], er[3];
        both.process (a[(size_t) i], b[(size_t) i], l, r);
        left.process (a[(size_t) i], el[0], el[1], el[2]);
        right.process (b[(size_t) i], er[0], er[1], er[2]);
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_EQ (l[k], el[k]) << i << " " << k;
            ASSERT_EQ (r[k], er[k]) << i << " " << k;
        }
    }
}

// The equaliser is held by reference and must outlive the callback, while the parameters are
// copied. Changing them afterwards has no effect on an existing callback; a new one has to be
// made.
fxtest::Process eqOf (fx::Eq3& eq, const fx::Eq3Params& p)
{
    return [&eq, p] (float* l, float* r, int n) { eq.process (l, r, n, p); };
}

TEST (FxEq3, FlatShelvesPassBitExactIncludingAfterAGainReturnsToZero)
{
    fx::Eq3 eq;
    eq.prepare (rate);
    const auto input = qtest::noise (24000, 0.8, 3);
    fxtest::Stereo s (input);
    fxtest::render (s, 256, eqOf (eq, {}));
    EXPECT_TRUE (fxtest::bitExact (s.l, input));

    fx::Eq3Params boosted;
    boosted.midDb = 6.0f;
    fxtest::Stereo loud (input);
    fxtest::render (loud, 256, eqOf (eq, boosted));
    // Shows that the boost really took hold; otherwise the return to flat below would prove
    // nothing.
    EXPECT_FALSE (fxtest::bitExact (loud.l, input));

    // Back to flat: the gain glides down (20 ms), then the unit lets go of the audio.
    fxtest::Stereo settle (input);
    // This pass lasts 500 ms, 25 times the glide's 20 ms constant. Its output is not compared,
    // since its start still carries the fading boost.
    fxtest::render (settle, 256, eqOf (eq, {}));
    fxtest::Stereo after (input);
    fxtest::render (after, 256, eqOf (eq, {}));
    EXPECT_TRUE (fxtest::bitExact (after.l, input));
    EXPECT_TRUE (fxtest::bitExact (after.r, input));
}

TEST (FxEq3, EachBandActsAtItsOwnFrequency)
{
    struct Case
    {
        const char* name;
        fx::Eq3Params p;
        double hz, expectedDb, tol;
    };
    fx::Eq3Params low, mid, high, lowCut, highCut;
    low.lowDb = 9.0f, low.lowHz = 200.0f;
    mid.midDb = -8.0f, mid.midHz = 2500.0f, mid.midQ = 2.0f;
    high.highDb = 6.0f, high.highHz = 3000.0f;
    // The cut is switched on with the band's gain left at its default, so it must work without any
    // boost or dip. Probed at 100 Hz, two octaves below 400, it gives the same -24.1 dB as the
    // plain high-pass.
    lowCut.lowCut = true, lowCut.lowHz = 400.0f;
    highCut.highCut = true, highCut.highHz = 2000.0f;
    const Case cases[] = {
        { "low shelf, deep lows", low, 20.0, 9.0, 0.3 },
        { "low shelf leaves the mids", low, 3000.0, 0.0, 0.1 },
        { "mid peak at its centre", mid, 2500.0, -8.0, 0.05 },
        { "mid peak leaves an octave-and-a-half away", mid, 700.0, 0.0, 0.3 },
        { "high shelf, top", high, 20000.0, 6.0, 0.4 },
        { "low band on cut, flat gain: 12 dB/octave below the corner", lowCut, 100.0, -24.1, 0.4 },
        { "low band on cut passes the mids", lowCut, 4000.0, 0.0, 0.1 },
        { "high band on cut, an octave up", highCut, 4000.0, -12.3, 0.4 },
    };
    for (const auto& c : cases)
    {
        fx::Eq3 eq;
        eq.prepare (rate);
        EXPECT_NEAR (fxtest::gainDb (eqOf (eq, c.p), c.hz, rate, 1.0), c.expectedDb, c.tol) << c.name;
    }
}

TEST (FxEq3, MidFrequencyGlidesInOctavesWithTwentyMillisecondConstant)
{
    fx::Eq3 eq;
    eq.prepare (rate);
    fx::Eq3Params p;
    p.midDb = 6.0f;
    p.midHz = 400.0f;
    // 100 ms at 400 Hz come first, so the glide below has a settled starting point. Silence will
    // do, as the frequency is read from the unit and not from the audio.
    fxtest::Stereo s (qtest::silence (4800));
    fxtest::render (s, 256, eqOf (eq, p));
    p.midHz = 4000.0f;
    fxtest::Stereo glide (qtest::silence ((int) (0.02 * rate)));
    fxtest::render (glide, 16, eqOf (eq, p));
    // The share of the way travelled is counted in octaves. After one time constant it should be
    // 0.632, which puts the frequency near 1715 Hz; a glide linear in hertz would be near 2676 Hz
    // and give about 0.83.
    const double travelled = std::log2 (eq.current().midHz / 400.0) / std::log2 (10.0);
    EXPECT_NEAR (travelled, 1.0 - std::exp (-1.0), 0.01);
}

// A band changing between shelf and cut crossfades over 20 ms: the output keeps to the pace of
// the input signal, where an abrupt change of filter would leave a step.
TEST (FxEq3, ShelfToCutCrossfadesWithoutAClick)
{
    auto largestStep = [] (bool crossfade)
    {
        fx::Eq3 eq;
        eq.prepare (rate);
        fx::Eq3Params p;
        p.lowHz = 400.0f;
        p.lowDb = 6.0f;
        // Sample 4807 lies 7 samples into a 64-sample block, so the switch does not fall on the
        // regular block grid.
        const int n = 9600, at = 4800 + 7;
        fxtest::Stereo s (qtest::sine (150.0, rate, n, 0.5));
        for (int start = 0; start < n; start += 64)
        {
            const int len = std::min (64, n - start);
            if (start <= at && at < start + len)
            {
                // The block holding the switch is processed in two calls, 7 samples with the shelf
                // and 57 with the cut.
                eq.process (s.l.data() + start, s.r.data() + start, at - start, p);
                p.lowCut = true;
                if (! crossfade)
                    eq.reset(); // the abrupt change the crossfade guards against
                eq.process (s.l.data() + at, s.r.data() + at, start + len - at, p);
                // This block is already done; falling through would filter it a second time.
                continue;
            }
            eq.process (s.l.data() + start, s.r.data() + start, len, p);
        }
        double step = 0.0;
        // The window runs from 200 samples before the switch to 2000 after it, about 42 ms, which
        // covers the whole 20 ms crossfade.
        for (int i = at - 200; i < at + 2000; ++i)
            step = std::max (step, (double) std::abs (s.l[(size_t) i + 1] - s.l[(size_t) i]));
        return step;
    };
    // Amplitude 0.5, doubled by the 6 dB shelf, gives a slope of about 0.0196 per sample. The
    // crossfade must stay below 0.0216.
    const double steady = 0.5 * 2.0 * 3.14159 * 150.0 / rate * 2.0; // the boosted sine's steepest slope
    EXPECT_LT (largestStep (true), steady * 1.1);
    // The abrupt change has to exceed 0.0294, which shows that the measurement would notice a
    // click.
    EXPECT_GT (largestStep (false), steady * 1.5);
}
} // namespace
} // namespace qv
