// The static curve, the time constants and the automatic makeup, measured on rendered audio or
// on the engine's reduction sample by sample, against the compressor's own formulas: a 6 dB soft
// knee around the threshold, one-pole envelopes with the step list's times, makeup that gives
// back all of a small reduction and half of a large one.

#include "SquovalTestSupport.h"

#include "framework/fx/CompressorSteps.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv::compressor
{
namespace
{
using sqtest::Rig;

constexpr double rate = 48000.0;

/** The steady gain change (dB) a tone at levelDb gets. The reference is the same chain at a
    threshold of 0 dB with the tone 40 dB down, which nothing compresses; everything after the
    compressor is linear with these settings, so the reference scales back up exactly. */
double steadyReductionDb (double levelDb, sqtest::Values settings)
{
    const int n = (int) rate * 2, from = (int) rate * 3 / 2;
    Rig compressed (rate, 512, settings);
    Rig reference (rate, 512, settings);
    reference.set ({ { "thresh", 0.0f } });
    const auto out = compressed.renderMono (sqtest::toneAtLevel (levelDb, 6000.0, rate, n));
    const auto ref = reference.renderMono (sqtest::toneAtLevel (levelDb - 40.0, 6000.0, rate, n));
    return qtest::rmsDb (ref, from) + 40.0 - qtest::rmsDb (out, from);
}

struct CurveCase
{
    float thresh;
    int ratio;      // choice index
    float range;
    double levelDb; // the tone's rms level
    double expectedDb;
};

class StaticCurve : public ::testing::TestWithParam<CurveCase>
{
};

TEST_P (StaticCurve, ReducesASteadyToneByTheKneeFormula)
{
    const auto c = GetParam();
    const double measured = steadyReductionDb (c.levelDb, { { "thresh", c.thresh }, { "ratio", (float) c.ratio },
                                                            { "range", c.range }, { "release", 0.0f } });
    EXPECT_NEAR (measured, c.expectedDb, 0.03) << "threshold " << c.thresh << ", level " << c.levelDb;
}

INSTANTIATE_TEST_SUITE_P (Squoval, StaticCurve,
                          ::testing::Values (CurveCase { -20.0f, 1, 40.0f, -20.0, 0.5625 }, // at the threshold
                                             CurveCase { -20.0f, 1, 40.0f, -17.0, 2.25 },   // the knee's top
                                             CurveCase { -20.0f, 1, 40.0f, -10.0, 7.5 },    // above the knee
                                             CurveCase { -20.0f, 1, 40.0f, -24.0, 0.0 },    // below it
                                             CurveCase { -12.0f, 2, 40.0f, -2.0, 9.0 },     // 10:1, 10 dB over
                                             CurveCase { -12.0f, 2, 40.0f, -10.0, 1.875 },  // 10:1, 2 dB over
                                             CurveCase { -12.0f, 2, 40.0f, -9.0, 2.7 },     // 10:1, knee's top
                                             CurveCase { -20.0f, 2, 6.0f, 0.0, 6.0 }));     // range caps 18 dB

/** The reduction sample by sample, for a DC step from silence to `level` and back to silence. */
std::vector<float> reductionTrace (Rig& rig, float level, int onSamples, int offSamples)
{
    std::vector<float> trace;
    juce::AudioBuffer<float> io (2, 1);
    juce::MidiBuffer midi;
    for (int i = 0; i < onSamples + offSamples; ++i)
    {
        io.setSample (0, 0, i < onSamples ? level : 0.0f);
        io.setSample (1, 0, i < onSamples ? level : 0.0f);
        rig.processor->processBlock (io, midi);
        trace.push_back (rig.processor->engine().gainReductionDb());
    }
    return trace;
}

TEST (SquovalTiming, AttackTimeConstantOfEveryStep)
{
    // Far over a low threshold with a 1 dB range, the gain computer asks for exactly the range
    // from the first sample on, so the envelope alone shapes the rise: range - G falls by the
    // attack coefficient every sample.
    for (int attack = 0; attack < 7; ++attack)
    {
        Rig rig (rate, 1, { { "thresh", -40.0f }, { "ratio", 2.0f }, { "range", 1.0f }, { "attack", (float) attack },
                            { "release", 0.0f } });
        const double tau = fx::attackMs (attack) * 0.001;
        const int n = std::max (4, (int) (tau * rate * 3.0));
        const auto trace = reductionTrace (rig, 0.5f, n, 0);
        // The first sample where what is left falls below 1/e of the range: one time constant.
        int reached = -1;
        for (int i = 0; i < n && reached < 0; ++i)
            if (1.0f - trace[(size_t) i] <= std::exp (-1.0f))
                reached = i + 1;
        const double measured = reached / rate;
        EXPECT_NEAR (measured, tau, 1.0 / rate) << fx::attackNames()[attack];
        EXPECT_NEAR (trace.back(), 1.0 - std::exp (-n / (tau * rate)), 1.0e-3) << fx::attackNames()[attack];
    }
}

TEST (SquovalTiming, ReleaseTimeConstantOfEveryFixedStep)
{
    for (int release = 0; release < 6; ++release)
    {
        Rig rig (rate, 1, { { "thresh", -40.0f }, { "ratio", 2.0f }, { "range", 1.0f }, { "attack", 0.0f },
                            { "release", (float) release } });
        const double tau = fx::releaseSeconds (release);
        const auto trace = reductionTrace (rig, 0.5f, 4800, (int) (tau * rate * 3.0) + 9600);
        // Once the detector has fallen under the knee the reduction decays freely: measure the
        // time from 0.5 dB to 0.5/e dB.
        int a = -1, b = -1;
        for (size_t i = 4800; i < trace.size() && b < 0; ++i)
        {
            if (a < 0 && trace[i] <= 0.5f)
                a = (int) i;
            if (a >= 0 && trace[i] <= 0.5f * std::exp (-1.0f))
                b = (int) i;
        }
        ASSERT_GT (b, a) << fx::releaseNames()[release];
        EXPECT_NEAR ((b - a) / rate, tau, tau * 0.01 + 2.0 / rate) << fx::releaseNames()[release];
    }
}

TEST (SquovalTiming, AutoReleaseIsFastAfterShortPeaksAndSlowAfterSustainedCompression)
{
    const auto afterBurst = [] (int burstSamples)
    {
        Rig rig (rate, 64, { { "thresh", -40.0f }, { "ratio", 2.0f }, { "range", 1.0f }, { "attack", 0.0f },
                             { "release", 6.0f } });
        auto trace = reductionTrace (rig, 0.5f, burstSamples, (int) (0.6 * rate));
        return std::vector<float> (trace.begin() + burstSamples, trace.end());
    };
    // 20 ms: the slow envelope has barely risen, the fast one (0.1 s) sets the release.
    const auto shortPeak = afterBurst ((int) (0.02 * rate));
    // 2 s: the slow envelope (0.4 s rise) holds the reduction and falls with 1.2 s.
    const auto sustained = afterBurst ((int) (2.0 * rate));
    const auto at = [] (const std::vector<float>& t, double seconds) { return t[(size_t) (seconds * rate)]; };

    EXPECT_LT (at (shortPeak, 0.3), 0.2f);
    EXPECT_GT (at (sustained, 0.3), 0.7f);
    // Past the detector's fall the slow envelope decays with its 1.2 s time constant.
    EXPECT_NEAR (at (sustained, 0.55) / at (sustained, 0.15), std::exp (-0.4 / 1.2), 0.01);
}

TEST (SquovalAutoGain, GivesBackSixOfTenAndTenOfTwentyDecibels)
{
    for (const auto& [range, expectedGainDb] : { std::pair { 10.0f, -4.0 }, std::pair { 20.0f, -10.0 } })
    {
        // Far over the threshold the reduction is the range itself; the makeup settles with 0.8 s.
        Rig rig (rate, 512, { { "thresh", -40.0f }, { "ratio", 2.0f }, { "range", range }, { "autogain", 1.0f },
                              { "release", 0.0f } });
        const auto tone = sqtest::toneAtLevel (-6.0, 6000.0, rate, (int) rate * 10);
        const auto out = rig.renderMono (tone);
        const int from = (int) rate * 9;
        EXPECT_NEAR (qtest::rmsDb (out, from) - qtest::rmsDb (tone, from), expectedGainDb, 0.03) << "range " << range;
        // A one-pole of 0.8 s in single precision settles a few hundredths of a dB short.
        EXPECT_NEAR (rig.processor->published().autoGainDb.load(), range + expectedGainDb, 0.03);
    }
}

TEST (SquovalAutoGain, SwitchedOffDecaysToNothingWithTheSameTime)
{
    Rig rig (rate, 512, { { "thresh", -40.0f }, { "range", 10.0f }, { "autogain", 1.0f } });
    const auto tone = sqtest::toneAtLevel (-6.0, 6000.0, rate, (int) rate * 8);
    rig.renderMono (tone);
    const float before = rig.processor->engine().autoGainDb();
    rig.set ({ { "autogain", 0.0f } });
    rig.renderMono (std::vector<float> (tone.begin(), tone.begin() + (int) (0.8 * rate)));
    EXPECT_NEAR (before, 6.0f, 0.01f);
    EXPECT_NEAR (rig.processor->engine().autoGainDb(), before * std::exp (-1.0f), 0.05f);
}
} // namespace
} // namespace qv::compressor

namespace qv::compressor
{
TEST (SquovalCurves, TanhApproximationHoldsSinglePrecision)
{
    double worst = 0.0;
    for (int i = -200000; i <= 200000; ++i)
    {
        const float x = (float) i * 1.0e-4f;
        worst = std::max (worst, std::abs ((double) tanhApprox (x) - std::tanh ((double) x)));
    }
    EXPECT_LT (worst, 4.0e-7); // a few single-precision steps near 1
    EXPECT_EQ (tanhApprox (0.0f), 0.0f);
    EXPECT_EQ (tanhApprox (-0.3f), -tanhApprox (0.3f));
    EXPECT_LE (tanhApprox (50.0f), 1.0f);
}

TEST (SquovalCurves, LevelAndGainApproximationsHoldTheLibrarysDecibels)
{
    // Across the detector's whole range (-120 to +40 dB of mean square) and the gains the
    // compressor applies (-100 to +60 dB), swept finely enough to cross every octave's fold.
    double worstDb = 0.0, worstGain = 0.0;
    for (int i = 0; i <= 160000; ++i)
    {
        const float db = -120.0f + (float) i * 1.0e-3f;
        const float ms = (float) std::pow (10.0, 0.1 * db);
        worstDb = std::max (worstDb, std::abs ((double) meanSquareDb (ms) - 10.0 * std::log10 ((double) ms)));
        const float g = db + 20.0f;
        if (g > -100.0f && g <= 60.0f)
            worstGain = std::max (worstGain, std::abs ((double) dbToGain (g) / std::pow (10.0, 0.05 * g) - 1.0));
    }
    EXPECT_LT (worstDb, 1.0e-5);
    EXPECT_LT (worstGain, 1.0e-6);
    EXPECT_EQ (meanSquareDb (0.0f), -120.0f);
    EXPECT_EQ (meanSquareDb (-1.0f), -120.0f);
    EXPECT_EQ (meanSquareDb (std::numeric_limits<float>::quiet_NaN()), -120.0f);
    EXPECT_EQ (dbToGain (-100.0f), 0.0f);
    EXPECT_EQ (dbToGain (0.0f), 1.0f);
}

TEST (SquovalCurves, SoftClipIsContinuousAndNeverReachesOne)
{
    for (float knee : { 0.7f, 0.94f })
    {
        EXPECT_EQ (softClip (knee, knee), knee);
        EXPECT_NEAR (softClip (knee + 1.0e-4f, knee) - knee, 1.0e-4f, 1.0e-6f); // slope 1 at the knee
        for (float x : { 1.0f, 2.0f, 10.0f, 1.0e6f })
        {
            EXPECT_LT (softClip (x, knee), 1.0f) << x;
            EXPECT_EQ (softClip (-x, knee), -softClip (x, knee)) << x;
        }
    }
}
} // namespace qv::compressor
