#include "framework/fx/BandComp.h"
#include "framework/fx/tests/FxTestSupport.h"
#include "framework/fx/CompressorSteps.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;

// Splits far from the probe tone, so the mid band carries the whole tone.
fx::BandCompParams wideMid()
{
    fx::BandCompParams p;
    p.on = true;
    p.lowSplit = 40.0f;
    p.highSplit = 10000.0f;
    return p;
}

fxtest::Process compOf (fx::BandComp& comp, const fx::BandCompParams& p)
{
    return [&comp, p] (float* l, float* r, int n) { comp.process (l, r, n, p); };
}

// A steady tone a given number of dB over the mid band's threshold: the published reduction and
// the level change at the output (reduction less the automatic makeup) as the formulas give them.
TEST (FxBandComp, SteadyToneOverThresholdIsReducedByTheSoftKneeLaw)
{
    struct Case
    {
        int ratioIndex;
        float overDb;
        double expectedReduction;
    };
    const Case cases[] = {
        { 1, 3.0f, 2.25 },  // 4:1 at the top of the knee: 0.75 x 36 / 12
        { 1, 9.0f, 6.75 },  // 4:1 above it: 0.75 x 9
        { 0, 9.0f, 4.5 },   // 2:1
        { 2, 9.0f, 8.1 },   // 10:1
        { 1, -3.5f, 0.0 },  // below the knee
        { 1, 0.0f, 0.5625 } // inside the knee: 0.75 x 9 / 12
    };
    ASSERT_EQ (fx::ratioNames()[1], "4:1");
    for (const auto& c : cases)
    {
        fx::BandComp comp;
        comp.prepare (rate);
        auto p = wideMid();
        p.ratio[1] = c.ratioIndex;
        p.release[1] = 2; // 0.4 s
        // A 2 kHz tone whose mean square is level dB: A^2 / 2 = 10^(level / 10).
        const double level = -9.0;
        p.threshold[1] = (float) level - c.overDb;
        const double amplitude = std::sqrt (2.0 * std::pow (10.0, level / 10.0));
        // Long enough for the 0.8 s makeup follower to settle.
        const int n = (int) (10.0 * rate);
        fxtest::Stereo s (qtest::sine (2000.0, rate, n, amplitude));
        fxtest::render (s, 256, compOf (comp, p));
        comp.takeReduction (1);
        fxtest::Stereo tail (qtest::sine (2000.0, rate, 4800, amplitude));
        fxtest::render (tail, 256, compOf (comp, p));
        EXPECT_NEAR (comp.takeReduction (1), c.expectedReduction, 0.05) << c.ratioIndex << " " << c.overDb;

        // The automatic makeup gives back between all and half of the reduction.
        const double r = c.expectedReduction;
        const double expectedChange = (1.0 - std::min (r, 12.5) / 25.0) * r - r;
        const double measured = 20.0 * std::log10 (qtest::toneAmplitude (s.l, 2000.0, rate, n - 48000, n) / amplitude);
        EXPECT_NEAR (measured, expectedChange, 0.05) << c.ratioIndex << " " << c.overDb;
    }
}

TEST (FxBandComp, HighSplitIsKeptAtLeastOneAndAHalfTimesTheLow)
{
    // With every band off nothing is compressed; soloing the top band shows its crossover: -6 dB
    // at the high split actually used, less what the low split's high-pass (fourth order) takes.
    auto topGain = [] (float low, float high, double hz)
    {
        fx::BandComp comp;
        comp.prepare (rate);
        fx::BandCompParams p;
        p.on = true;
        p.lowSplit = low;
        p.highSplit = high;
        p.bandOn[0] = p.bandOn[1] = p.bandOn[2] = false;
        p.solo = 3;
        return fxtest::gainDb (compOf (comp, p), hz, rate, 1.0);
    };
    const double lowSplitShare = 20.0 * std::log10 (std::pow (1.5, 4.0) / (1.0 + std::pow (1.5, 4.0)));
    EXPECT_NEAR (topGain (800.0f, 1000.0f, 1200.0), -6.02 + lowSplitShare, 0.05);
    for (double hz : { 600.0, 1000.0, 3000.0 })
        EXPECT_NEAR (topGain (800.0f, 1000.0f, hz), topGain (800.0f, 1200.0f, hz), 1.0e-6) << hz;
    EXPECT_GT (std::abs (topGain (800.0f, 1300.0f, 1200.0) - topGain (800.0f, 1200.0f, 1200.0)), 0.5);
}

TEST (FxBandComp, SoloPassesOnlyItsBandAndAllBandsOffIsAnAllPass)
{
    struct Case
    {
        int solo;
        double hz;
        bool heard;
    };
    const Case cases[] = {
        { 2, 632.0, true }, { 2, 10.0, false }, { 2, 20000.0, false },
        { 1, 10.0, true },  { 1, 632.0, false }, { 3, 20000.0, true }, { 3, 632.0, false },
    };
    for (const auto& c : cases)
    {
        fx::BandComp comp;
        comp.prepare (rate);
        auto p = wideMid();
        p.solo = c.solo;
        p.threshold[0] = p.threshold[1] = p.threshold[2] = 0.0f; // a -12 dBFS probe stays under
        const double g = fxtest::gainDb (compOf (comp, p), c.hz, rate, 2.0);
        if (c.heard)
            EXPECT_NEAR (g, 0.0, 0.1) << c.solo << " " << c.hz;
        else
            EXPECT_LT (g, -30.0) << c.solo << " " << c.hz;
    }

    fx::BandComp comp;
    comp.prepare (rate);
    fx::BandCompParams p;
    p.on = true;
    p.bandOn[0] = p.bandOn[1] = p.bandOn[2] = false;
    constexpr int order = 15, size = 1 << order;
    std::vector<float> l ((size_t) size * 2, 0.0f), r ((size_t) size, 0.0f);
    // The unit fades in over 10 ms: settle it on silence first.
    comp.process (l.data(), r.data(), 4800, p);
    l[0] = r[0] = 1.0f;
    comp.process (l.data(), r.data(), size, p);
    juce::dsp::FFT fft (order);
    fft.performFrequencyOnlyForwardTransform (l.data());
    double worst = 0.0;
    for (int bin = 2; bin < size / 2; ++bin)
        if (bin * rate / size < 20000.0)
            worst = std::max (worst, std::abs (20.0 * std::log10 (l[(size_t) bin])));
    EXPECT_LT (worst, 0.01);
}

TEST (FxBandComp, OffLeavesAudioUntouchedAndSwitchesWithATenMillisecondFade)
{
    fx::BandComp comp;
    comp.prepare (rate);
    const auto input = qtest::noise (9600, 0.5, 9);
    fx::BandCompParams p = wideMid();
    p.on = false;
    fxtest::Stereo off (input);
    fxtest::render (off, 256, compOf (comp, p));
    EXPECT_TRUE (fxtest::bitExact (off.l, input));

    // On: the first samples are still nearly dry (the all-pass crossover and the fade).
    p.on = true;
    p.threshold[0] = p.threshold[1] = p.threshold[2] = -40.0f;
    fxtest::Stereo on (input);
    fxtest::render (on, 256, compOf (comp, p));
    EXPECT_NEAR (on.l[0], input[0], 1.0e-3);
    EXPECT_LT (qtest::rmsDb (on.l, 4800), qtest::rmsDb (input, 4800) - 3.0);

    // Off again: 10 ms of fade, then the input passes exactly.
    p.on = false;
    fxtest::Stereo fading (input);
    fxtest::render (fading, 256, compOf (comp, p));
    EXPECT_FALSE (std::equal (fading.l.begin(), fading.l.begin() + 400, input.begin()));
    EXPECT_TRUE (std::equal (fading.l.begin() + 490, fading.l.end(), input.begin() + 490));
    fxtest::Stereo after (input);
    fxtest::render (after, 256, compOf (comp, p));
    EXPECT_TRUE (fxtest::bitExact (after.l, input));
}

// Automatic release: a long loud passage is held up by the slow follower (1.2 s), a short hit
// lets go with the 0.1 s release.
TEST (FxBandComp, AutoReleaseRecoversSlowlyAfterLongPassagesAndFastAfterHits)
{
    auto reductionAfter = [] (double loudSeconds, double waitSeconds)
    {
        fx::BandComp comp;
        comp.prepare (rate);
        auto p = wideMid();
        p.threshold[1] = -30.0f;
        p.attack[1] = 3;  // 1 ms
        p.release[1] = 6; // auto
        fxtest::Stereo loud (qtest::sine (2000.0, rate, (int) (loudSeconds * rate), 0.5));
        fxtest::render (loud, 256, compOf (comp, p));
        comp.takeReduction (1);
        fxtest::Stereo last (qtest::sine (2000.0, rate, 256, 0.5));
        fxtest::render (last, 256, compOf (comp, p));
        const float atEnd = comp.takeReduction (1);
        fxtest::Stereo quiet (qtest::silence ((int) (waitSeconds * rate)));
        fxtest::render (quiet, 256, compOf (comp, p));
        comp.takeReduction (1);
        fxtest::Stereo probe (qtest::silence (16));
        fxtest::render (probe, 16, compOf (comp, p));
        return comp.takeReduction (1) / atEnd;
    };
    EXPECT_NEAR (reductionAfter (4.0, 0.5), std::exp (-0.5 / 1.2), 0.05);
    EXPECT_LT (reductionAfter (0.02, 0.5), 0.1);
}
} // namespace
} // namespace qv
