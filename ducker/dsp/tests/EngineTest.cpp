// The ducking engine on rendered audio: what passes untouched, how deep and how fast it ducks,
// lows only against the whole bass, the release, the trigger against the kick's recent peak, the
// bass delay, the trim's glide, the reported geometry and the published meters.

#include "ducker/dsp/tests/EngineTestSupport.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::ducker
{
namespace
{
constexpr double rate = 48000.0;
constexpr int latency = 1120;

struct Prepared
{
    explicit Prepared (EngineParams params = {}, double sampleRate = rate) : p (params) { e.prepare (sampleRate, p); }
    DuckEngine e;
    EngineParams p;
};
} // namespace

TEST (DuckEngine, LatencyAndLookaheadFollowTheRate)
{
    struct Case
    {
        double rate;
        int latency, lookahead;
    };
    for (const auto& c : { Case { 48000.0, 1120, 96 }, Case { 44100.0, 980, 88 }, Case { 96000.0, 2240, 192 },
                           Case { 8000.0, 140, 16 }, Case { 6000.0, 140, 12 } })
    {
        DuckEngine e;
        e.prepare (c.rate, {});
        EXPECT_EQ (e.latency(), c.latency) << c.rate;
        EXPECT_EQ (e.lookahead(), c.lookahead) << c.rate;
    }
}

TEST (DuckEngine, WithoutAKickOrWithoutDepthTheBassIsOnlyDelayedBitForBit)
{
    const auto bass = qtest::noise (24000, 0.7, 3);
    const auto kick = test::kickTrack (24000, rate, 6000);
    struct Case
    {
        const char* what;
        bool lowsOnly;
        float depth;
        bool withKick;
    };
    for (const auto& c : { Case { "silent side chain, lows only", true, 12.0f, false },
                           Case { "silent side chain, whole bass", false, 12.0f, false },
                           Case { "depth 0, lows only", true, 0.0f, true },
                           Case { "depth 0, whole bass", false, 0.0f, true } })
    {
        EngineParams params;
        params.lowsOnly = c.lowsOnly;
        params.depthDb = c.depth;
        Prepared s (params);
        const auto silentKick = std::vector<float> (bass.size(), 0.0f);
        const auto out = test::render (s.e, bass, c.withKick ? kick : silentKick, s.p, 173);
        int mismatches = 0;
        for (size_t i = 0; i < bass.size(); ++i)
        {
            const float expected = i < (size_t) latency ? 0.0f : bass[i - latency];
            mismatches += out.left[i] == expected && out.right[i] == expected ? 0 : 1;
        }
        EXPECT_EQ (mismatches, 0) << c.what;
    }
}

TEST (DuckEngine, ASteadyKickDucksTheWholeBassByExactlyTheDepth)
{
    for (float depth : { 3.0f, 8.0f, 24.0f })
    {
        EngineParams params;
        params.lowsOnly = false;
        params.depthDb = depth;
        Prepared s (params);
        const int n = 24000, onset = 9600;
        const auto bass = qtest::sine (700.0, rate, n, 0.5);
        auto kick = qtest::sine (50.0, rate, n, 0.6);
        std::fill (kick.begin(), kick.begin() + onset, 0.0f);
        const auto out = test::render (s.e, bass, kick, s.p);

        // Before the kick: unity. From about 5 ms after it reaches the bass: the full depth.
        EXPECT_NEAR (test::gainDbAt (out.left, bass, onset + latency - 200, latency), 0.0, 1.0e-4);
        int worstAt = -1;
        double worst = 0.0;
        for (int i = onset + latency + 480; i < n; ++i)
        {
            if (std::abs (bass[(size_t) (i - latency)]) < 0.2f)
                continue;
            const double err = std::abs (test::gainDbAt (out.left, bass, i, latency) + depth);
            if (err > worst)
            {
                worst = err;
                worstAt = i;
            }
        }
        EXPECT_LT (worst, 0.01) << depth << " dB, worst at " << worstAt;
        EXPECT_NEAR (s.e.duckMeter.load(), -depth, 0.01);
        EXPECT_NEAR (s.e.deepestDip.load(), -depth, 0.01);
    }
}

TEST (DuckEngine, TheDipRunsTwoMillisecondsAheadOfTheBass)
{
    EngineParams params;
    params.lowsOnly = false;
    Prepared s (params);
    const int n = 20000, onset = 6000;
    const std::vector<float> bass ((size_t) n, 0.5f);
    std::vector<float> kick ((size_t) n, 0.0f);
    std::fill (kick.begin() + onset, kick.end(), 0.6f); // a step: the kick's low band at once
    const auto out = test::render (s.e, bass, kick, s.p);

    // The first sample that is ducked at all, against the output time of the kick's onset: the
    // 2 ms lookahead less the moment the kick's low-pass takes to rise from nothing.
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (i >= latency && out.left[(size_t) i] < 0.5f * 0.9999f)
            first = i;
    ASSERT_GT (first, 0);
    EXPECT_GE (first, onset + latency - 96);
    EXPECT_LE (first, onset + latency - 48);
}

TEST (DuckEngine, LowsOnlyDucksBelowTheSplitAndLeavesTheHighsAlone)
{
    const int n = 36000, onset = 4800;
    auto kick = qtest::sine (50.0, rate, n, 0.6);
    std::fill (kick.begin(), kick.begin() + onset, 0.0f);

    const auto levelChangeDb = [&] (double hz)
    {
        EngineParams params;
        params.depthDb = 10.0f;
        Prepared s (params);
        const auto bass = qtest::sine (hz, rate, n, 0.4);
        const auto out = test::render (s.e, bass, kick, s.p);
        // Whole periods of both tones in each window.
        const double before = qtest::toneAmplitude (out.left, hz, rate, onset - 2400, onset);
        const double after = qtest::toneAmplitude (out.left, hz, rate, onset + latency + 9600, onset + latency + 9600 + 19200);
        return 20.0 * std::log10 (after / before);
    };
    EXPECT_NEAR (levelChangeDb (40.0), -10.0, 0.1);
    EXPECT_LT (std::abs (levelChangeDb (1000.0)), 0.1);
}

TEST (DuckEngine, AfterTheLastPeakTheDuckHoldsThenReleasesOverTheLength)
{
    for (float length : { 80.0f, 150.0f, 300.0f })
    {
        EngineParams params;
        params.lowsOnly = false;
        params.depthDb = 12.0f;
        params.lengthMs = length;
        Prepared s (params);
        const int n = 48000, onset = 4800, end = 14400;
        const std::vector<float> bass ((size_t) n, 0.5f);
        std::vector<float> kick ((size_t) n, 0.0f);
        std::fill (kick.begin() + onset, kick.begin() + end, 0.6f);
        const auto out = test::render (s.e, bass, kick, s.p);

        // The kick's low band falls from the step's end within a few ms; the envelope holds for
        // the 16 ms window, then falls by e^-3 over length - 16 ms. Duck level at input time t is
        // heard at output time t + latency - lookahead.
        const auto heard = [&] (double msAfterEnd) { return (int) (end + msAfterEnd * 48.0) + latency - 96; };
        const auto gainDb = [&] (int i) { return 20.0 * std::log10 (out.left[(size_t) i] / 0.5); };
        const double fall = length - 16.0;
        const double stillFull = 16.0 + fall * std::log (1.0 / 0.6) / 3.0 - 3.0;   // envelope at 0.6 of the peak
        const double halfway = 16.0 + fall * std::log (1.0 / 0.275) / 3.0;        // amount 0.5
        EXPECT_NEAR (gainDb (heard (stillFull)), -12.0, 0.3) << length;
        EXPECT_NEAR (gainDb (heard (halfway + 2.0)), -6.0, 1.5) << length;
        EXPECT_GT (gainDb (heard (length + 10.0)), -0.05) << length;
    }
}

TEST (DuckEngine, AKickDucksByItsLevelAgainstTheRecentPeak)
{
    struct Case
    {
        float ratio;
        double minDip, maxDip; // dB below unity at the quiet hit
    };
    for (const auto& c : { Case { 0.05f, 0.0, 0.05 }, Case { 0.5f, 9.9, 10.05 }, Case { 0.8f, 9.95, 10.05 } })
    {
        EngineParams params;
        params.lowsOnly = false;
        params.depthDb = 10.0f;
        Prepared s (params);
        const int n = 48000;
        const std::vector<float> bass ((size_t) n, 0.5f);
        // Two loud hits set the reference; a quieter one 400 ms later is judged against it.
        auto kick = test::kickTrack (n, rate, 9600, 0.8f, 55.0, 200.0);
        std::fill (kick.begin() + 19200, kick.end(), 0.0f);
        const auto quiet = test::kickTrack (n, rate, n, 0.8f * c.ratio, 55.0, 200.0, 38400);
        for (int i = 38400; i < n; ++i)
            kick[(size_t) i] = quiet[(size_t) i];
        const auto out = test::render (s.e, bass, kick, s.p);

        double deepest = 0.0;
        for (int i = 38400 + latency; i < n; ++i)
            deepest = std::min (deepest, 20.0 * std::log10 (out.left[(size_t) i] / 0.5));
        EXPECT_GE (-deepest, c.minDip) << c.ratio;
        EXPECT_LE (-deepest, c.maxDip) << c.ratio;
    }
}

TEST (DuckEngine, BassDelayAddsItsSamplesAndGlidesWhenMoved)
{
    EngineParams params;
    params.delayMs = 4.0f;
    Prepared s (params);
    const auto out = test::render (s.e, qtest::impulse (6000, 1000, 0.5f), {}, s.p);
    const auto loudest = std::max_element (out.left.begin(), out.left.end());
    EXPECT_EQ ((int) (loudest - out.left.begin()), 1000 + latency + 192);
    EXPECT_FLOAT_EQ (*loudest, 0.5f) << "a whole number of samples needs no interpolation";

    // Moving it glides over 50 ms: halfway through, the delay is halfway.
    EngineParams moving;
    Prepared m (moving);
    const int n = 24000, changeAt = 4800;
    // A straight line in: any interpolation of it is exact, so the output tells the delay
    // applied at each moment.
    std::vector<float> in ((size_t) n);
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = 1.0e-4f * (float) i;
    const auto glide = test::render (m.e, in, {}, m.p, 48, 2, [&] (int pos, EngineParams& p) {
        if (pos == changeAt)
            p.delayMs = 10.0f;
    });
    const auto delayAt = [&] (int inputTime) { return inputTime - glide.left[(size_t) (inputTime + latency)] / 1.0e-4f; };
    EXPECT_NEAR (delayAt (changeAt - 100), 0.0, 0.01) << "before the move";
    EXPECT_NEAR (delayAt (changeAt + 599), 120.0, 0.05) << "a quarter of the way";
    EXPECT_NEAR (delayAt (changeAt + 1199), 240.0, 0.05) << "halfway through the 50 ms";
    EXPECT_NEAR (delayAt (changeAt + 2399), 480.0, 0.05) << "there after 50 ms";
    EXPECT_NEAR (delayAt (changeAt + 6000), 480.0, 0.05) << "and stays";
}

TEST (DuckEngine, TrimGlidesOverThirtyMilliseconds)
{
    EngineParams params;
    Prepared s (params);
    const int n = 12000, changeAt = 4800;
    const std::vector<float> bass ((size_t) n, 0.25f);
    const auto out = test::render (s.e, bass, {}, s.p, 64, 2, [&] (int pos, EngineParams& p) {
        if (pos == changeAt)
            p.trimDb = 6.0f;
    });
    const float target = 0.25f * std::pow (10.0f, 0.3f);
    EXPECT_FLOAT_EQ (out.left[(size_t) (changeAt + latency)], 0.25f + (target - 0.25f) / 1440.0f);
    EXPECT_NEAR (out.left[(size_t) (changeAt + latency + 719)], 0.25f + 0.5f * (target - 0.25f), 1.0e-5);
    EXPECT_NEAR (out.left[(size_t) (changeAt + latency + 1439)], target, 1.0e-6);
    EXPECT_FLOAT_EQ (out.left[(size_t) (changeAt + latency + 1500)], target);
    EXPECT_EQ (out.left[(size_t) (changeAt + latency + 1500)], out.left[(size_t) (changeAt + latency + 3000)]) << "and stays";
}

TEST (DuckEngine, SilenceInGivesExactZerosOut)
{
    Prepared s;
    const auto out = test::render (s.e, qtest::silence (96000), qtest::silence (96000), s.p);
    EXPECT_EQ (qtest::peak (out.left), 0.0);
    EXPECT_EQ (qtest::peak (out.right), 0.0);
    EXPECT_TRUE (s.e.atRest (s.p));
}

TEST (DuckEngine, ABurstOfNaNOrInfinityLeavesNothingBehind)
{
    EngineParams params;
    params.lowsOnly = false;
    Prepared s (params);
    const int n = 48000, badFrom = 4800, badTo = 5300;
    auto bass = qtest::sine (700.0, rate, n, 0.5);
    auto kick = qtest::sine (50.0, rate, n, 0.6);
    std::fill (kick.begin(), kick.begin() + 24000, 0.0f);
    for (int i = badFrom; i < badTo; ++i)
    {
        bass[(size_t) i] = i % 2 == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        kick[(size_t) i] = -std::numeric_limits<float>::infinity();
    }
    const auto out = test::render (s.e, bass, kick, s.p);
    EXPECT_TRUE (qtest::allFinite (out.left.data(), n));
    // The kick that comes later still ducks by the depth, and the measurements stay numbers.
    EXPECT_NEAR (test::gainDbAt (out.left, bass, n - 100, latency), -8.0, 0.01);
    EXPECT_TRUE (std::isfinite (s.e.measuredGap.load()));
    EXPECT_TRUE (std::isfinite (s.e.measuredDip.load()));
    EXPECT_TRUE (std::isfinite (s.e.bassHzEstimate.load()));
}

TEST (DuckEngine, MeasuresTheKickPitchAndPublishesTheHistory)
{
    Prepared s;
    const int n = 48000;
    const auto out = test::render (s.e, qtest::sine (45.0, rate, n, 0.3), qtest::sine (50.0, rate, n, 0.5), s.p);
    EXPECT_NEAR (s.e.kickHzEstimate.load(), 50.0f, 0.5f);
    EXPECT_NEAR (s.e.bassHzEstimate.load(), 45.0f, 0.5f);
    EXPECT_TRUE (s.e.kickSeen.load());
    EXPECT_TRUE (s.e.bassSeen.load());

    // Without a transport the 480 cells cycle through 2 s: 1 s in, the cell written last is the 240th.
    EXPECT_EQ (s.e.lastCell.load(), 240);
    EXPECT_FALSE (s.e.barMode.load());
    EXPECT_GT (s.e.barCells[100].kick.load(), 0.3f);
    EXPECT_LT (s.e.barCells[100].gainDb.load(), -7.9f);
}

TEST (DuckEngine, WithTheTransportPlayingTheCellsSpanOneBar)
{
    Prepared s;
    Transport t;
    t.musical = true;
    t.bpm = 120.0;
    t.beatsPerBar = 4.0;
    t.ppq = 0.0;
    // 120 bpm in 4/4: a bar is 2 s; after 1.5 s plus the latency the output is 3/4 through it.
    const int n = 72000 + latency;
    test::render (s.e, qtest::sine (45.0, rate, n, 0.3), {}, s.p, 512, 2, {}, t);
    EXPECT_TRUE (s.e.barMode.load());
    EXPECT_NEAR (s.e.lastCell.load(), 360, 1);
}

TEST (DuckEngine, TheHistoryCellsDoNotDependOnHowTheBlocksAreCut)
{
    // The cell each sample belongs to is found where it may change rather than sample by sample;
    // blocks of one sample, of a few cells, and longer than a whole bar (which come round to the
    // cell they started in) must fill every cell alike, with the transport playing or not.
    const int n = 3 * 48000;
    const auto bass = qtest::sine (45.0, rate, n, 0.3);
    const auto kick = test::kickTrack (n, rate, 5000);
    for (const bool musical : { false, true })
    {
        SCOPED_TRACE (musical ? "transport playing" : "no transport");
        Transport t;
        t.musical = musical;
        // A beat of 8192 samples and one beat to the bar: the play head's position moves on by
        // whole binary fractions, so every way of cutting the blocks puts each sample in the
        // same place in the bar.
        t.bpm = 48000.0 * 60.0 / 8192.0;
        t.beatsPerBar = 1.0;
        const auto cellsFor = [&] (int block)
        {
            Prepared s;
            test::render (s.e, bass, kick, s.p, block, 2, {}, t);
            std::vector<float> cells;
            for (const auto& cell : s.e.barCells)
                for (const auto* v : { &cell.kick, &cell.bassIn, &cell.bassOut, &cell.gainDb })
                    cells.push_back (v->load());
            cells.push_back ((float) s.e.lastCell.load());
            return cells;
        };
        const auto want = cellsFor (1);
        ASSERT_GT (*std::max_element (want.begin(), want.end() - 1), 0.1f) << "the cells must have been filled";
        for (const int block : { 7, 512, 9000 }) // the last longer than a bar
            EXPECT_LE (qtest::maxDifference (cellsFor (block), want), 1.0e-6) << "blocks of " << block;
    }
}
} // namespace qv::ducker
