// The analyser's other meters: true peak on the inter-sample cases, sample peak windows, RMS, VU,
// correlation, silence and recovery from broken input, and no allocation or lock in process.

#include "meters/dsp/tests/MeterSignals.h"

#include "meters/dsp/TruePeakUpsampler.h"
#include "testing/Measure.h"
#include "testing/Signals.h"

#include <juce_dsp/juce_dsp.h>

#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

namespace qv::meters
{
using namespace meterstest;
using meters::MeterAnalyser;

// Sines whose sample values miss their peaks: at fs/4, fs/6 and fs/8 with the phases that put
// the samples furthest from the crest, the true peak reads the crest (-6.0 dBTP, +0.2 / -0.4 dB);
// a 1.41 FS sine at fs/4 sampled at +-1.0 reads +3.0 dBTP. The maximum is read on tones faded in
// over 20 ms: a sine switched on at a non-zero sample is a step, whose band-limited
// reconstruction really does overshoot the crest. The 50 ms windows read the steady tone
// switched on abruptly.
TEST (LumetraTruePeak, InterSampleCases)
{
    struct Case
    {
        const char* name;
        double amplitude, divisor, phaseDegrees, expected, samplePeak;
    };
    const Case cases[] = {
        { "fs/4, 0 degrees", 0.5, 4, 0, -6.02, -6.02 },
        { "fs/4, 45 degrees", 0.5, 4, 45, -6.02, -9.03 },
        { "fs/6, 60 degrees", 0.5, 6, 60, -6.02, -7.27 },
        { "fs/8, 67.5 degrees", 0.5, 8, 67.5, -6.02, -6.71 },
        { "1.41 FS at fs/4, 45 degrees", std::sqrt (2.0), 4, 45, 3.01, 0.0 },
    };
    for (const double fs : { 48000.0, 44100.0 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << c.name << " at " << fs);
            const auto abrupt = qtest::sine (fs / c.divisor, fs, (int) fs, c.amplitude,
                                             c.phaseDegrees * juce::MathConstants<double>::pi / 180.0);
            auto faded = abrupt;
            const int fade = (int) (0.02 * fs);
            for (int i = 0; i < fade; ++i)
                faded[(size_t) i] *= (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fade));

            MeterAnalyser a;
            a.prepare (fs, 512);
            feed (a, faded, faded, fs);
            const float tp = get (a, MeterAnalyser::truePeakMaxIndex);
            EXPECT_GE (tp, c.expected - 0.4);
            EXPECT_LE (tp, c.expected + 0.2);
            EXPECT_NEAR (get (a, MeterAnalyser::samplePeakMaxIndex), c.samplePeak, 0.05);

            MeterAnalyser b;
            b.prepare (fs, 512);
            feed (b, abrupt, abrupt, fs);
            for (const int r : { MeterAnalyser::truePeakLeftIndex, MeterAnalyser::truePeakRightIndex })
            {
                EXPECT_GE (get (b, r), c.expected - 0.4);
                EXPECT_LE (get (b, r), c.expected + 0.2);
            }
            EXPECT_NEAR (get (b, MeterAnalyser::peakLeftIndex), c.samplePeak, 0.05);
        }
}

// The published peaks hold a click for at least 50 ms and drop it after at most 100 ms and one
// block; the maxima keep it.
TEST (LumetraSamplePeak, WindowsHoldBetween50And100Milliseconds)
{
    MeterAnalyser a;
    a.prepare (48000.0, 256);
    std::vector<float> left (48000, 0.0f), right (48000, 0.0f);
    left[100] = 0.5f;
    right[100] = -0.25f;
    double lastSeen = -1.0;
    feed (a, left, right, 48000.0, 256, [&] (double t)
    {
        if (t <= 0.05)
        {
            EXPECT_NEAR (get (a, MeterAnalyser::peakLeftIndex), -6.02, 0.01) << t;
            EXPECT_NEAR (get (a, MeterAnalyser::peakRightIndex), -12.04, 0.01) << t;
        }
        if (get (a, MeterAnalyser::peakLeftIndex) > -100.0f)
            lastSeen = t;
    });
    const double sinceClick = lastSeen - 100.0 / 48000.0;
    EXPECT_GE (sinceClick, 0.05);
    EXPECT_LE (sinceClick, 0.1 + 256.0 / 48000.0 + 1.0e-9);
    EXPECT_EQ (get (a, MeterAnalyser::peakLeftIndex), -200.0f);
    EXPECT_NEAR (get (a, MeterAnalyser::samplePeakMaxIndex), -6.02, 0.01);
    EXPECT_GT (get (a, MeterAnalyser::truePeakMaxIndex), -7.0f);
}

// A 997 Hz sine peaking at -20 dBFS on both sides: about -20 LUFS momentary after 400 ms, RMS
// -23 dBFS, peak -20 dBFS, correlation +1.
TEST (LumetraMeters, SineReadsOnEveryScale)
{
    MeterAnalyser a;
    a.prepare (48000.0, 512);
    const auto x = qtest::sine (997.0, 48000.0, 24000, 0.1);
    feed (a, x, x, 48000.0);
    EXPECT_NEAR (get (a, MeterAnalyser::momentaryIndex), -20.0, 0.1);
    EXPECT_NEAR (get (a, MeterAnalyser::rmsLeftIndex), -23.01, 0.05);
    EXPECT_NEAR (get (a, MeterAnalyser::rmsRightIndex), -23.01, 0.05);
    EXPECT_NEAR (get (a, MeterAnalyser::peakLeftIndex), -20.0, 0.01);
    EXPECT_NEAR (get (a, MeterAnalyser::correlationIndex), 1.0, 1.0e-4);
}

// The VU: two cascaded 45 ms smoothers of the rectified signal against a sine peaking at the
// reference. Stepped on, it reaches 99 % (-0.09 dB) at 300 ms, rising without overshoot.
TEST (LumetraMeters, VuStepResponse)
{
    for (const float ref : { -18.0f, -12.0f, -24.0f })
    {
        SCOPED_TRACE (ref);
        MeterAnalyser a;
        a.prepare (48000.0, 480);
        a.vuRef.store (ref);
        const auto x = sineSegments ({ { ref, 2.0 } }, 48000.0);
        float at150 = 0, at300 = 0, highest = -200;
        feed (a, x, x, 48000.0, 480, [&] (double t)
        {
            const float v = get (a, MeterAnalyser::vuLeftIndex);
            if (std::abs (t - 0.15) < 1.0e-6)
                at150 = v;
            if (std::abs (t - 0.3) < 1.0e-6)
                at300 = v;
            highest = std::max (highest, v);
        });
        EXPECT_NEAR (at150, -1.46, 0.1);
        EXPECT_NEAR (at300, -0.085, 0.05);
        EXPECT_LT (highest, 0.05f);
        EXPECT_NEAR (get (a, MeterAnalyser::vuLeftIndex), 0.0, 0.05);
        EXPECT_NEAR (get (a, MeterAnalyser::vuRightIndex), 0.0, 0.05);
    }
}

// Correlation: +1 for the same signal, -1 for a flipped one, 0 with one side silent, about 0
// for unrelated noise, -2 (no reading) for silence.
TEST (LumetraMeters, Correlation)
{
    const auto tone = qtest::sine (440.0, 48000.0, 48000, 0.3);
    std::vector<float> flipped (tone.size()), silence (tone.size(), 0.0f);
    for (size_t i = 0; i < tone.size(); ++i)
        flipped[i] = -tone[i];
    const auto n1 = qtest::noise (48000, 0.3, 1), n2 = qtest::noise (48000, 0.3, 2);

    struct Case
    {
        const char* name;
        const std::vector<float>& left;
        const std::vector<float>& right;
        float expected, tolerance;
    };
    const Case cases[] = {
        { "same", tone, tone, 1.0f, 1.0e-4f },          { "flipped", tone, flipped, -1.0f, 1.0e-4f },
        { "left only", tone, silence, 0.0f, 0.0f },     { "right only", silence, tone, 0.0f, 0.0f },
        { "unrelated noise", n1, n2, 0.0f, 0.1f },      { "silence", silence, silence, -2.0f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterAnalyser a;
        a.prepare (48000.0, 512);
        feed (a, c.left, c.right, 48000.0);
        EXPECT_NEAR (get (a, MeterAnalyser::correlationIndex), c.expected, c.tolerance);
    }
}

// Silence reads -200 everywhere (0 range, -2 correlation) and leaves nothing in the loudness.
TEST (LumetraMeters, SilenceReadsNothing)
{
    MeterAnalyser a;
    a.prepare (48000.0, 512);
    std::vector<float> silence (48000 * 4, 0.0f);
    feed (a, silence, silence, 48000.0);
    for (int r = 0; r < MeterAnalyser::numReadings; ++r)
    {
        SCOPED_TRACE (r);
        const float expected = r == MeterAnalyser::rangeIndex ? 0.0f
                             : r == MeterAnalyser::correlationIndex ? -2.0f
                             : r == MeterAnalyser::vuRefIndex ? -18.0f
                             : r == MeterAnalyser::momentaryIndex || r == MeterAnalyser::shortTermIndex ? -200.691f
                             : -200.0f;
        EXPECT_NEAR (get (a, r), expected, 1.0e-3);
    }
    EXPECT_EQ (a.momentaryHistogram().total(), 0u);
}

// A block of NaN or infinity does not poison the meters: they read the signal again once it
// is clean.
TEST (LumetraMeters, RecoverFromNonFiniteInput)
{
    for (const float bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        SCOPED_TRACE (bad);
        MeterAnalyser a;
        a.prepare (48000.0, 512);
        auto x = sineSegments ({ { -23, 1 } }, 48000.0);
        std::fill (x.begin() + 1000, x.begin() + 1600, bad);
        feed (a, x, x, 48000.0);
        const auto clean = sineSegments ({ { -23, 4 } }, 48000.0);
        feed (a, clean, clean, 48000.0);
        EXPECT_NEAR (get (a, MeterAnalyser::shortTermIndex), -23.0, 0.1);
        EXPECT_NEAR (get (a, MeterAnalyser::rmsLeftIndex), -26.01, 0.05);
        EXPECT_NEAR (get (a, MeterAnalyser::vuLeftIndex), -5.0, 0.1);
        EXPECT_NEAR (get (a, MeterAnalyser::correlationIndex), 1.0, 1.0e-3);
        EXPECT_NEAR (get (a, MeterAnalyser::truePeakLeftIndex), -23.0, 0.1);
    }
}

// Short host blocks read as long ones: the maxima and the loudness to the float, the published
// levels within what a publication up to 63 samples older can move them (the signal's level
// steps every 0.3 s, so the last publication falls inside a steady stretch).
TEST (LumetraMeters, ShortBlocksReadAsLongOnes)
{
    auto left = sineSegments (repeat ({ { -12, 0.3 }, { -1.5, 0.3 }, { -30, 0.3 } }, 4), 48000.0, 997.0);
    left[30001] = 0.95f; // one sample above everything, in a quiet stretch: a peak no block may lose
    const auto right = sineSegments (repeat ({ { -20, 0.3 }, { -6, 0.3 }, { -3, 0.3 } }, 4), 48000.0, 1499.0, 0.4);
    MeterAnalyser reference;
    reference.prepare (48000.0, 512);
    feed (reference, left, right, 48000.0, 512);
    ASSERT_NEAR (get (reference, MeterAnalyser::samplePeakMaxIndex), 20.0 * std::log10 (0.95), 1.0e-4);
    for (const int block : { 1, 7, 32, 63, 100 })
    {
        SCOPED_TRACE (block);
        MeterAnalyser a;
        a.prepare (48000.0, 512);
        feed (a, left, right, 48000.0, block);
        for (const int exact : { MeterAnalyser::truePeakMaxIndex, MeterAnalyser::samplePeakMaxIndex, MeterAnalyser::momentaryIndex,
                                 MeterAnalyser::shortTermIndex, MeterAnalyser::integratedIndex, MeterAnalyser::rangeIndex })
            EXPECT_EQ (get (a, exact), get (reference, exact)) << exact;
        for (const int level : { MeterAnalyser::peakLeftIndex, MeterAnalyser::peakRightIndex, MeterAnalyser::truePeakLeftIndex,
                                 MeterAnalyser::truePeakRightIndex, MeterAnalyser::rmsLeftIndex, MeterAnalyser::rmsRightIndex,
                                 MeterAnalyser::vuLeftIndex, MeterAnalyser::vuRightIndex, MeterAnalyser::correlationIndex })
            EXPECT_NEAR (get (a, level), get (reference, level), 0.05) << level;
    }
}

// process allocates nothing and takes no lock, in any block size, longer blocks than prepared
// included; only prepare makes the oversampler.
TEST (LumetraMeters, ProcessNeitherAllocatesNorLocks)
{
    ASSERT_TRUE (host::rt::available());
    MeterAnalyser a;
    a.prepare (48000.0, 512);
    const auto x = qtest::noise (48000, 0.5, 3);
    for (const int block : { 1, 7, 512, 4096, 48000 })
    {
        SCOPED_TRACE (block);
        const auto call = host::rt::watch (nullptr, false, [&]
        {
            for (int i = 0; i + block <= (int) x.size(); i += block)
                a.process (x.data() + i, x.data() + i, block);
            a.process (x.data(), nullptr, block);
        });
        EXPECT_EQ (call.counts.allocations, 0u);
        EXPECT_EQ (call.counts.frees, 0u);
        EXPECT_EQ (call.counts.locks, 0u);
    }
    EXPECT_GT (host::rt::watch (nullptr, false, [&] { a.prepare (48000.0, 512); }).counts.allocations, 0u);
}

// The true-peak up-sampler computes what JUCE's maximum-quality half-band equiripple oversampler
// computes on its way up, sample for sample, in blocks of any size.
TEST (LumetraTruePeak, UpsamplerMatchesJuceOversampler)
{
    juce::dsp::Oversampling<float> reference (1, 2, juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple, true, false);
    reference.initProcessing (4096);
    meters::TruePeakUpsampler ours;
    ours.prepare();
    EXPECT_EQ (ours.tapsOfStage (0) % 4, 3);
    EXPECT_GT (ours.tapsOfStage (0), ours.tapsOfStage (1));

    juce::Random random (5);
    const auto x = qtest::noise (20000, 0.7, 9);
    std::vector<float> mine (4 * x.size()), theirs (4 * x.size());
    for (size_t done = 0; done < x.size();)
    {
        const size_t n = std::min (x.size() - done, (size_t) (1 + random.nextInt (4095)));
        ours.processInto (0, x.data() + done, (int) n, mine.data() + 4 * done);
        std::vector<float> copy (x.begin() + (long) done, x.begin() + (long) (done + n));
        float* channels[] = { copy.data() };
        juce::dsp::AudioBlock<float> block (channels, 1, n);
        const auto up = reference.processSamplesUp (block);
        std::copy (up.getChannelPointer (0), up.getChannelPointer (0) + 4 * n, theirs.begin() + (long) (4 * done));
        done += n;
    }
    double worst = 0.0;
    for (size_t i = 0; i < mine.size(); ++i)
        worst = std::max (worst, (double) std::abs (mine[i] - theirs[i]));
    EXPECT_LT (worst, 1.0e-6);
    EXPECT_GT (qtest::peak (mine), 0.5); // it did produce the signal
}
} // namespace qv::meters
