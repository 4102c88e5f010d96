// What a voice does to its sample, measured: reverse reads from the region's end, freeze holds
// the sound at its freeze point while the key is down, lo-fi holds and quantises, a sound's own
// cutoff is relative to the kit's, the solid sub sits in the octave from C1, and the LFO shapes.

#include "sampler/dsp/VoiceEngine.h"

#include "framework/fx/LfoWave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

SamplePtr makeSample (int frames, const std::function<float (int)>& at)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    s->audio.setSize (1, frames);
    for (int i = 0; i < frames; ++i)
        s->audio.setSample (0, i, at (i));
    return s;
}

struct Out
{
    std::vector<float> left, sub;
};

/** Plays one note on one zone and renders it for a number of samples. */
Out play (const Zone& zone, EngineParams params, int note, int samples, int releaseAt = -1)
{
    SamplerEngine engine;
    engine.prepare (rate);
    ZoneMailbox mailbox;
    auto s = std::make_unique<ZoneSnapshot>();
    s->zones.push_back (zone);
    mailbox.publish (std::move (s));
    engine.takeSnapshot (mailbox);
    params.velocitySensitivity = 0.0f;
    engine.noteOn (params, note, 1.0f);
    Out out { std::vector<float> ((size_t) samples), std::vector<float> ((size_t) samples) };
    std::vector<float> right (256);
    for (int pos = 0; pos < samples; pos += 256)
    {
        if (releaseAt >= pos && releaseAt < pos + 256)
            engine.noteOff (params, note);
        engine.render (params, out.left.data() + pos, right.data(), std::min (256, samples - pos), {}, nullptr, out.sub.data() + pos);
    }
    engine.letGo (mailbox);
    mailbox.freeRetired();
    return out;
}

double rmsOf (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / std::max (1, to - from));
}

double crossingsHz (const std::vector<float>& x, int from, int to)
{
    std::vector<double> at;
    for (int i = from + 1; i < to; ++i)
        if (x[(size_t) i - 1] < 0.0f && x[(size_t) i] >= 0.0f)
            at.push_back (i - 1 + x[(size_t) i - 1] / (x[(size_t) i - 1] - x[(size_t) i]));
    return at.size() < 2 ? 0.0 : (double) (at.size() - 1) * rate / (at.back() - at.front());
}

Zone zoneWith (SamplePtr s)
{
    Zone z;
    z.id = 1;
    z.sample = std::move (s);
    z.fadeIn = 0.0f;
    z.fadeOut = 0.0f;
    return z;
}
} // namespace

TEST (VoiceShape, ReverseReadsTheRegionFromItsEnd)
{
    // The sample's level is its own position: reading it tells where the voice is.
    const auto ramp = makeSample (48000, [] (int i) { return (float) i / 48000.0f; });
    auto z = zoneWith (ramp);
    z.start = 0.25f;
    z.end = 0.75f;
    EngineParams p;
    p.attack = 0.0f;
    for (const bool reverse : { false, true })
    {
        z.reversed = reverse;
        const auto out = play (z, p, 60, 4800);
        const float first = reverse ? 0.75f - 1.0f / 48000.0f : 0.25f;
        EXPECT_NEAR (out.left[0], first, 1e-4) << reverse;
        EXPECT_NEAR (out.left[4799] - out.left[0], (reverse ? -1.0f : 1.0f) * 4799.0f / 48000.0f, 1e-4) << reverse;
    }
}

TEST (VoiceShape, FreezeHoldsTheSoundAtItsPointUntilTheKeyComesUp)
{
    const auto sine = makeSample (24000, [] (int i) { return (float) std::sin (twoPi * 300.0 * i / rate); });
    auto z = zoneWith (sine);
    z.freeze = true;
    z.freezeAt = 0.5f;
    z.freezeGrain = 80.0f;
    EngineParams p;
    p.release = 20.0f;
    const auto out = play (z, p, 60, 96000, 72000);
    // Half a second of sample, held for a second and a half: the grains keep it going at its pitch.
    EXPECT_GT (rmsOf (out.left, 48000, 70000), 0.3);
    EXPECT_NEAR (crossingsHz (out.left, 48000, 70000), 300.0, 3.0);
    EXPECT_LT (rmsOf (out.left, 76000, 96000), 1e-4) << "the key coming up releases it";

    z.freeze = false;
    const auto plain = play (z, p, 60, 48000);
    EXPECT_EQ (rmsOf (plain.left, 24100, 48000), 0.0) << "without freeze the sound ends with its sample";
}

TEST (VoiceShape, LoFiHoldsAboutSixSamplesOnThirtyTwoLevelsInClassicModeOnly)
{
    // Noise, so that one held value almost never equals the next.
    juce::Random random (3);
    const auto noise = makeSample (48000, [&random] (int) { return random.nextFloat() * 1.6f - 0.8f; });
    const auto z = zoneWith (noise);
    for (const PlayMode mode : { PlayMode::classic, PlayMode::melodic })
    {
        EngineParams p;
        p.mode = mode;
        p.lofi = 1.0f;
        const auto out = play (z, p, 60, 9600);
        int runs = 0, changes = 0;
        for (int i = 2400; i < 9600; ++i)
        {
            ++runs;
            if (out.left[(size_t) i] != out.left[(size_t) i - 1])
                ++changes;
        }
        bool onGrid = true;
        for (int i = 2400; i < 9600; ++i)
            onGrid = onGrid && std::abs (out.left[(size_t) i] * 32.0f - std::round (out.left[(size_t) i] * 32.0f)) < 1e-3f;
        if (mode == PlayMode::classic)
        {
            EXPECT_NEAR ((double) runs / std::max (1, changes), 1.0 / 0.17, 0.5) << "held for about six samples";
            EXPECT_TRUE (onGrid) << "quantised to multiples of 1/32";
        }
        else
        {
            EXPECT_GT (changes, runs - 10) << "melodic mode ignores lo-fi";
            EXPECT_FALSE (onGrid);
        }
    }
}

TEST (VoiceShape, ASoundsOwnCutoffIsRelativeToTheKits)
{
    struct Case
    {
        bool own;
        float ownCutoff, kitCutoff;
        double lossDb; // of a 5 kHz tone through the 12 dB low-pass
    };
    // A 5 kHz tone at the cutoff of a Butterworth-damped low-pass loses 3 dB.
    const Case cases[] = { { true, 10000.0f, 10000.0f, -3.0 }, { false, 0.0f, 5000.0f, -3.0 }, { true, 20000.0f, 10000.0f, -0.25 } };
    const auto tone = makeSample (48000, [] (int i) { return (float) std::sin (twoPi * 5000.0 * i / rate); });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.own << " " << c.ownCutoff << " " << c.kitCutoff);
        auto z = zoneWith (tone);
        if (c.own)
            z.setOwn (OwnSetting::cutoff, c.ownCutoff);
        EngineParams p;
        p.cutoff = c.kitCutoff;
        const auto out = play (z, p, 60, 9600);
        const double db = 20.0 * std::log10 (rmsOf (out.left, 2400, 9600) / std::sqrt (0.5));
        EXPECT_NEAR (db, c.lossDb, 0.3);
    }
}

TEST (VoiceShape, TheSubFollowsTheNoteOrSitsInTheOctaveFromC1)
{
    struct Case
    {
        int note;
        bool solid;
        int octave;
        double hz;
    };
    const Case cases[] = {
        { 45, true, 1, 55.0 },        // 110 Hz gives 55 Hz
        { 48, true, 1, 32.703 },      // C3 gives C1
        { 57, true, 2, 55.0 },        // 220 Hz: solid ignores the octave choice
        { 57, false, 1, 110.0 },
        { 57, false, 2, 55.0 },
    };
    const auto sine = makeSample (96000, [] (int i) { return (float) std::sin (twoPi * 200.0 * i / rate); });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.note);
        EngineParams p;
        p.subOn = true;
        p.subSolid = c.solid;
        p.subOctave = c.octave;
        auto z = zoneWith (sine);
        z.root = c.note;
        const auto out = play (z, p, c.note, 48000);
        EXPECT_GT (rmsOf (out.sub, 9600, 48000), 0.2);
        EXPECT_NEAR (crossingsHz (out.sub, 9600, 48000), c.hz, 0.05);
    }
}

TEST (VoiceShape, LfoShapes)
{
    struct Case
    {
        int shape;
        double phase;
        float held, next, value;
    };
    const Case cases[] = {
        { 0, 0.25, 0, 0, 1.0f },   { 0, 1.75, 0, 0, -1.0f }, { 1, 0.0, 0, 0, -1.0f }, { 1, 0.5, 0, 0, 1.0f },
        { 1, 0.75, 0, 0, 0.0f },   { 2, 0.25, 0, 0, -0.5f }, { 3, 0.25, 0, 0, 0.5f }, { 4, 0.49, 0, 0, 1.0f },
        { 4, 0.5, 0, 0, -1.0f },   { 5, 0.9, 0.3f, 0.8f, 0.3f }, { 6, 0.0, 0.3f, 0.8f, 0.3f }, { 6, 0.5, 0.3f, 0.8f, 0.55f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (fx::lfoWave (c.shape, c.phase, c.held, c.next), c.value, 1e-5) << c.shape << " at " << c.phase;
}
} // namespace qv::sampler
