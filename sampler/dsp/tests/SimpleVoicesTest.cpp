// The first voice path on its own: pitch from key, root and tuning, key and velocity ranges,
// the envelope's stages, choke groups, loops held by the key, the voice limit, and the zone
// lists taken from the mailbox with the old ones retired and freed on the message side.

#include "sampler/dsp/SimpleVoices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qv::sampler
{
namespace
{
constexpr double rate = 48000.0;

SamplePtr sineSample (double hz, double seconds, double sampleRate = rate)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = sampleRate;
    s->audio.setSize (1, (int) (seconds * sampleRate));
    for (int i = 0; i < s->audio.getNumSamples(); ++i)
        s->audio.setSample (0, i, (float) std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / sampleRate));
    return s;
}

Zone zoneOf (SamplePtr sample, int id, int lo, int hi, int root)
{
    Zone z;
    z.id = id;
    z.path = "/test/" + juce::String (id) + ".wav";
    z.sample = std::move (sample);
    z.lo = lo;
    z.hi = hi;
    z.root = root;
    return z;
}

void publish (ZoneMailbox& mailbox, std::vector<Zone> zones)
{
    auto snapshot = std::make_unique<ZoneSnapshot>();
    snapshot->zones = std::move (zones);
    mailbox.publish (std::move (snapshot));
}

struct Rendered
{
    std::vector<float> left, right;
};

Rendered render (SimpleVoices& v, int samples, const SimpleVoiceParams& params)
{
    Rendered r { std::vector<float> ((size_t) samples, 0.0f), std::vector<float> ((size_t) samples, 0.0f) };
    for (int pos = 0; pos < samples; pos += 256)
        v.render (r.left.data() + pos, r.right.data() + pos, std::min (256, samples - pos), params);
    return r;
}

double crossingsHz (const std::vector<float>& x, int from, int to)
{
    // Rising zero crossings, refined to the fraction of a sample, between the first and last.
    std::vector<double> at;
    for (int i = from + 1; i < to; ++i)
        if (x[(size_t) i - 1] < 0.0f && x[(size_t) i] >= 0.0f)
            at.push_back (i - 1 + x[(size_t) i - 1] / (x[(size_t) i - 1] - x[(size_t) i]));
    if (at.size() < 2)
        return 0.0;
    return (at.size() - 1) * rate / (at.back() - at.front());
}

double rmsOf (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / std::max (1, to - from));
}

struct Fixture
{
    ZoneMailbox mailbox;
    SimpleVoices voices;
    SimpleVoiceParams params;

    Fixture() { voices.prepare (rate); }
    ~Fixture()
    {
        voices.letGo (mailbox);
        mailbox.freeRetired();
    }
};
} // namespace

TEST (SimpleVoices, PitchFollowsKeyRootAndTuning)
{
    struct Case
    {
        int key, root;
        float tune, cents, kitTune;
        double sampleRate; // of the sample
        double expected;
    };
    const Case cases[] = {
        { 69, 69, 0.0f, 0.0f, 0.0f, 48000.0, 440.0 },    { 81, 69, 0.0f, 0.0f, 0.0f, 48000.0, 880.0 },
        { 57, 69, 0.0f, 0.0f, 0.0f, 48000.0, 220.0 },    { 69, 69, 7.0f, 0.0f, 0.0f, 48000.0, 659.26 },
        { 69, 69, 0.0f, 50.0f, 0.0f, 48000.0, 452.89 }, { 69, 69, 0.0f, 0.0f, -12.0f, 48000.0, 220.0 },
        { 69, 69, 0.0f, 0.0f, 0.0f, 44100.0, 440.0 }, // a sample at another rate keeps its pitch
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.key);
        Fixture f;
        auto zone = zoneOf (sineSample (440.0, 1.0, c.sampleRate), 1, 0, 127, c.root);
        zone.tune = c.tune;
        zone.cents = c.cents;
        publish (f.mailbox, { zone });
        f.voices.update (f.mailbox);
        f.params.tuneSemitones = c.kitTune;
        f.voices.noteOn (c.key, 127, f.params);
        const auto out = render (f.voices, 12000, f.params);
        EXPECT_NEAR (crossingsHz (out.left, 1000, 12000), c.expected, c.expected * 0.002);
    }
}

TEST (SimpleVoices, KeyAndVelocityRangesChooseTheZones)
{
    Fixture f;
    auto low = zoneOf (sineSample (100.0, 0.5), 1, 0, 59, 60);
    auto soft = zoneOf (sineSample (300.0, 0.5), 2, 60, 127, 60);
    soft.vhi = 63;
    auto hard = zoneOf (sineSample (900.0, 0.5), 3, 60, 127, 60);
    hard.vlo = 64;
    auto hidden = zoneOf (sineSample (2000.0, 0.5), 4, 0, 127, 60);
    hidden.source = true;
    publish (f.mailbox, { low, soft, hard, hidden });
    f.voices.update (f.mailbox);

    const std::tuple<int, int, double> cases[] = { { 60, 40, 300.0 }, { 60, 100, 900.0 }, { 59, 100, 100.0 * std::pow (2.0, -1.0 / 12.0) } };
    for (const auto& [key, velocity, hz] : cases)
    {
        SCOPED_TRACE (key * 1000 + velocity);
        f.voices.reset();
        f.voices.noteOn (key, velocity, f.params);
        EXPECT_EQ (f.voices.activeVoices(), 1);
        const auto out = render (f.voices, 9600, f.params);
        EXPECT_NEAR (crossingsHz (out.left, 500, 9600), hz, hz * 0.003);
    }
}

TEST (SimpleVoices, EnvelopeStagesAndRelease)
{
    Fixture f;
    publish (f.mailbox, { zoneOf (sineSample (1000.0, 2.0), 1, 0, 127, 60) });
    f.voices.update (f.mailbox);
    f.params.attackMs = 100.0f;
    f.params.decayMs = 100.0f;
    f.params.sustain = 0.5f;
    f.params.releaseMs = 100.0f;
    f.params.velocitySense = 0.0f;
    f.voices.noteOn (60, 100, f.params);
    const auto held = render (f.voices, 19200, f.params); // 0.4 s
    const double peak = std::sqrt (2.0);
    // Linear attack: half way at 50 ms, full at 100 ms; sustain 0.5 from 200 ms.
    EXPECT_NEAR (rmsOf (held.left, 2160, 2640) * peak, 0.5, 0.03);
    EXPECT_NEAR (rmsOf (held.left, 4560, 5040) * peak, 0.98, 0.04);
    EXPECT_NEAR (rmsOf (held.left, 12000, 19200) * peak, 0.5, 0.02);

    f.voices.noteOff (60, f.params);
    const auto released = render (f.voices, 9600, f.params);
    EXPECT_NEAR (rmsOf (released.left, 2160, 2640) * peak, 0.25, 0.03); // half way down at 50 ms
    EXPECT_EQ (f.voices.activeVoices(), 0) << "silent and free 100 ms after the key";
    EXPECT_EQ (rmsOf (released.left, 5000, 9600), 0.0);
}

TEST (SimpleVoices, ChokeGroupsAndHeldLoops)
{
    Fixture f;
    auto closed = zoneOf (sineSample (500.0, 1.0), 1, 42, 42, 42);
    closed.choke = 1;
    auto open = zoneOf (sineSample (700.0, 1.0), 2, 46, 46, 46);
    open.choke = 1;
    auto looped = zoneOf (sineSample (250.0, 0.2), 3, 60, 60, 60);
    looped.loop = true;
    looped.ls = 0.25f;
    looped.le = 0.75f;
    publish (f.mailbox, { closed, open, looped });
    f.voices.update (f.mailbox);

    f.voices.noteOn (46, 100, f.params);
    render (f.voices, 4800, f.params);
    f.voices.noteOn (42, 100, f.params); // the open hat gives way within 5 ms
    const auto out = render (f.voices, 4800, f.params);
    EXPECT_EQ (f.voices.activeVoices(), 1);
    EXPECT_NEAR (crossingsHz (out.left, 480, 4800), 500.0, 2.0);

    // A 0.2 s sound held for a second keeps sounding through its loop, and stops after the key.
    f.voices.reset();
    f.voices.noteOn (60, 100, f.params);
    const auto held = render (f.voices, 48000, f.params);
    EXPECT_GT (rmsOf (held.left, 40000, 48000), 0.2);
    f.voices.noteOff (60, f.params);
    render (f.voices, 24000, f.params);
    EXPECT_EQ (f.voices.activeVoices(), 0);
}

TEST (SimpleVoices, TheVoiceLimitLetsTheOldestGo)
{
    Fixture f;
    publish (f.mailbox, { zoneOf (sineSample (200.0, 2.0), 1, 0, 127, 60) });
    f.voices.update (f.mailbox);
    for (const int limit : { 1, 4, 32 })
    {
        SCOPED_TRACE (limit);
        f.voices.reset();
        f.params.maxVoices = limit;
        for (int k = 0; k < 40; ++k)
            f.voices.noteOn (40 + k, 100, f.params);
        EXPECT_EQ (f.voices.activeVoices(), limit);
    }
}

TEST (SimpleVoices, NewListsRebindVoicesAndOldListsAreFreedOnTheMessageSide)
{
    Fixture f;
    auto sample = sineSample (440.0, 1.0);
    std::weak_ptr<Sample> watch = sample;
    publish (f.mailbox, { zoneOf (sample, 7, 0, 127, 69) });
    f.voices.update (f.mailbox);
    f.voices.noteOn (69, 127, f.params);
    render (f.voices, 2400, f.params);

    // The same sound in a new list (another field changed) keeps playing without a break.
    {
        auto same = zoneOf (sample, 7, 0, 127, 69);
        same.gain = -6.0f;
        publish (f.mailbox, { same });
    }
    f.voices.update (f.mailbox);
    EXPECT_EQ (f.voices.activeVoices(), 1);
    EXPECT_EQ (f.mailbox.freeRetired(), 1) << "the first list came back at once";

    // A list without it: the voice fades out within 5 ms on the old list, which then goes back.
    sample.reset();
    publish (f.mailbox, { zoneOf (sineSample (300.0, 1.0), 8, 0, 127, 60) });
    f.voices.update (f.mailbox);
    const auto fade = render (f.voices, 480, f.params);
    EXPECT_GT (std::abs (fade.left[5]), 0.0f);
    EXPECT_EQ (f.voices.activeVoices(), 0);
    EXPECT_EQ (fade.left[300], 0.0f);
    EXPECT_FALSE (watch.expired()) << "the audio side never frees a sample";
    f.voices.update (f.mailbox); // nothing new: the list played out is retired
    EXPECT_EQ (f.mailbox.freeRetired(), 1);
    EXPECT_TRUE (watch.expired()) << "freed on the message side";

    // Two lists before the audio side looks: only the second is taken, the first freed by the
    // second publish.
    publish (f.mailbox, { zoneOf (sineSample (100.0, 1.0), 9, 0, 127, 60) });
    publish (f.mailbox, { zoneOf (sineSample (100.0, 1.0), 10, 0, 127, 60) });
    f.voices.update (f.mailbox);
    ASSERT_NE (f.voices.current(), nullptr);
    EXPECT_EQ (f.voices.current()->zones[0].id, 10);
}
} // namespace qv::sampler
