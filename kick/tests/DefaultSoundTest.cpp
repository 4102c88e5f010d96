// The first program's kick on note 36, measured from the rendered output and compared with what
// the voice's formulas give for the program's own parameter values.

#include "KickTestSupport.h"

#include <cmath>

namespace qv::kick
{
using namespace kicktest;

namespace
{
// The Tight model: drop-time scale 1, curve power 1, no attack offset, shape 0.6 with an
// octave at 0.07.
struct Expect
{
    double tune, drop, dropTime, decay, flat, drive, volumeDb, round;

    double pitch (double ms) const
    {
        const double dropEnv = std::exp (-ms / std::max (1.0 * dropTime, 0.5));
        const double sag = 1.0 - std::exp (-ms / std::max (0.5 * decay, 20.0));
        return tune * std::pow (2.0, (dropEnv * drop - sag * 9.0 * flat) / 12.0);
    }

    double body (double ms) const { return std::exp (-6.9 * ms / std::max (decay, 10.0)); }

    /** The output's peak at a time: the shaped body, the drive stage, the volume. */
    double level (double ms) const
    {
        const double shape = 0.6, h2 = 0.07;
        double oscPeak = 0.0;
        for (int i = 0; i < 4096; ++i)
        {
            const double ph = i / 4096.0;
            oscPeak = std::max (oscPeak, std::tanh (shape * (std::sin (2 * M_PI * ph) + h2 * std::sin (4 * M_PI * ph))) / std::tanh (shape));
        }
        const double k = 4.0 * drive + 1.0;
        return std::tanh (k * body (ms) * oscPeak) / std::tanh (k) * std::pow (10.0, volumeDb / 20.0);
    }

    /** The note's last sounding sample: the first whose body envelope is below 1e-4. */
    int lastSample (double sr) const
    {
        for (int k = 0;; ++k)
            if (body (k * 1000.0 / sr) < 1.0e-4)
                return k;
    }
};

Expect fromProcessor (const Kick& kick)
{
    return { kick.get ("tune"), kick.get ("drop"), kick.get ("droptime"), kick.get ("decay"),
             kick.get ("flat"), kick.get ("drive"), kick.get ("volume"), kick.get ("round") };
}
} // namespace

TEST (DefaultSound, PitchFallsAsTheFormulasSayAndTheKickLastsAboutTwoHundredMs)
{
    Kick kick;
    kick.settle();
    const auto e = fromProcessor (kick);
    ASSERT_EQ ((int) kick.get ("model"), 0);

    const auto out = kick.render (24000, { noteOn (0, 36, 127) });
    const int L = kick.latency();
    ASSERT_EQ (L, 240);

    // The note starts after the look-ahead: nothing before it, and the attack window opens from
    // zero, so the note's first sample is silent too.
    EXPECT_EQ (qtest::peak (out, 0, L + 1), 0.0);
    EXPECT_NE (out[(size_t) L + 1], 0.0f);

    // The program's figures give 94 Hz at the onset, about 56 Hz at 25 ms and about 38 Hz at 150 ms.
    EXPECT_NEAR (e.pitch (0), 94.0, 0.5);
    EXPECT_NEAR (e.pitch (25), 56.0, 1.0);
    EXPECT_NEAR (e.pitch (150), 38.0, 1.0);

    // Every cycle's measured frequency equals the formula's mean over that cycle. The phase
    // starts at 0 one sample before the note's first sample, so the first cycle runs from there
    // to the first rising crossing; the last crossing, where the voice stops, is left out.
    const int last = lastAbove (out, 0.0);
    auto all = cycles (out, rate, L, last);
    ASSERT_GE (all.size(), 6u);
    const double firstCrossing = all.front().startSample;
    all.insert (all.begin(), { 0.5 * (L - 1 + firstCrossing), L - 1.0, firstCrossing, rate / (firstCrossing - (L - 1)) });
    for (const auto& c : all)
    {
        const double t0 = (c.startSample - (L - 1)) * 1000.0 / rate, t1 = (c.endSample - (L - 1)) * 1000.0 / rate;
        double sum = 0.0;
        const int steps = 200;
        for (int i = 0; i < steps; ++i)
            sum += e.pitch (t0 + (t1 - t0) * (i + 0.5) / steps);
        EXPECT_NEAR (c.hz, sum / steps, 0.01 * sum / steps) << "cycle at " << t0 << " ms";
    }

    // The first cycle, falling from 94 Hz, averages about 80 Hz; the cycles holding 25 ms and
    // 150 ms read the fall.
    EXPECT_GT (all.front().hz, 75.0);
    EXPECT_LT (all.front().hz, 94.0);
    const auto* at25 = cycleAt (all, L + 0.025 * rate);
    const auto* at150 = cycleAt (all, L + 0.150 * rate);
    ASSERT_NE (at25, nullptr);
    ASSERT_NE (at150, nullptr);
    EXPECT_NEAR (at25->hz, e.pitch ((at25->middle - L) * 1000.0 / rate), 1.5);
    EXPECT_NEAR (at150->hz, e.pitch ((at150->middle - L) * 1000.0 / rate), 1.0);

    // The envelope: the peak of the cycle around each time follows the decay.
    for (double ms : { 25.0, 50.0, 100.0, 150.0 })
    {
        const auto* c = cycleAt (all, L + ms * 0.001 * rate);
        ASSERT_NE (c, nullptr);
        int at = (int) c->startSample;
        for (int i = at; i <= (int) c->endSample; ++i)
            if (std::abs (out[(size_t) i]) > std::abs (out[(size_t) at]))
                at = i;
        const double measured = std::abs (out[(size_t) at]);
        const double expected = e.level ((at - L) * 1000.0 / rate);
        EXPECT_NEAR (20 * std::log10 (measured), 20 * std::log10 (expected), 0.6) << ms << " ms";
    }

    // It ends when its body falls below -80 dB, a little under 200 ms after it starts, and the
    // output is exact silence from then on.
    const int expectedLast = L + e.lastSample (rate);
    EXPECT_NEAR (last, expectedLast, 2);
    EXPECT_NEAR ((last - L) * 1000.0 / rate, 196.0, 5.0);
    EXPECT_EQ (qtest::peak (out, last + 1), 0.0);
}

TEST (DefaultSound, KickModePlaysTheSameKickOnEveryKey)
{
    std::vector<std::vector<float>> renders;
    for (int note : { 36, 60, 24 })
    {
        Kick kick;
        kick.settle();
        renders.push_back (kick.render (12000, { noteOn (100, note, 100) }));
    }
    ASSERT_GT (qtest::peak (renders[0]), 0.1);
    EXPECT_EQ (renders[0], renders[1]);
    EXPECT_EQ (renders[0], renders[2]);
}

TEST (DefaultSound, BothChannelsCarryTheSameSignal)
{
    Kick kick;
    kick.settle();
    const auto out = kick.render (6000, { noteOn (0, 36) });
    ASSERT_GT (qtest::peak (out), 0.1);
    EXPECT_EQ (out, kick.right);
}
} // namespace qv::kick
