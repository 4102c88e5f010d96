// Loudness after BS.1770 and R128, measured on the test signals of the broadcast test sets,
// generated in the test: steady and gated tones, the momentary and short-term constancy cases and
// the loudness range cases.

#include "meters/dsp/tests/MeterSignals.h"

#include <gtest/gtest.h>

#include <complex>

namespace qv::meters
{
using namespace meterstest;
using meters::MeterAnalyser;

// At 48 kHz the re-derived K-weighting reproduces the standard's own coefficient table.
TEST (LumetraKWeighting, ReproducesTheStandardTableAt48k)
{
    const auto k = meters::KWeighting::forSampleRate (48000.0);
    EXPECT_NEAR (k.shelfB0, 1.53512485958697, 1.0e-12);
    EXPECT_NEAR (k.shelfB1, -2.69169618940638, 1.0e-12);
    EXPECT_NEAR (k.shelfB2, 1.19839281085285, 1.0e-12);
    EXPECT_NEAR (k.shelfA1, -1.69065929318241, 1.0e-12);
    EXPECT_NEAR (k.shelfA2, 0.73248077421585, 1.0e-12);
    EXPECT_NEAR (k.highPassA1, -1.99004745483398, 1.0e-12);
    EXPECT_NEAR (k.highPassA2, 0.99007225036621, 1.0e-12);
}

// The K-weighting's gain where the standard fixes it: the shelf lifts the top by about 4 dB and
// the high pass takes the lows away, at every rate.
TEST (LumetraKWeighting, ResponseAtEveryRate)
{
    for (const double fs : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (fs);
        const auto k = meters::KWeighting::forSampleRate (fs);
        const auto gainDb = [&] (double hz)
        {
            const std::complex<double> z = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi * hz / fs);
            const auto shelf = (k.shelfB0 + k.shelfB1 * z + k.shelfB2 * z * z) / (1.0 + k.shelfA1 * z + k.shelfA2 * z * z);
            const auto high = (1.0 - 2.0 * z + z * z) / (1.0 + k.highPassA1 * z + k.highPassA2 * z * z);
            return 20.0 * std::log10 (std::abs (shelf * high));
        };
        // Exact at 48 kHz; re-derived for other rates the prototypes move by a few hundredths.
        EXPECT_NEAR (gainDb (997.0), 0.691, fs == 48000.0 ? 0.002 : 0.03);
        EXPECT_NEAR (gainDb (10000.0), 4.0, 0.3);
        EXPECT_LT (gainDb (20.0), -10.0);
        EXPECT_NEAR (gainDb (100.0), -1.0, 0.5);
    }
}

namespace
{
struct IntegratedCase
{
    const char* name;
    std::vector<Segment> segments;
    double expected;
};
} // namespace

// Steady and gated stereo 1 kHz tones: the integrated loudness within 0.1 LU, the absolute gate
// dropping the -72 dBFS parts and the relative gate the -36 and -26 dBFS ones.
TEST (LumetraLoudness, IntegratedOfSteadyAndGatedTones)
{
    const IntegratedCase cases[] = {
        { "1: -23 dBFS 20 s", { { -23, 20 } }, -23.0 },
        { "2: -33 dBFS 20 s", { { -33, 20 } }, -33.0 },
        { "3: -36/-23/-36", { { -36, 10 }, { -23, 60 }, { -36, 10 } }, -23.0 },
        { "4: -72/-36/-23/-36/-72", { { -72, 10 }, { -36, 10 }, { -23, 60 }, { -36, 10 }, { -72, 10 } }, -23.0 },
        { "5: -26/-20/-26", { { -26, 20 }, { -20, 20.1 }, { -26, 20 } }, -23.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterAnalyser a;
        a.prepare (48000.0, 512);
        const auto x = sineSegments (c.segments, 48000.0);
        feed (a, x, x, 48000.0);
        EXPECT_NEAR (get (a, MeterAnalyser::integratedIndex), c.expected, 0.1);
    }
}

// A steady tone reads its level on all three loudness scales, at the common rates, in any block
// size; a mono tone is one channel's sum, 3 dB less.
TEST (LumetraLoudness, SteadyToneAtEveryRateAndInMono)
{
    struct Case
    {
        double fs;
        int block;
        bool mono;
        double expected;
    };
    const Case cases[] = { { 48000, 512, false, -23.0 }, { 44100, 333, false, -23.0 }, { 96000, 4096, false, -23.0 },
                           { 48000, 1, false, -23.0 },   { 48000, 512, true, -26.0 },   { 44100, 64, true, -26.0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, block " << c.block << (c.mono ? ", mono" : ""));
        MeterAnalyser a;
        a.prepare (c.fs, c.block);
        const auto x = sineSegments ({ { -23, 10 } }, c.fs);
        feed (a, x, c.mono ? std::vector<float>() : x, c.fs, c.block);
        EXPECT_NEAR (get (a, MeterAnalyser::momentaryIndex), c.expected, 0.1);
        EXPECT_NEAR (get (a, MeterAnalyser::shortTermIndex), c.expected, 0.1);
        EXPECT_NEAR (get (a, MeterAnalyser::integratedIndex), c.expected, 0.1);
    }
}

// Tone bursts whose period equals the window: every short-term value from 3 s on, and every
// momentary value from 1 s on, is -23.0 within 0.1 LU.
TEST (LumetraLoudness, ShortTermAndMomentaryStayConstantOverTheirWindow)
{
    struct Case
    {
        const char* name;
        std::vector<Segment> pattern;
        int times;
        int reading;
        double from;
    };
    const Case cases[] = {
        { "short term: 1.34 s at -20, 1.66 s at -30", { { -20, 1.34 }, { -30, 1.66 } }, 5, MeterAnalyser::shortTermIndex, 3.0 },
        { "momentary: 0.18 s at -20, 0.22 s at -30", { { -20, 0.18 }, { -30, 0.22 } }, 25, MeterAnalyser::momentaryIndex, 1.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterAnalyser a;
        a.prepare (48000.0, 480);
        const auto x = sineSegments (repeat (c.pattern, c.times), 48000.0);
        int checked = 0;
        float lowest = 0.0f, highest = -200.0f;
        feed (a, x, x, 48000.0, 480, [&] (double t)
        {
            if (t < c.from)
                return;
            const float v = get (a, c.reading);
            lowest = std::min (lowest, v);
            highest = std::max (highest, v);
            ++checked;
        });
        EXPECT_GT (checked, 100);
        EXPECT_GE (lowest, -23.1f);
        EXPECT_LE (highest, -22.9f);
    }
}

// Loudness range of tone pairs and a five-step tone, within 1 LU.
TEST (LumetraLoudness, RangeOfTheStepCases)
{
    const IntegratedCase cases[] = {
        { "1: -20 then -30", { { -20, 20 }, { -30, 20 } }, 10.0 },
        { "2: -20 then -15", { { -20, 20 }, { -15, 20 } }, 5.0 },
        { "3: -40 then -20", { { -40, 20 }, { -20, 20 } }, 20.0 },
        { "4: -50/-35/-20/-35/-50", { { -50, 20 }, { -35, 20 }, { -20, 20 }, { -35, 20 }, { -50, 20 } }, 15.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MeterAnalyser a;
        a.prepare (48000.0, 512);
        const auto x = sineSegments (c.segments, 48000.0);
        feed (a, x, x, 48000.0);
        EXPECT_NEAR (get (a, MeterAnalyser::rangeIndex), c.expected, 1.0);
    }
}

// Before 400 ms nothing is integrated; the range needs two short-term values above the gates,
// so it stays 0 until 3.1 s.
TEST (LumetraLoudness, NothingBeforeTheWindowsAreFull)
{
    MeterAnalyser a;
    a.prepare (48000.0, 480);
    std::vector<float> x = sineSegments ({ { -20, 2.0 }, { -40, 1.1 }, { -20, 1.0 } }, 48000.0);
    double rangeFirstAbove = -1.0;
    feed (a, x, x, 48000.0, 480, [&] (double t)
    {
        if (t < 0.399)
        {
            EXPECT_EQ (get (a, MeterAnalyser::integratedIndex), -200.0f) << t;
            EXPECT_EQ (get (a, MeterAnalyser::momentaryIndex), -200.0f) << t;
        }
        if (t < 2.999)
        {
            EXPECT_EQ (get (a, MeterAnalyser::shortTermIndex), -200.0f) << t;
        }
        if (rangeFirstAbove < 0.0 && get (a, MeterAnalyser::rangeIndex) > 0.0f)
            rangeFirstAbove = t;
    });
    EXPECT_NEAR (get (a, MeterAnalyser::integratedIndex), -20.0 - 0.0, 2.0);
    EXPECT_GE (rangeFirstAbove, 3.099);
}

// A reset request restarts integrated loudness and range at the next block; momentary and short
// term keep their last values until their windows are full again.
TEST (LumetraLoudness, ResetRequestRestartsTheMeasurement)
{
    MeterAnalyser a;
    a.prepare (48000.0, 512);
    const auto loud = sineSegments ({ { -14, 6 } }, 48000.0);
    feed (a, loud, loud, 48000.0);
    ASSERT_NEAR (get (a, MeterAnalyser::integratedIndex), -14.0, 0.1);
    ASSERT_GT (get (a, MeterAnalyser::rangeIndex), -1.0f);

    a.resetRequest.fetch_or (MeterAnalyser::resetAll);
    EXPECT_NEAR (get (a, MeterAnalyser::integratedIndex), -14.0, 0.1); // nothing happens before a block
    const auto quiet = sineSegments ({ { -30, 0.2 } }, 48000.0);
    a.process (quiet.data(), quiet.data(), 0); // even an empty block takes the request
    EXPECT_EQ (get (a, MeterAnalyser::integratedIndex), -200.0f);
    EXPECT_EQ (get (a, MeterAnalyser::rangeIndex), 0.0f);
    EXPECT_EQ (get (a, MeterAnalyser::truePeakMaxIndex), -200.0f);
    a.process (quiet.data(), quiet.data(), 256);
    EXPECT_EQ (get (a, MeterAnalyser::integratedIndex), -200.0f);
    EXPECT_NEAR (get (a, MeterAnalyser::shortTermIndex), -14.0, 0.1);

    const auto after = sineSegments ({ { -30, 5 } }, 48000.0);
    feed (a, after, after, 48000.0);
    EXPECT_NEAR (get (a, MeterAnalyser::integratedIndex), -30.0, 0.1);
}

// The partial requests restart only their own part.
TEST (LumetraLoudness, PartialResetRequests)
{
    struct Case
    {
        int request;
        bool loudnessRestarts, truePeakRestarts;
    };
    const Case cases[] = { { MeterAnalyser::resetLoudness, true, false },
                           { MeterAnalyser::resetTruePeak, false, true },
                           { MeterAnalyser::resetLoudness | MeterAnalyser::resetTruePeak, true, true },
                           { MeterAnalyser::resetAll, true, true } };
    const auto loud = sineSegments ({ { -14, 2 } }, 48000.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        MeterAnalyser a;
        a.prepare (48000.0, 512);
        feed (a, loud, loud, 48000.0);
        a.resetRequest.fetch_or (c.request);
        a.process (loud.data(), loud.data(), 0);
        EXPECT_EQ (get (a, MeterAnalyser::integratedIndex) == -200.0f, c.loudnessRestarts);
        EXPECT_EQ (get (a, MeterAnalyser::truePeakMaxIndex) == -200.0f, c.truePeakRestarts);
        EXPECT_EQ (a.resetRequest.load(), 0);
    }
}

// The histogram's gates in isolation: values below -70 never count, the relative gate drops
// what lies 10 LU under the mean, and the range needs two values.
TEST (LumetraLoudnessHistogram, GatesAndPercentiles)
{
    meters::LoudnessHistogram h;
    EXPECT_EQ (h.integrated (-10.0), -200.0);
    EXPECT_EQ (h.range(), 0.0);

    h.add (-75.0);
    h.add (-70.5);
    EXPECT_EQ (h.total(), 0u);

    h.add (-20.0);
    EXPECT_NEAR (h.integrated (-10.0), -19.95, 1.0e-9); // the centre of its bin
    EXPECT_EQ (h.range(), 0.0);

    for (int i = 0; i < 9; ++i)
        h.add (-20.0);
    h.add (-45.0); // more than 10 LU under: gated out of the integrated value
    EXPECT_NEAR (h.integrated (-10.0), -19.95, 1.0e-9);
    h.add (100.0); // above the top bin: counted in the top bin
    EXPECT_EQ (h.count (999), 1u);

    meters::LoudnessHistogram spread;
    for (int i = 0; i < 100; ++i)
        spread.add (-30.0 + 0.1 * i); // -30 .. -20.1, evenly
    EXPECT_NEAR (spread.range(), 8.5, 0.15); // 95th minus 10th percentile of ten LU
}
} // namespace qv::meters
