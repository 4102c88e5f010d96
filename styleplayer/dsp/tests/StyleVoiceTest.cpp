// The sound of the style voices, measured from renders: every style sounds, the organ's partials
// and its vibrato rate, stereo spread, the filter modes, fronts, releases, MPE and the helpers
// the voices are built from.

#include "styleplayer/dsp/tests/StyleTestSupport.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::styleplayer
{
using namespace test;

namespace
{
const char* const styleNames[] = { "Keys", "Pad", "Bell", "Strings", "Brass", "Organ", "Lead", "Pluck" };

/** The rate of a pitch vibrato: the tone is tracked cycle by cycle from its rising crossings,
    and the rises of that pitch track through its mean are counted. */
double vibratoRateHz (const std::vector<float>& x, int start)
{
    const auto at = qtest::risingCrossings (x, start);
    std::vector<double> hz, when;
    for (size_t i = 1; i < at.size(); ++i)
    {
        hz.push_back (rate / (at[i] - at[i - 1]));
        when.push_back (0.5 * (at[i] + at[i - 1]));
    }
    double mean = 0.0;
    for (double h : hz)
        mean += h;
    mean /= (double) hz.size();
    std::vector<double> rises;
    bool below = hz.front() < mean;
    for (size_t i = 1; i < hz.size(); ++i)
    {
        // A little hysteresis keeps the cycle-to-cycle jitter from counting.
        if (below && hz[i] > mean + 0.5)
        {
            rises.push_back (when[i]);
            below = false;
        }
        else if (! below && hz[i] < mean - 0.5)
            below = true;
    }
    if (rises.size() < 2)
        return 0.0;
    return rate * (double) (rises.size() - 1) / (rises.back() - rises.front());
}

/** A band-pass view of a render, so one partial can be followed without its neighbours. */
std::vector<float> bandPass (const std::vector<float>& x, float hz)
{
    Svf f[2];
    f[0].setup (hz, 1.0f, rate);
    f[1].setup (hz, 1.0f, rate);
    std::vector<float> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
    {
        float low, band, band2;
        f[0].step (x[i], low, band);
        f[1].step (band, low, band2);
        out[i] = band2;
    }
    return out;
}
} // namespace

TEST (StyleVoice, EveryStyleRendersFiniteAudibleSoundWithinBounds)
{
    for (int style = 0; style < numStyles; ++style)
    {
        SCOPED_TRACE (styleNames[style]);
        Synth synth (settingsFor (style));
        for (int note : { 48, 60, 64, 67, 71 })
            synth.on (note, 0.9f);
        const auto held = synth.seconds (1.0);
        for (int note : { 48, 60, 64, 67, 71 })
            synth.off (note);
        const auto tail = synth.seconds (0.3);
        for (const auto* ch : { &held.left, &held.right, &tail.left, &tail.right })
            EXPECT_TRUE (qtest::allFinite (ch->data(), (int) ch->size()));
        EXPECT_GT (qtest::rms (held.left, 4800), 0.01);
        EXPECT_GT (qtest::rms (held.right, 4800), 0.01);
        EXPECT_LT (qtest::peak (held.left), 2.0); // five voices at 0.2 x their style's gain
        EXPECT_LT (qtest::rms (tail.left, 9600), qtest::rms (held.left, 4800)); // the release falls
    }
}

TEST (StyleVoice, OrganA4HasItsEnergyAt440HzWithASubAt220Hz)
{
    auto s = settingsFor (organStyle);
    s.colour = 0.0f;
    s.width = 0.0f;
    s.frontlvl = 0.0f;
    s.sweep = 0.0f;
    s.bright = 1.0f;
    Synth synth (s);
    synth.on (69, 1.0f);
    const auto out = synth.seconds (1.0);
    const int from = 24000;
    const double fundamental = qtest::toneAmplitude (out.left, 440.0, rate, from);
    const double sub = qtest::toneAmplitude (out.left, 220.0, rate, from);
    EXPECT_GT (fundamental, 0.03);
    EXPECT_NEAR (sub / fundamental, 0.45, 0.05); // the sub drawbar at 0.45 of the fundamental
    for (double other : { 330.0, 660.0, 1100.0 })
        EXPECT_LT (qtest::toneAmplitude (out.left, other, rate, from), 0.02 * fundamental) << other;
    EXPECT_GT (qtest::toneAmplitude (out.left, 1320.0, rate, from), 0.05 * fundamental); // the twelfth
}

TEST (StyleVoice, VibratoRunsAtFiveAndAHalfHertzOnceFadedIn)
{
    auto s = settingsFor (organStyle);
    s.vibrato = 1.0f;
    s.frontlvl = 0.0f;
    s.width = 0.0f;
    Synth synth (s);
    synth.on (69, 1.0f);
    const auto out = synth.seconds (3.0);
    const auto fundamental = bandPass (out.left, 440.0f);
    EXPECT_NEAR (vibratoRateHz (fundamental, (int) (1.0 * rate)), 5.4, 0.15);
    // Before 0.3 s the pitch holds still.
    const auto at = qtest::risingCrossings (fundamental, 4800, 14000);
    double lo = 1e9, hi = 0.0;
    for (size_t i = 1; i < at.size(); ++i)
    {
        lo = std::min (lo, rate / (at[i] - at[i - 1]));
        hi = std::max (hi, rate / (at[i] - at[i - 1]));
    }
    EXPECT_LT (hi - lo, 1.0);
    EXPECT_GT (hi, 430.0);
}

TEST (StyleVoice, WidthSpreadsTheDetunedStylesAcrossTheChannels)
{
    for (int style : { padStyle, stringsStyle, brassStyle, leadStyle, pluckStyle })
    {
        SCOPED_TRACE (styleNames[style]);
        for (float width : { 0.0f, 1.0f })
        {
            auto s = settingsFor (style);
            s.width = width;
            s.frontlvl = 0.0f;
            Synth synth (s);
            synth.on (57);
            const auto out = synth.seconds (0.5);
            double diff = 0.0;
            for (size_t i = 0; i < out.left.size(); ++i)
                diff = std::max (diff, (double) std::abs (out.left[i] - out.right[i]));
            if (width == 0.0f)
                EXPECT_LT (diff, 1.0e-6);
            else
                EXPECT_GT (diff, 0.01 * qtest::peak (out.left));
        }
    }
}

TEST (StyleVoice, FilterModesShapeTheSpectrum)
{
    // A plain saw (Pluck at colour 1) at 110 Hz with the cutoff at 880 Hz, its eighth partial:
    // the low passes keep the fundamental and dim the partials far above, the high pass does
    // the opposite, the band pass keeps neither end.
    struct Case
    {
        int filter;
        bool lowKept, highKept;
    };
    const Case cases[] = { { 0, true, false }, { 1, true, false }, { 2, false, false }, { 3, false, true } };
    double low24Ratio = 0.0, low12Ratio = 0.0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.filter);
        auto s = settingsFor (pluckStyle);
        s.filter = c.filter;
        s.sweep = 0.0f;
        s.velsens = 0.0f;
        s.colour = 1.0f;
        s.width = 0.0f;
        s.frontlvl = 0.0f;
        s.sustain = 1.0f;
        s.bright = (std::log2 (880.0f / 120.0f) - 0.5f * (45.0f - 60.0f) / 12.0f) / 7.4f;
        Synth synth (s);
        synth.on (45);
        const double hz = 110.0 * std::pow (2.0, synth.mainVoiceOf (45)->detune / 1200.0); // its own detune
        const auto out = synth.seconds (0.6);
        const double f1 = qtest::toneAmplitude (out.left, hz, rate, 9600);
        const double f8 = qtest::toneAmplitude (out.left, 8.0 * hz, rate, 9600);
        const double f32 = qtest::toneAmplitude (out.left, 32.0 * hz, rate, 9600);
        EXPECT_EQ (f1 > 5.0 * f8, c.lowKept) << f1 << " " << f8;
        EXPECT_EQ (f32 > 0.2 * f8, c.highKept) << f32 << " " << f8;
        if (c.filter == 0)
            low12Ratio = f32 / f8;
        if (c.filter == 1)
            low24Ratio = f32 / f8;
    }
    EXPECT_LT (low24Ratio, 0.25 * low12Ratio); // the second stage steepens the slope
}

TEST (StyleVoice, LeadColourMovesFromSineThroughPulseToSaw)
{
    // At 0.5 the two saws half a cycle apart make a square: odd partials only. At 1 a saw: every
    // partial (the soft clip and the sub bring the second down from half of the first to about
    // a third). At 0 a sine: no partials at all.
    struct Case
    {
        float colour;
        double secondOverFirst, thirdOverFirst;
        double tolerance;
    };
    const Case cases[] = { { 0.0f, 0.0, 0.0, 0.01 }, { 0.5f, 0.0, 0.33, 0.08 }, { 1.0f, 0.35, 0.33, 0.12 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.colour);
        auto s = settingsFor (leadStyle);
        s.colour = c.colour;
        s.width = 0.0f;
        s.frontlvl = 0.0f;
        s.sweep = 0.0f;
        s.bright = 1.0f;
        s.sustain = 1.0f;
        Synth synth (s);
        synth.on (45, 0.3f); // quiet enough that the soft clip stays gentle
        const double hz = 110.0 * std::pow (2.0, synth.mainVoiceOf (45)->detune / 1200.0);
        const auto out = synth.seconds (0.5);
        const double a1 = qtest::toneAmplitude (out.left, hz, rate, 4800);
        ASSERT_GT (a1, 0.005);
        EXPECT_NEAR (qtest::toneAmplitude (out.left, 2.0 * hz, rate, 4800) / a1, c.secondOverFirst, c.tolerance);
        EXPECT_NEAR (qtest::toneAmplitude (out.left, 3.0 * hz, rate, 4800) / a1, c.thirdOverFirst, c.tolerance);
    }
}

TEST (StyleVoice, EachFrontAddsAnAttackSound)
{
    auto s = settingsFor (organStyle);
    s.frontlvl = 0.0f;
    Synth plain (s);
    plain.on (60, 1.0f);
    const auto without = plain.render (2400);
    for (int front : { tineFront, breathFront, malletFront, glassFront })
    {
        SCOPED_TRACE (front);
        s.front = front;
        s.frontlvl = 1.0f;
        Synth synth (s);
        synth.on (60, 1.0f);
        const auto out = synth.render (2400);
        EXPECT_TRUE (qtest::allFinite (out.left.data(), 2400));
        // The organ part is the same sample for sample; what differs is the front.
        std::vector<float> added (2400);
        for (size_t i = 0; i < added.size(); ++i)
            added[i] = out.left[i] - without.left[i];
        EXPECT_GT (qtest::rms (added), 0.2 * qtest::rms (without.left));
        EXPECT_LT (qtest::rms (added, 0, 24), qtest::rms (added, 240, 480)); // it rises in 1.5 ms
    }
}

TEST (StyleVoice, FrontKeepsAReleasedVoiceAliveUntilItsWindowOrTheEnvelopeFloor)
{
    // With a release of 810 ms the envelope falls below 1e-4 about 1 s after the key is let go
    // and below 1e-6 about 1.55 s after; the front's window is 2.5 s from the start.
    int aliveAt[2][2] {};
    for (int withFront = 0; withFront < 2; ++withFront)
    {
        auto s = settingsFor (organStyle);
        s.frontlvl = withFront ? 1.0f : 0.0f;
        s.frontlen = 1.0f;
        s.release = 810.0f;
        s.sustain = 0.5f;
        Synth synth (s);
        synth.on (60, 1.0f);
        synth.render (480);
        synth.off (60);
        synth.seconds (1.2);
        aliveAt[withFront][0] = synth.activeVoices();
        synth.seconds (0.5);
        aliveAt[withFront][1] = synth.activeVoices();
    }
    EXPECT_EQ (aliveAt[0][0], 0);
    EXPECT_EQ (aliveAt[1][0], 1);
    EXPECT_EQ (aliveAt[0][1], 0);
    EXPECT_EQ (aliveAt[1][1], 0);
}

TEST (StyleVoice, LayerVoiceIsPannedAndMainVoiceCentred)
{
    auto s = settingsFor (organStyle);
    s.width = 0.0f;
    s.frontlvl = 0.0f;
    Synth centred (s);
    centred.on (60);
    const auto c = centred.seconds (0.5);
    EXPECT_NEAR (qtest::rms (c.left, 4800), qtest::rms (c.right, 4800), 1e-6);

    s.style = keysStyle;
    s.layerLevel[organStyle] = 1.0f;
    s.layerPan[organStyle] = 1.0f;
    s.layerLevel[keysStyle] = 0.0f;
    s.attack = 2.0f;
    s.sustain = 0.0f;
    s.decay = 20.0f; // the main Keys voice dies away; the organ layer holds on the right
    Synth layered (s);
    layered.on (60);
    const auto l = layered.seconds (1.0);
    EXPECT_LT (qtest::rms (l.left, 24000), 1e-4);
    EXPECT_GT (qtest::rms (l.right, 24000), 0.01);
}

TEST (StyleVoice, MpePressureRaisesLevelAndBendMovesPitch)
{
    auto s = sineSettings();
    Synth synth (s);
    auto& e = synth.engine.channelExpression (2);
    synth.on (69, 0.8f, 2);
    const auto plain = synth.seconds (0.3);
    e.bend = 12.0f;
    e.pressure = 1.0f;
    synth.seconds (0.1);
    const auto pressed = synth.seconds (0.3);
    EXPECT_NEAR (qtest::zeroCrossingHz (plain.left, rate, 4800), 440.0, 0.6);
    EXPECT_NEAR (qtest::zeroCrossingHz (pressed.left, rate), 880.0, 1.2);
    EXPECT_NEAR (qtest::rms (pressed.left) / qtest::rms (plain.left, 4800), 1.8, 0.1);
    // Another channel's expression leaves this voice alone.
    synth.engine.channelExpression (3).bend = -12.0f;
    EXPECT_NEAR (qtest::zeroCrossingHz (synth.seconds (0.2).left, rate), 880.0, 1.2);
    synth.engine.resetChannelExpression (2);
    synth.seconds (0.1);
    EXPECT_NEAR (qtest::zeroCrossingHz (synth.seconds (0.2).left, rate), 440.0, 0.6);
}

TEST (StyleVoice, PartialsNearNyquistFadeOutAndTheFilterStaysBelowIt)
{
    Svf f;
    f.setup (30000.0f, 0.0f, rate);
    EXPECT_FLOAT_EQ (f.g, (float) std::tan (3.14159265358979 * 0.45));
    f.setup (1.0f, 2.0f, rate);
    EXPECT_FLOAT_EQ (f.g, (float) std::tan (3.14159265358979 * 10.0 / rate));
    EXPECT_FLOAT_EQ (f.k, 2.0f - 1.85f);

    // Bell at MIDI 120: its 3.5 x modulator lies past 0.45 x rate, so the index fades to 0 and
    // the carrier is a plain sine, without the sidebands that would fold back.
    auto s = settingsFor (bellStyle);
    s.width = 0.0f;
    s.frontlvl = 0.0f;
    Synth synth (s);
    synth.on (120);
    const auto out = synth.seconds (0.3);
    EXPECT_TRUE (qtest::allFinite (out.left.data(), (int) out.left.size()));
    const double f0 = 440.0 * std::pow (2.0, (120 - 69) / 12.0);
    const double a1 = qtest::toneAmplitude (out.left, f0, rate, 4800);
    EXPECT_GT (a1, 0.01);
    for (double sideband : { rate - (f0 + 3.5 * f0), 3.5 * f0 - f0 })
        EXPECT_LT (qtest::toneAmplitude (out.left, sideband, rate, 4800), 0.01 * a1) << sideband;
}

TEST (StyleVoiceHelpers, CurvesSawAndSine)
{
    struct Curve
    {
        int shape;
        float x, expected;
    };
    const Curve curves[] = { { 0, 0.25f, 0.15625f }, { 1, 0.25f, 0.25f }, { 2, 0.25f, 1.0f - 0.421875f },
                             { 3, 0.5f, 0.125f },    { 7, 0.5f, 0.5f },  { 2, 1.0f, 1.0f } };
    for (const auto& c : curves)
        EXPECT_FLOAT_EQ (shapeCurve (c.shape, c.x), c.expected) << c.shape << " at " << c.x;

    for (float x : { -3.7f, -0.25f, 0.0f, 0.1f, 0.3f, 0.5f, 0.77f, 1.0f, 5.123f })
        EXPECT_NEAR (sinCycles (x), std::sin (6.283185307179586 * x), 2e-6) << x;
    for (float x : { -40.0f, -5.0f, -2.2f, -0.3f, 0.0f, 0.01f, 0.9f, 3.1f, 4.9f, 6.0f })
        EXPECT_NEAR (fastTanh (x), std::tanh (x), 1e-4) << x;

    // One period of the band-limited saw averages 0 and stays within its bounds.
    float phase = 0.0f;
    const float dt = 440.0f / 48000.0f;
    double sum = 0.0, peak = 0.0;
    const int n = (int) std::lround (48000.0 / 440.0 * 44.0);
    for (int i = 0; i < n; ++i)
    {
        const float v = blepSaw (phase, dt);
        sum += v;
        peak = std::max (peak, (double) std::abs (v));
    }
    EXPECT_NEAR (sum / n, 0.0, 0.01);
    EXPECT_LT (peak, 1.05);
}
} // namespace qv::styleplayer
