#include "framework/fx/Cuts.h"
#include "framework/fx/Downsample.h"
#include "framework/fx/tests/FxTestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;

fxtest::Process cutsOf (fx::Cuts& cuts, float high, float low)
{
    return [&cuts, high, low] (float* l, float* r, int n) { cuts.process (l, r, n, high, low); };
}

TEST (FxCuts, OffAtNineteenNineHundredAndTwentyPointFiveOnJustBeyond)
{
    struct Case
    {
        float high, low;
        bool untouched;
    };
    const Case cases[] = { { 19900.0f, 20.5f, true }, { 25000.0f, 10.0f, true }, { 19899.0f, 20.5f, false }, { 19900.0f, 20.6f, false } };
    const auto input = qtest::noise (9600, 1.0, 6);
    for (const auto& c : cases)
    {
        fx::Cuts cuts;
        cuts.prepare (rate);
        fxtest::Stereo s (input);
        fxtest::render (s, 256, cutsOf (cuts, c.high, c.low));
        EXPECT_EQ (fxtest::bitExact (s.l, input) && fxtest::bitExact (s.r, input), c.untouched) << c.high << " " << c.low;
    }
}

TEST (FxCuts, TwentyFourDecibelsPerOctave)
{
    struct Case
    {
        float high, low;
        double hz, expectedDb, tol;
    };
    const Case cases[] = {
        { 1000.0f, 20.0f, 1000.0, -3.01, 0.1 },  { 1000.0f, 20.0f, 4000.0, -48.5, 1.0 }, { 1000.0f, 20.0f, 250.0, 0.0, 0.01 },
        { 20000.0f, 400.0f, 400.0, -3.01, 0.1 }, { 20000.0f, 400.0f, 100.0, -48.2, 1.0 }, { 20000.0f, 400.0f, 3200.0, 0.0, 0.01 },
    };
    for (const auto& c : cases)
    {
        fx::Cuts cuts;
        cuts.prepare (rate);
        EXPECT_NEAR (fxtest::gainDb (cutsOf (cuts, c.high, c.low), c.hz, rate, 1.0), c.expectedDb, c.tol) << c.high << " " << c.low << " " << c.hz;
    }
}

TEST (FxCuts, SwitchingOffFadesOutThenLetsTheAudioAlone)
{
    fx::Cuts cuts;
    cuts.prepare (rate);
    const auto input = qtest::noise (24000, 1.0, 7);
    fxtest::Stereo on (input);
    fxtest::render (on, 256, cutsOf (cuts, 500.0f, 200.0f));
    fxtest::Stereo fading (input);
    fxtest::render (fading, 256, cutsOf (cuts, 20000.0f, 20.0f));
    // No step at the switch: the first output sample is still the cut signal, not the raw input.
    EXPECT_LT (std::abs (fading.l[0] - on.l.back()), 0.2);
    EXPECT_FALSE (std::equal (fading.l.begin(), fading.l.begin() + 2400, input.begin()));
    fxtest::Stereo after (input);
    fxtest::render (after, 256, cutsOf (cuts, 20000.0f, 20.0f));
    EXPECT_TRUE (fxtest::bitExact (after.l, input));
}

fxtest::Process reducerOf (fx::Downsample& d, float amount)
{
    return [&d, amount] (float* l, float* r, int n) { d.process (l, r, n, amount); };
}

// Held at rate R, a 50 Hz tone grows images at R - 50 and R + 50 Hz; the strongest component
// between 380 and 620 Hz marks the hold rate.
TEST (FxDownsample, AmountOneHoldsAtAboutFourHundredNinetyFiveHertz)
{
    for (double fs : { 44100.0, 48000.0, 96000.0 })
    {
        fx::Downsample reducer;
        reducer.prepare (fs);
        const int n = (int) (2.0 * fs);
        fxtest::Stereo s (qtest::sine (50.0, fs, n, 0.5));
        fxtest::render (s, 256, reducerOf (reducer, 1.0f));
        double best = 0.0, bestHz = 0.0;
        for (double hz = 380.0; hz <= 620.0; hz += 1.0)
        {
            const double a = qtest::toneAmplitude (s.l, hz, fs, n / 2, n);
            if (a > best)
                best = a, bestHz = hz;
        }
        const double held = 48000.0 * std::pow (2.0, -6.6);
        EXPECT_NEAR (held, 494.9, 0.1);
        EXPECT_TRUE (std::abs (bestHz - (held - 50.0)) < 2.0 || std::abs (bestHz - (held + 50.0)) < 2.0) << fs << " " << bestHz;
    }
}

TEST (FxDownsample, OffBelowOneTenThousandthAndFadedInAboveIt)
{
    const auto input = qtest::noise (9600, 0.5, 3);
    {
        fx::Downsample reducer;
        reducer.prepare (rate);
        fxtest::Stereo s (input);
        fxtest::render (s, 256, reducerOf (reducer, 0.00009f));
        EXPECT_TRUE (fxtest::bitExact (s.l, input));
    }
    // On at 0.0001, mixed in at 20 x the amount: 0.2 % of the reduced signal.
    fx::Downsample reducer;
    reducer.prepare (rate);
    fxtest::Stereo s (input);
    fxtest::render (s, 256, reducerOf (reducer, 0.0001f));
    EXPECT_FALSE (fxtest::bitExact (s.l, input));
    double worst = 0.0;
    for (int i = 0; i < s.size(); ++i)
        worst = std::max (worst, (double) std::abs (s.l[(size_t) i] - input[(size_t) i]));
    EXPECT_LT (worst, 0.002 * 2.0);
    EXPECT_GT (worst, 0.002 * 0.05);

    // Turned off, the mix fades out and then the audio is left alone.
    fxtest::Stereo fading (input);
    fxtest::render (fading, 256, reducerOf (reducer, 0.0f));
    fxtest::Stereo after (input);
    fxtest::render (after, 256, reducerOf (reducer, 0.0f));
    EXPECT_TRUE (fxtest::bitExact (after.l, input));
}

TEST (FxDownsample, AdvanceGlidesLikeProcessingSilence)
{
    fx::Downsample a, b;
    a.prepare (rate);
    b.prepare (rate);
    fxtest::Stereo quiet (qtest::silence (48000));
    fxtest::render (quiet, 256, reducerOf (a, 0.6f));
    b.advance (20000, 0.6f);
    b.advance (28000, 0.6f);
    const auto tone = qtest::sine (2000.0, rate, 9600, 0.5);
    fxtest::Stereo sa (tone), sb (tone);
    fxtest::render (sa, 256, reducerOf (a, 0.6f));
    fxtest::render (sb, 256, reducerOf (b, 0.6f));
    // The hold cadence may differ by a fraction of a held sample; the sound is the same.
    EXPECT_NEAR (qtest::rmsDb (sa.l, 4800), qtest::rmsDb (sb.l, 4800), 0.2);
    // Held at about 3.1 kHz behind filters at 0.3 x that, most of a 2 kHz tone is gone.
    EXPECT_LT (qtest::rmsDb (sa.l, 4800), qtest::rmsDb (tone, 4800) - 6.0);
}
} // namespace
} // namespace qv
