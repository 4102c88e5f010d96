#include "framework/fx/Drive.h"
#include "framework/fx/tests/FxTestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
namespace
{
constexpr double rate = 48000.0;
constexpr int allTypes[] = { fx::Drive::soft, fx::Drive::tape, fx::Drive::tube, fx::Drive::fuzz,
                             fx::Drive::hardClip, fx::Drive::fold, fx::Drive::radio };

fxtest::Process driveOf (fx::Drive& drive, int type, float amount)
{
    return [&drive, type, amount] (float* l, float* r, int n)
    {
        drive.setAmount (amount);
        drive.process (0, type, l, r, n);
    };
}

TEST (FxDrive, SilenceStaysExactSilenceInEveryType)
{
    for (int type : allTypes)
    {
        fx::Drive drive;
        drive.prepare (rate);
        fxtest::Stereo s (qtest::silence (4096));
        fxtest::render (s, 256, driveOf (drive, type, 0.7f));
        EXPECT_EQ (qtest::peak (s.l), 0.0) << type;
        EXPECT_EQ (qtest::peak (s.r), 0.0) << type;
    }
}

TEST (FxDrive, LoudNoiseComesOutFiniteAndBounded)
{
    for (int type : allTypes)
        for (float amount : { 0.5f, 1.0f })
        {
            fx::Drive drive;
            drive.prepare (rate);
            fxtest::Stereo s (qtest::noise (48000, 4.0, 11), qtest::noise (48000, 4.0, 12));
            fxtest::render (s, 256, driveOf (drive, type, amount));
            EXPECT_TRUE (qtest::allFinite (s.l.data(), s.size()) && qtest::allFinite (s.r.data(), s.size())) << type;
            EXPECT_LT (qtest::peak (s.l), 1.5) << type << " " << amount;
            EXPECT_LT (qtest::peak (s.r), 1.5) << type << " " << amount;
        }
}

// Tube (biased) and Fuzz (clipped harder on the positive side) shape the two half-waves
// differently, which shows as a second harmonic; the other shapes are odd and make none.
TEST (FxDrive, TubeAndFuzzAreAsymmetricTheOthersAreNot)
{
    struct Case
    {
        int type;
        double inputAmplitude;
        bool asymmetric;
    };
    const Case cases[] = {
        { fx::Drive::tube, 0.3, true },       { fx::Drive::fuzz, 0.06, true },     { fx::Drive::soft, 0.3, false },
        { fx::Drive::tape, 0.3, false },      { fx::Drive::hardClip, 0.3, false }, { fx::Drive::fold, 0.3, false },
        { fx::Drive::radio, 0.3, false },
    };
    const double f0 = 250.0;
    for (const auto& c : cases)
    {
        fx::Drive drive;
        drive.prepare (rate);
        const int n = 96000;
        fxtest::Stereo s (qtest::sine (f0, rate, n, c.inputAmplitude));
        fxtest::render (s, 256, driveOf (drive, c.type, 1.0f));
        const double h1 = qtest::toneAmplitude (s.l, f0, rate, n / 2, n);
        const double h2 = qtest::toneAmplitude (s.l, 2.0 * f0, rate, n / 2, n);
        ASSERT_GT (h1, 0.01) << c.type;
        if (c.asymmetric)
            EXPECT_GT (h2 / h1, 0.05) << c.type;
        else
            EXPECT_LT (h2 / h1, 1.0e-3) << c.type;
    }
}

TEST (FxDrive, FuzzHoldsThePositiveHalfLowerThanTheNegative)
{
    // Amount 1 on a full-scale sine: the halves sit at 0.7 / 2.2 and -0.95 / 2.2 before the DC
    // blocker, which then only shifts both by the same slowly moving offset.
    fx::Drive drive;
    drive.prepare (rate);
    const double f0 = 100.0;
    const int n = 24000;
    fxtest::Stereo s (qtest::sine (f0, rate, n, 1.0));
    fxtest::render (s, 256, driveOf (drive, fx::Drive::fuzz, 1.0f));
    const int latency = drive.oversampledLatency();
    const int period = (int) (rate / f0);
    const int top = 20 * period + period / 4 + latency, bottom = 20 * period + 3 * period / 4 + latency;
    EXPECT_NEAR (s.l[(size_t) top] - s.l[(size_t) bottom], (0.7 + 0.95) / 2.2, 0.02);
}

TEST (FxDrive, SoftAtZeroPassesEverySampleAndTubeAtZeroStillRemovesDc)
{
    fx::Drive drive;
    drive.prepare (rate);
    const auto input = qtest::noise (4800, 0.9, 2);
    fxtest::Stereo s (input);
    fxtest::render (s, 256, driveOf (drive, fx::Drive::soft, 0.0f));
    EXPECT_TRUE (fxtest::bitExact (s.l, input));

    fxtest::Stereo dc (std::vector<float> (48000, 0.3f));
    fxtest::render (dc, 256, driveOf (drive, fx::Drive::tube, 0.0f));
    EXPECT_NEAR (dc.l[10], std::tanh (0.3), 0.01);
    EXPECT_LT (std::abs (dc.l.back()), 1.0e-4);
}

TEST (FxDrive, RadioBlendsDryAndBandLimitedSaturation)
{
    // Amount 0.1: 40 % of the 350..3200 Hz saturated band, 60 % dry. A 20 Hz tone lies far below
    // the band, so what is left of it is the dry share.
    fx::Drive drive;
    drive.prepare (rate);
    const int n = 48000;
    fxtest::Stereo low (qtest::sine (20.0, rate, n, 0.5));
    fxtest::render (low, 256, driveOf (drive, fx::Drive::radio, 0.1f));
    EXPECT_NEAR (qtest::toneAmplitude (low.l, 20.0, rate, n / 2, n) / 0.5, 0.6, 0.01);
    // In the band's middle the saturated share adds to the dry one.
    fx::Drive fresh;
    fresh.prepare (rate);
    fxtest::Stereo mid (qtest::sine (1000.0, rate, n, 0.1));
    fxtest::render (mid, 256, driveOf (fresh, fx::Drive::radio, 0.1f));
    EXPECT_GT (qtest::toneAmplitude (mid.l, 1000.0, rate, n / 2, n) / 0.1, 0.8);
}

TEST (FxDrive, SlotsKeepSeparateStatesSoACrossfadeHasBothTypesRunning)
{
    // The owner runs the outgoing type in one slot and the new type in the other; resetting the
    // new slot leaves the outgoing one exactly where it was.
    fx::Drive a, b;
    a.prepare (rate);
    b.prepare (rate);
    const auto input = qtest::sine (300.0, rate, 2048, 0.8);
    fxtest::Stereo sa (input), sb (input);
    for (int start = 0; start < 2048; start += 256)
    {
        a.setAmount (0.8f);
        b.setAmount (0.8f);
        a.process (0, fx::Drive::fuzz, sa.l.data() + start, sa.r.data() + start, 256);
        b.process (0, fx::Drive::fuzz, sb.l.data() + start, sb.r.data() + start, 256);
        if (start == 1024)
        {
            std::vector<float> other (input.begin(), input.begin() + 256), other2 (other);
            b.resetSlot (1);
            b.process (1, fx::Drive::tube, other.data(), other2.data(), 256);
        }
    }
    EXPECT_TRUE (fxtest::bitExact (sa.l, sb.l));
}
} // namespace
} // namespace qv
