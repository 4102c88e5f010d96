// The bass synthesizer's effect units on rendered audio: the transient shaper's boost and cut on
// a plucked note and a drum hit, the distortion's bounds, harmonics and clean fade, the chorus's swept delays,
// the tails of chorus, echo and reverb running out, the echo's duck, and the equaliser's gains.

#include "bass/dsp/Chain.h"
#include "bass/dsp/Distortion.h"
#include "bass/dsp/Eq.h"
#include "bass/dsp/TransientShaper.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace qv::bass
{
namespace
{
constexpr double sr = 48000.0;
constexpr double pi = 3.141592653589793;

// A plucked 110 Hz note: a sharp start and an exponential decay of 150 ms.
std::vector<float> pluck (double seconds, double startAt = 0.05)
{
    std::vector<float> x ((size_t) (seconds * sr), 0.0f);
    for (size_t i = (size_t) (startAt * sr); i < x.size(); ++i)
    {
        const double t = (double) i / sr - startAt;
        x[i] = (float) (0.8 * std::exp (-t / 0.15) * std::sin (2.0 * pi * 110.0 * t));
    }
    return x;
}

// A drum hit: a sine body whose pitch falls from 180 to 50 Hz, decaying over 120 ms.
std::vector<float> drumHit (double seconds, double startAt = 0.05)
{
    std::vector<float> x ((size_t) (seconds * sr), 0.0f);
    double phase = 0.0;
    for (size_t i = (size_t) (startAt * sr); i < x.size(); ++i)
    {
        const double t = (double) i / sr - startAt;
        phase += 2.0 * pi * (50.0 + 130.0 * std::exp (-t / 0.03)) / sr;
        x[i] = (float) (0.9 * std::exp (-t / 0.12) * std::sin (phase));
    }
    return x;
}

std::vector<float> sine (double hz, double amplitude, double seconds)
{
    std::vector<float> x ((size_t) (seconds * sr));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (amplitude * std::sin (2.0 * pi * hz * (double) i / sr));
    return x;
}

double db (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1e-12)); }

void shapeInBlocks (TransientShaper& t, float attack, float sustain, std::vector<float>& x, int block = 256)
{
    for (int i = 0; i < (int) x.size(); i += block)
        t.process (attack, sustain, x.data() + i, std::min (block, (int) x.size() - i));
}

void distortInBlocks (Distortion& d, float drive, int style, float mix, float on, std::vector<float>& x,
                      float low = 150.0f, float high = 5000.0f, int block = 256)
{
    for (int i = 0; i < (int) x.size(); i += block)
        d.process (drive, style, low, high, mix, on, x.data() + i, std::min (block, (int) x.size() - i));
}
} // namespace

//==============================================================================
TEST (TransientShaper, PunchBoostsTheStartAndTailShapesTheDecay)
{
    struct Case
    {
        float attack, sustain;
        double onsetLo, onsetHi; // dB change of the first 5 ms of the note
        double decayLo, decayHi; // dB change 250..400 ms into the note
    };
    const Case cases[] = {
        { 1.0f, 0.0f, 3.0, 12.5, -1.0, 1.0 },    // punch: a boost of the start only
        { -1.0f, 0.0f, -12.5, -3.0, -1.0, 1.0 }, // negative punch softens the start
        { 0.0f, -1.0f, -1.5, 0.5, -12.5, -3.0 }, // negative tail pulls the decay down
        { 0.0f, 1.0f, -0.5, 1.5, 3.0, 12.5 },    // tail lifts the decay
    };
    const int onsetFrom = (int) (0.05 * sr), onsetTo = onsetFrom + (int) (0.005 * sr);
    const int decayFrom = (int) (0.30 * sr), decayTo = (int) (0.45 * sr);
    const std::pair<const char*, std::vector<float>> signals[] = { { "pluck", pluck (0.6) }, { "drum hit", drumHit (0.6) } };
    for (const auto& [name, dry] : signals)
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << name << ": attack " << c.attack << " sustain " << c.sustain);
        TransientShaper t;
        t.prepare (sr);
        auto x = dry;
        shapeInBlocks (t, c.attack, c.sustain, x);
        const double onset = db (qtest::peak (x, onsetFrom, onsetTo) / qtest::peak (dry, onsetFrom, onsetTo));
        const double decay = db (qtest::rms (x, decayFrom, decayTo) / qtest::rms (dry, decayFrom, decayTo));
        EXPECT_GE (onset, c.onsetLo);
        EXPECT_LE (onset, c.onsetHi);
        EXPECT_GE (decay, c.decayLo);
        EXPECT_LE (decay, c.decayHi);
        EXPECT_TRUE (qtest::allFinite (x.data(), (int) x.size()));
    }
}

TEST (TransientShaper, BothAmountsAtZeroLeaveTheSignalUntouched)
{
    TransientShaper t;
    t.prepare (sr);
    auto x = pluck (0.6);
    shapeInBlocks (t, 1.0f, -1.0f, x); // shaped first, so the gain has to settle back
    std::vector<float> silence ((size_t) sr, 0.0f);
    shapeInBlocks (t, 0.0f, 0.0f, silence);
    const auto dry = pluck (0.6);
    auto y = dry;
    shapeInBlocks (t, 0.0f, 0.0f, y);
    EXPECT_EQ (y, dry);
}

// The idle shaper keeps its peak hold in step however the host cuts the blocks: switched on after
// a stretch of idle blocks of any size, it shapes exactly as one fed a sample at a time.
TEST (TransientShaper, IdleBlocksOfAnySizeKeepTheSamePeakHold)
{
    std::vector<float> reference;
    for (const int block : { 1, 37, 48, 128, 1000 })
    {
        SCOPED_TRACE (block);
        TransientShaper t;
        t.prepare (sr);
        auto idle = pluck (0.35);
        shapeInBlocks (t, 0.0f, 0.0f, idle, block);
        auto shaped = pluck (0.6);
        shapeInBlocks (t, 1.0f, -0.5f, shaped);
        if (reference.empty())
            reference = shaped;
        else
            EXPECT_EQ (shaped, reference);
    }
    EXPECT_NE (reference, pluck (0.6)) << "the shaper did shape";
}

//==============================================================================
TEST (Distortion, EveryStyleMapsSilenceToSilenceAndStaysBounded)
{
    for (int style = 0; style < 4; ++style)
    {
        SCOPED_TRACE (style);
        EXPECT_NEAR (Distortion::shape (style, 0.0f), 0.0f, 1e-6f);
        for (float s = -200.0f; s <= 200.0f; s += 0.37f)
            EXPECT_LE (std::abs (Distortion::shape (style, s)), 1.3f) << s;

        // Full drive and mix on a full-scale saw with noise: finite and within a few times the input.
        Distortion d;
        d.prepare (sr, 256);
        juce::Random random (7);
        std::vector<float> x ((size_t) sr);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (2.0 * std::fmod (55.0 * (double) i / sr, 1.0) - 1.0) * 0.7f + (random.nextFloat() - 0.5f) * 0.6f;
        distortInBlocks (d, 1.0f, style, 1.0f, 1.0f, x);
        EXPECT_TRUE (qtest::allFinite (x.data(), (int) x.size()));
        EXPECT_LT (qtest::peak (x), 4.0);
        EXPECT_GT (qtest::rms (x, (int) (0.5 * sr)), 0.1); // it still plays
    }
}

TEST (Distortion, DriveAddsHarmonicsAboveTheCrossoverAndTheLowStaysClean)
{
    for (int style = 0; style < 4; ++style)
    {
        SCOPED_TRACE (style);
        // A 50 Hz tone below the 300 Hz crossover and a 600 Hz tone above it.
        std::vector<float> x ((size_t) sr);
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double t = (double) i / sr;
            x[i] = (float) (0.3 * std::sin (2.0 * pi * 50.0 * t) + 0.3 * std::sin (2.0 * pi * 600.0 * t));
        }
        const auto dry = x;
        Distortion d;
        d.prepare (sr, 256);
        distortInBlocks (d, 1.0f, style, 1.0f, 1.0f, x, 300.0f, 12000.0f);
        const int from = (int) (0.5 * sr);
        // New harmonics of the upper tone: the odd ones every style makes, the even ones of the
        // asymmetric curves.
        const double harmonics = qtest::toneAmplitude (x, 1800.0, sr, from) + qtest::toneAmplitude (x, 1200.0, sr, from);
        EXPECT_GT (harmonics, 0.01);
        EXPECT_LT (qtest::toneAmplitude (dry, 1800.0, sr, from), 1e-4);
        // The low tone passes (the crossover is an all-pass sum below its corner).
        EXPECT_NEAR (qtest::toneAmplitude (x, 50.0, sr, from), 0.3, 0.03);
    }
}

TEST (Distortion, AMixBarelyOnIsTheCleanCrossoverSumAndTheFadeOutEndsUntouched)
{
    Distortion d;
    d.prepare (sr, 256);
    auto x = sine (440.0, 0.5, 0.5);
    distortInBlocks (d, 1.0f, Distortion::fuzz, 0.0011f, 1.0f, x);
    EXPECT_NEAR (d.fade(), 1.0f, 1e-3f);
    // Only the level of the all-pass sum, not the waveform, equals the input.
    EXPECT_NEAR (qtest::toneAmplitude (x, 440.0, sr, (int) (0.25 * sr)), 0.5, 0.01);

    // Switched off, the fade runs out in about 20 ms and the input comes back untouched.
    auto y = sine (440.0, 0.5, 0.3);
    distortInBlocks (d, 1.0f, Distortion::fuzz, 0.7f, 0.0f, y);
    EXPECT_LT (d.fade(), 1e-3f);
    d.settleOff();
    auto z = sine (440.0, 0.5, 0.05);
    const auto clean = z;
    distortInBlocks (d, 1.0f, Distortion::fuzz, 0.7f, 0.0f, z);
    EXPECT_EQ (z, clean);
}

//==============================================================================
namespace
{
enum class Effect
{
    chorus,
    echo,
    reverb
};

TimeFxParams only (Effect e)
{
    TimeFxParams p;
    p.chorusMix = e == Effect::chorus ? 1.0f : 0.0f;
    p.echoMix = e == Effect::echo ? 1.0f : 0.0f;
    p.reverbMix = e == Effect::reverb ? 1.0f : 0.0f;
    p.chorusLow = p.echoLow = p.reverbLow = 20.0f;
    p.chorusHigh = p.echoHigh = p.reverbHigh = 20000.0f;
    p.echoFeedback = 0.6f;
    p.reverbSize = 1.0f;
    p.reverbDamping = 0.2f;
    return p;
}

// Renders dry through the time effects in blocks and returns the wet pair.
struct Wet
{
    std::vector<float> left, right;
};
Wet runTimeFx (TimeFx& fx, const TimeFxParams& p, const std::vector<float>& dry, int block = 256)
{
    Wet w { std::vector<float> (dry.size(), 0.0f), std::vector<float> (dry.size(), 0.0f) };
    for (int i = 0; i < (int) dry.size(); i += block)
        fx.process (p, dry.data() + i, w.left.data() + i, w.right.data() + i, std::min (block, (int) dry.size() - i));
    return w;
}
} // namespace

TEST (TimeFx, EveryTailRunsOutToSilence)
{
    for (auto e : { Effect::chorus, Effect::echo, Effect::reverb })
    {
        SCOPED_TRACE ((int) e);
        const juce::ScopedNoDenormals noDenormals;
        TimeFx fx;
        fx.prepare (sr, 256);
        std::vector<float> dry ((size_t) (24.0 * sr), 0.0f);
        for (size_t i = 0; i < (size_t) (0.2 * sr); ++i)
            dry[i] = (float) (0.5 * std::sin (2.0 * pi * 330.0 * (double) i / sr));
        const auto w = runTimeFx (fx, only (e), dry);
        EXPECT_TRUE (qtest::allFinite (w.left.data(), (int) w.left.size()));
        EXPECT_GT (qtest::peak (w.left, 0, (int) (1.0 * sr)), 0.02); // the effect really sounded
        // The tail falls window by window and ends below -180 dB (no level it circles at).
        double previous = 1e9;
        for (double t = 1.0; t < 23.0; t += 2.0)
        {
            const double level = std::max (qtest::rms (w.left, (int) (t * sr), (int) ((t + 2.0) * sr)),
                                           qtest::rms (w.right, (int) (t * sr), (int) ((t + 2.0) * sr)));
            EXPECT_LE (level, previous + 1e-12) << t;
            previous = level;
        }
        const int last = (int) (23.0 * sr); // the largest room decays longest
        EXPECT_LT (std::max (qtest::peak (w.left, last), qtest::peak (w.right, last)), 1e-9);
    }
}

TEST (TimeFx, AnEffectSwitchedBackOnStartsFromASilentLine)
{
    for (auto e : { Effect::chorus, Effect::echo, Effect::reverb })
    {
        SCOPED_TRACE ((int) e);
        TimeFx fx;
        fx.prepare (sr, 256);
        runTimeFx (fx, only (e), sine (220.0, 0.5, 0.5)); // fills the line
        runTimeFx (fx, TimeFxParams { 0, 0.6f, 0.5f, 20, 20000, 0, 0.375f, 0.6f, 20, 20000, 0, 1, 0.2f, 20, 20000, 0, 0 },
                   std::vector<float> (256, 0.0f));
        const auto w = runTimeFx (fx, only (e), std::vector<float> ((size_t) sr, 0.0f));
        EXPECT_EQ (qtest::peak (w.left), 0.0);
        EXPECT_EQ (qtest::peak (w.right), 0.0);
    }
}

TEST (TimeFx, ChorusDelaysSwingFromEightMillisecondsQuarterACycleApart)
{
    for (float depth : { 0.0f, 0.5f, 1.0f })
    {
        SCOPED_TRACE (depth);
        TimeFx fx;
        fx.prepare (sr, 256);
        auto p = only (Effect::chorus);
        p.chorusDepth = depth;
        p.chorusRate = 0.05f; // nearly still over the impulse's flight
        std::vector<float> dry ((size_t) (0.1 * sr), 0.0f);
        dry[0] = 1.0f;
        const auto w = runTimeFx (fx, p, dry);
        // Phase 0: left reads 8 + 6 x depth ms back (sine at 0), right 8 + 12 x depth (cosine at 1).
        EXPECT_NEAR (qtest::firstAbove (w.left, 0.2) / sr * 1000.0, 8.0 + 6.0 * depth, 0.1);
        EXPECT_NEAR (qtest::firstAbove (w.right, 0.2) / sr * 1000.0, 8.0 + 12.0 * depth, 0.1);
    }
}

TEST (TimeFx, EchoDuckedUnderASteadyDryFallsToSixPercent)
{
    auto level = [] (float duck)
    {
        TimeFx fx;
        fx.prepare (sr, 256);
        auto p = only (Effect::echo);
        p.echoDuck = duck;
        p.echoFeedback = 0.0f;
        p.echoTime = 0.1f;
        const auto w = runTimeFx (fx, p, sine (200.0, 0.5, 1.0));
        return qtest::rms (w.left, (int) (0.5 * sr));
    };
    EXPECT_NEAR (level (1.0f) / level (0.0f), 0.063, 0.01);
    EXPECT_NEAR (level (0.5f) / level (0.0f), 1.0 - 0.5 * 0.937, 0.02);
}

//==============================================================================
namespace
{
double eqGainDb (const EqSettings& s, double hz)
{
    Eq eq;
    eq.prepare (sr);
    auto l = sine (hz, 0.1, 0.5), r = l;
    for (int i = 0; i < (int) l.size(); i += 256)
        eq.process (l.data() + i, r.data() + i, std::min (256, (int) l.size() - i), s);
    EXPECT_EQ (l, r); // both channels are filtered alike
    return db (qtest::toneAmplitude (l, hz, sr, (int) (0.25 * sr)) / 0.1);
}
} // namespace

TEST (Eq, ShelvesAndBellMeasureTheirGains)
{
    struct Case
    {
        EqSettings s;
        double hz, expectedDb, tolerance;
    };
    const Case cases[] = {
        { { 12.0f, 0.0f, 400.0f, 0.0f }, 20.0, 12.0, 0.7 },   // low shelf, well below its corner
        { { 12.0f, 0.0f, 400.0f, 0.0f }, 2000.0, 0.0, 0.3 },  // and flat far above
        { { -12.0f, 0.0f, 400.0f, 0.0f }, 20.0, -12.0, 0.7 },
        { { 0.0f, 9.0f, 1000.0f, 0.0f }, 1000.0, 9.0, 0.2 },  // the bell at its frequency
        { { 0.0f, -9.0f, 80.0f, 0.0f }, 80.0, -9.0, 0.3 },
        { { 0.0f, 9.0f, 1000.0f, 0.0f }, 100.0, 0.0, 0.5 },   // and flat two decades off
        { { 0.0f, 0.0f, 400.0f, 12.0f }, 18000.0, 12.0, 0.8 }, // high shelf
        { { 0.0f, 0.0f, 400.0f, -12.0f }, 200.0, 0.0, 0.3 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.s.lowDb << " " << c.s.midDb << " @" << c.s.midHz << " " << c.s.highDb
                                         << " at " << c.hz << " Hz");
        EXPECT_NEAR (eqGainDb (c.s, c.hz), c.expectedDb, c.tolerance);
    }
    // The shelves' corners move with the gain (100 / sqrt(A) and 5000 x sqrt(A) Hz), which keeps
    // their half-gain points at 100 Hz and 5 kHz whatever the gain.
    for (float gain : { -12.0f, 3.0f, 12.0f })
    {
        SCOPED_TRACE (gain);
        EXPECT_NEAR (eqGainDb ({ gain, 0.0f, 400.0f, 0.0f }, 100.0), gain / 2.0, 0.3);
        EXPECT_NEAR (eqGainDb ({ 0.0f, 0.0f, 400.0f, gain }, 5000.0), gain / 2.0, 0.6); // prewarped near 5 kHz
    }
}

TEST (Eq, FlatGainsLeaveTheSignalBitIdenticalAndMovesGlide)
{
    Eq eq;
    eq.prepare (sr);
    auto l = sine (300.0, 0.3, 0.2), r = l;
    const auto dry = l;
    eq.process (l.data(), r.data(), (int) l.size(), {});
    EXPECT_EQ (l, dry);

    // A mid frequency step from 40 Hz to 5000 Hz glides in log2 with a 20 ms time constant.
    eq.process (l.data(), r.data(), 16, { 0.0f, 6.0f, 40.0f, 0.0f });
    eq.reset();
    eq.process (l.data(), r.data(), 16, { 0.0f, 6.0f, 40.0f, 0.0f }); // the first call jumps
    EXPECT_FLOAT_EQ (eq.current().midHz, 40.0f);
    std::vector<float> a (960, 0.0f), b (960, 0.0f); // 20 ms
    eq.process (a.data(), b.data(), 960, { 12.0f, 6.0f, 5000.0f, 0.0f });
    const double octaves = std::log2 (eq.current().midHz / 40.0), wanted = std::log2 (5000.0 / 40.0);
    EXPECT_NEAR (octaves / wanted, 1.0 - std::exp (-1.0), 0.03);
    EXPECT_NEAR (eq.current().lowDb / 12.0, 1.0 - std::exp (-1.0), 0.03);
}
} // namespace qv::bass
