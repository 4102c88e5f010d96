// The voice engine measured from what it renders: pitch from key and root, Beats mode's fixed
// pitch and 30 ms release, choke groups, mono glide and legato, seamless loops, velocity curves,
// the sinc path's rejection of what a transposition would fold back, zone choice in large kits,
// key blends, round robin, toggles, the pedal, and lists re-bound or faded when a kit changes.

#include "sampler/dsp/StarterSounds.h"
#include "sampler/dsp/VoiceEngine.h"

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace qv::sampler
{
namespace
{
// Many tests write times as bare sample counts at this rate, such as 240 for 5 ms or 4800 for 100
// ms, so it can't be changed alone.
constexpr double rate = 48000.0;
constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;

// A full-scale sine, so its RMS is sqrt (0.5), about 0.707, which the level tests divide by. It
// does not build the sample's levels; a test that needs them calls buildLevels itself.
SamplePtr sineSample (double hz, double seconds, double sampleRate = rate, int channels = 1)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = sampleRate;
    s->audio.setSize (channels, (int) (seconds * sampleRate));
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < s->audio.getNumSamples(); ++i)
            s->audio.setSample (c, i, (float) std::sin (twoPi * hz * i / sampleRate));
    return s;
}

// By default one sound covers the whole keyboard with its root at 60, so key 60 plays a sample at
// its own pitch and key 72 at twice that.
Zone zoneOf (SamplePtr sample, int id, int lo = 0, int hi = 127, int root = 60)
{
    Zone z;
    z.id = id;
    z.path = "/test/" + juce::String (id) + ".wav";
    z.sample = std::move (sample);
    z.keyLow = lo;
    z.keyHigh = hi;
    z.root = root;
    return z;
}

struct Rendered
{
    std::vector<float> left, right;
};

// An engine with its mailbox, driven from a single thread. Tests set params first, publish zones,
// then play notes and render.
struct Rig
{
    SamplerEngine engine;
    ZoneMailbox mailbox;
    EngineParams params;

    Rig()
    {
        engine.prepare (rate);
        // With sensitivity 0 the velocity gain is 1 at any velocity, so levels can be compared
        // directly. The velocity test sets its own.
        params.velocitySensitivity = 0.0f;
    }
    ~Rig()
    {
        // The engine lets go first, so that the lists it was holding are among the retired ones
        // the next call frees.
        engine.letGo (mailbox);
        mailbox.freeRetired();
    }

    // Takes the snapshot straight away instead of waiting for the next block, so a noteOn right
    // after publish already finds the new zones.
    void publish (std::vector<Zone> zones)
    {
        auto s = std::make_unique<ZoneSnapshot>();
        s->zones = std::move (zones);
        mailbox.publish (std::move (s));
        engine.takeSnapshot (mailbox);
    }

    // Runs in blocks of 256 with a shorter last one: 4800 samples are 18 blocks and one of 192.
    // Each block takes the snapshot first, which also gives the engine regular chances to return
    // old lists.
    Rendered render (int samples)
    {
        Rendered r { std::vector<float> ((size_t) samples), std::vector<float> ((size_t) samples) };
        for (int pos = 0; pos < samples; pos += 256)
        {
            engine.takeSnapshot (mailbox);
            engine.render (params, r.left.data() + pos, r.right.data() + pos, std::min (256, samples - pos), {}, nullptr, nullptr);
        }
        return r;
    }

    /** Samples rendered until no voice sounds (at most limit). */
    int renderUntilSilent (int limit)
    {
        // The audio is thrown away; only the voice count matters. It is checked before each block
        // of 64, so the result is rounded up to a multiple of 64 samples, or 1.33 ms. A result
        // equal to the limit means no silence was seen in time.
        float l[64], r[64];
        for (int done = 0; done < limit; done += 64)
        {
            if (engine.activeVoices() == 0)
                return done;
            std::fill (l, l + 64, 0.0f);
            std::fill (r, r + 64, 0.0f);
            engine.render (params, l, r, 64, {}, nullptr, nullptr);
        }
        return limit;
    }
};

// Covers from up to but not including to, which may be at most x.size().
double rmsOf (const std::vector<float>& x, int from, int to)
{
    double sum = 0.0;
    for (int i = from; i < to; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    // An empty range divides by 1 instead of 0 and gives 0.
    return std::sqrt (sum / std::max (1, to - from));
}

// Mean frequency from upward zero crossings: whole periods between the first and the last, over
// the time they span. It suits a single clean tone; a second sound or a click would add or move
// crossings.
double crossingsHz (const std::vector<float>& x, int from, int to)
{
    // Each crossing is placed between samples by a straight line: from -0.25 to 0.75 it lies a
    // quarter of the way, at i - 1 + 0.25. The strict and non-strict comparisons keep the divisor
    // from being zero.
    std::vector<double> at;
    for (int i = from + 1; i < to; ++i)
        if (x[(size_t) i - 1] < 0.0f && x[(size_t) i] >= 0.0f)
            at.push_back (i - 1 + x[(size_t) i - 1] / (x[(size_t) i - 1] - x[(size_t) i]));
    // n crossings enclose n - 1 periods. Fewer than two enclose none, and 0 is returned, which
    // fails the checks that expect a pitch.
    return at.size() < 2 ? 0.0 : (double) (at.size() - 1) * rate / (at.back() - at.front());
}

/** The strongest frequency of a Hann-windowed stretch, refined between bins. */
double spectralPeakHz (const std::vector<float>& x, int from)
{
    // 32768 points make bins 48000 / 32768 = 1.46 Hz wide, coarser than the 0.3 Hz the pitch test
    // allows, hence the refinement below.
    constexpr int order = 15, size = 1 << order;
    juce::dsp::FFT fft (order);
    // Twice the transform size, as the JUCE call needs for its working space. Input that ends
    // early leaves zeros behind it.
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < size && from + i < (int) x.size(); ++i)
        data[(size_t) i] = x[(size_t) (from + i)] * (float) (0.5 - 0.5 * std::cos (twoPi * i / size));
    fft.performFrequencyOnlyForwardTransform (data.data());
    // The search leaves out bin 0 and stops short of the top, so best always has a neighbour on
    // both sides for the fit.
    int best = 1;
    for (int k = 2; k < size / 2 - 1; ++k)
        if (data[(size_t) k] > data[(size_t) best])
            best = k;
    // The tiny offset keeps the logarithm finite for an empty bin.
    const double a = std::log (data[(size_t) best - 1] + 1e-12), b = std::log (data[(size_t) best] + 1e-12),
                 c = std::log (data[(size_t) best + 1] + 1e-12);
    // The top of a parabola through the three log magnitudes. Equal neighbours leave the bin as it
    // is; a stronger lower one pulls it down, as for 261.63 Hz, which lies at bin 178.6 and peaks
    // in bin 179.
    return (best + 0.5 * (a - c) / (a - 2.0 * b + c)) * rate / size;
}
} // namespace

TEST (VoiceEngine, StarterTonePeaksAtThePitchOfItsKeyAndMode)
{
    struct Case
    {
        const char* what;
        PlayMode mode;
        int note;
        float speed;
        double hz;
    };
    const Case cases[] = {
        { "melodic, root", PlayMode::melodic, 60, 1.0f, 261.63 },
        { "melodic, an octave up", PlayMode::melodic, 72, 1.0f, 523.25 },
        { "melodic, an octave down", PlayMode::melodic, 48, 1.0f, 130.81 },
        { "melodic ignores speed", PlayMode::melodic, 60, 2.0f, 261.63 },
        { "classic follows speed", PlayMode::classic, 60, 2.0f, 523.25 },
        { "beats keeps the original pitch on any key", PlayMode::beats, 72, 1.0f, 261.63 },
        { "beats, far down", PlayMode::beats, 30, 1.0f, 261.63 },
    };
    // One sample serves all cases; each rig's zone shares ownership of it.
    const auto tone = makeStarterSound ("tone");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        rig.params.mode = c.mode;
        rig.params.speed = c.speed;
        rig.publish ({ zoneOf (tone, 1) });
        rig.engine.noteOn (rig.params, c.note, 1.0f);
        // One second leaves 45600 samples after the 2400 skipped for the start, enough to fill the
        // 32768 of the transform.
        const auto out = rig.render (48000);
        EXPECT_NEAR (spectralPeakHz (out.left, 2400), c.hz, 0.3);
    }
}

TEST (VoiceEngine, BeatsModeLetsGoInThirtyMillisecondsWhateverTheRelease)
{
    struct Case
    {
        PlayMode mode;
        float releaseMs;
        // The beats rows expect 30 ms whether 2000 or 1 ms is asked for. The last row asks for 1
        // ms and still expects about 5, the shortest release the engine gives.
        int atLeastMs, atMostMs;
    };
    // The release reaches the end level (1e-4, -80 dB) after exactly its time.
    const Case cases[] = { { PlayMode::beats, 2000.0f, 29, 32 }, { PlayMode::beats, 1.0f, 29, 32 },
                           { PlayMode::melodic, 200.0f, 199, 202 }, { PlayMode::melodic, 1.0f, 4, 7 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << codeOf (c.mode) << ", release " << c.releaseMs);
        Rig rig;
        rig.params.mode = c.mode;
        rig.params.release = c.releaseMs;
        auto z = zoneOf (sineSample (200.0, 3.0), 1);
        z.trigger = Trigger::untilLetGo; // gated, so that Beats mode hears the key come up
        rig.publish ({ z });
        rig.engine.noteOn (rig.params, 64, 1.0f);
        rig.render (4800);
        rig.engine.noteOff (rig.params, 64);
        // The sample lasts 3 s and only 100 ms have played, so silence here comes from the release
        // and not from the end of the sound.
        const double ms = rig.renderUntilSilent (48000) * 1000.0 / rate;
        // The extra 1.5 ms on both sides covers the 1.33 ms steps in which silence is noticed.
        EXPECT_GE (ms, c.atLeastMs - 1.5);
        EXPECT_LE (ms, c.atMostMs + 1.5);
    }
}

TEST (VoiceEngine, AChokeGroupCutsItsSoundingVoiceInFiveMilliseconds)
{
    // Group 0 means no group: two sounds that both carry 0 must not cut each other.
    for (const int group : { 1, 0 })
    {
        SCOPED_TRACE (testing::Message() << "choke group " << group);
        Rig rig;
        auto open = zoneOf (sineSample (300.0, 2.0), 1, 46, 46, 46);
        // With the sounds panned hard to opposite sides, each channel shows one voice, and the
        // choked one can be measured while the other plays.
        open.pan = -1.0f; // the open hat alone on the left
        open.choke = group;
        auto closed = zoneOf (sineSample (500.0, 2.0), 2, 42, 42, 42);
        closed.pan = 1.0f;
        closed.choke = group;
        rig.publish ({ open, closed });
        rig.engine.noteOn (rig.params, 46, 1.0f);
        const auto before = rig.render (4800);
        rig.engine.noteOn (rig.params, 42, 1.0f);
        const auto after = rig.render (4800);
        const double openLevel = rmsOf (before.left, 2400, 4800);
        ASSERT_GT (openLevel, 0.5);
        if (group > 0)
        {
            // 120 samples are the first half of the 5 ms fade: the voice must still be heard
            // there, not cut off at once.
            EXPECT_GT (rmsOf (after.left, 0, 120), 0.3 * openLevel);
            // The fade takes 240 samples, after which the left channel has to be exactly silent.
            EXPECT_EQ (rmsOf (after.left, 241, 4800), 0.0);
            EXPECT_EQ (rig.engine.activeVoices(), 1);
        }
        else
            EXPECT_NEAR (rmsOf (after.left, 2400, 4800), openLevel, 0.01);
        EXPECT_GT (rmsOf (after.right, 2400, 4800), 0.5);
    }
}

TEST (VoiceEngine, MonoLegatoRetunesOneVoiceAndGlideMovesItsPitchOverTime)
{
    // Long enough to play two seconds an octave up without a loop, whose crossfade would move
    // the zero crossings.
    const auto looped = zoneOf (sineSample (261.6255653, 4.0), 1);

    Rig rig;
    rig.params.mono = true;
    rig.params.legato = true;
    rig.publish ({ looped });
    rig.engine.noteOn (rig.params, 60, 1.0f);
    auto out = rig.render (9600);
    EXPECT_NEAR (crossingsHz (out.left, 2400, 9600), 261.63, 0.5);
    rig.engine.noteOn (rig.params, 62, 1.0f);
    // Measured from the very first sample, so any stretch still at the old pitch would pull the
    // mean down.
    out = rig.render (9600);
    EXPECT_EQ (rig.engine.activeVoices(), 1) << "legato retunes the sounding voice";
    EXPECT_NEAR (crossingsHz (out.left, 0, 9600), 293.66, 0.5) << "without glide the pitch jumps at once";
    // Key 60 is still held and has to be remembered under 62; its pitch comes back without a new
    // note-on.
    rig.engine.noteOff (rig.params, 62);
    out = rig.render (9600);
    EXPECT_NEAR (crossingsHz (out.left, 0, 9600), 261.63, 0.5) << "letting go of the top key returns to the one below";
    rig.engine.setSustain (true);
    rig.engine.noteOff (rig.params, 60);
    // Only 0.6 s of the 4 s sample has played, so silence within half a second can only come from
    // the release.
    EXPECT_LT (rig.renderUntilSilent (48000), 24000) << "the last key of a mono line releases even with the pedal down";

    // Glide: the pitch sweeps from the old key to the new one instead of jumping.
    Rig glide;
    glide.params.mono = true;
    glide.params.legato = true;
    glide.params.glide = 200.0f;
    glide.publish ({ looped });
    glide.engine.noteOn (glide.params, 60, 1.0f);
    glide.render (4800);
    glide.engine.noteOn (glide.params, 72, 1.0f);
    out = glide.render (48000);
    // Three windows along the sweep: the first 50 ms, 100 to 150 ms, and from 750 ms on, long
    // after the 200 ms glide. A jump would fail the middle check, and a pitch that stayed put the
    // early one.
    const double early = crossingsHz (out.left, 0, 2400);
    const double middle = crossingsHz (out.left, 4800, 7200);
    const double late = crossingsHz (out.left, 36000, 48000);
    EXPECT_GT (early, 261.63 * 1.05);
    EXPECT_LT (early, middle);
    EXPECT_LT (middle, 523.25 * 0.98);
    EXPECT_NEAR (late, 523.25, 1.0);

    // Without legato every new key restarts the sound; with glide it still starts from the last.
    Rig restart;
    restart.params.mono = true;
    restart.publish ({ looped });
    restart.engine.noteOn (restart.params, 60, 1.0f);
    restart.render (4800);
    restart.engine.noteOn (restart.params, 67, 1.0f);
    out = restart.render (4800);
    // Starts 10 ms in, when the old voice's 5 ms fade is over and can no longer disturb the zero
    // crossings.
    EXPECT_NEAR (crossingsHz (out.left, 480, 4800), 392.0, 1.0);
    EXPECT_EQ (restart.engine.activeVoices(), 1) << "the old voice faded out in 5 ms";
}

TEST (VoiceEngine, LegatoJumpRestartsTheSoundIntoTheSample)
{
    // A sample whose level is its own time in seconds: what a voice reads tells where it is.
    auto ramp = std::make_shared<Sample>();
    // The sample keeps its default rate, and the expected values below count on that being 48 kHz.
    ramp->audio.setSize (1, 48000);
    for (int i = 0; i < 48000; ++i)
        ramp->audio.setSample (0, i, (float) i / 48000.0f);
    Rig rig;
    rig.params.mono = true;
    rig.params.legato = true;
    // In milliseconds: 100 ms into the ramp is a level of 0.1.
    rig.params.legatoJump = 100.0f;
    // Without an attack the output is the ramp itself and not the ramp scaled by an envelope.
    rig.params.attack = 0.0f;
    rig.publish ({ zoneOf (ramp, 1) });
    rig.engine.noteOn (rig.params, 60, 1.0f);
    rig.render (480);
    rig.engine.noteOn (rig.params, 61, 1.0f);
    const auto out = rig.render (960);
    // After the old voice's 5 ms fade only the new one sounds, 100 ms into the ramp and reading
    // it a semitone up.
    const double increment = std::exp2 (1.0 / 12.0);
    for (const int at : { 480, 960 - 1 })
        EXPECT_NEAR (out.left[(size_t) at], 0.1 + at * increment / 48000.0, 1e-4) << at;
}

TEST (VoiceEngine, LoopsPlayWithoutADiscontinuityAtTheLoopPoint)
{
    struct Case
    {
        const char* what;
        // Start and end are fractions of the sample's length. 0.3013 to 0.7071 of 2 s is 0.8116 s,
        // or 357.9 periods of 441 Hz, so a bare jump lands at a different phase.
        float ls, le, xfMs;
        double sampleRate;
        bool seamless;
    };
    // 441 Hz: a period of exactly 100 frames at 44.1 kHz; the sample lasts 2 s, so 0.25 to 0.75
    // is 441 whole periods there.
    const Case cases[] = {
        { "crossfaded loop of a length that breaks the period", 0.3013f, 0.7071f, 20.0f, 48000.0, true },
        { "crossfaded loop at another odd length", 0.25f, 0.4337f, 5.0f, 48000.0, true },
        { "loop of whole periods needs no crossfade", 0.25f, 0.75f, 0.0f, 44100.0, true },
        { "a bare loop that breaks the period clicks", 0.3013f, 0.7071f, 0.0f, 48000.0, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        auto z = zoneOf (sineSample (441.0, 2.0, c.sampleRate), 1);
        z.loop = true;
        z.loopStart = c.ls;
        z.loopEnd = c.le;
        z.loopCrossfade = c.xfMs;
        rig.publish ({ z });
        rig.engine.noteOn (rig.params, 60, 1.0f);
        const auto out = rig.render (3 * 48000);
        // The largest step between neighbouring samples, taken after the first 100 ms so that the
        // start of the note does not count.
        float steepest = 0.0f;
        for (size_t i = 4800; i < out.left.size(); ++i)
            steepest = std::max (steepest, std::abs (out.left[i] - out.left[i - 1]));
        // The steepest step a full-scale 441 Hz sine makes by itself, about 0.058. A seamless loop
        // may exceed it by 2 percent; a click has to exceed it by half.
        const float ownSlope = (float) (twoPi * 441.0 / rate);
        // From 2 s on, where the sample without its loop would already have ended.
        ASSERT_GT (rmsOf (out.left, 96000, 3 * 48000), 0.3) << "still sounding after several loops";
        if (c.seamless)
        {
            EXPECT_LE (steepest, ownSlope * 1.02f);
        }
        else
        {
            EXPECT_GT (steepest, ownSlope * 1.5f);
        }
    }
}

TEST (VoiceEngine, VelocityCurvesShapeTheLevel)
{
    struct Case
    {
        int curve;
        float sensitivity, velocity;
        // The curves raise velocity to 0.6, 1 and 1.6, and the level follows the square: 0.5 gives
        // 0.435, 0.25 and 0.109. Half the sensitivity on the linear curve gives 0.5 * 0.25 + 0.5 =
        // 0.625.
        double gain; // A v'^2 + 1 - A with v' the curved velocity
    };
    const Case cases[] = {
        { 0, 1.0f, 0.5f, std::pow (0.5, 1.2) },
        { 1, 1.0f, 0.5f, 0.25 },
        { 2, 1.0f, 0.5f, std::pow (0.5, 3.2) },
        { 1, 0.5f, 0.5f, 0.5 * 0.25 + 0.5 },
        { 2, 0.0f, 0.2f, 1.0 },
        { 0, 1.0f, 1.0f, 1.0 },
    };
    const auto sine = sineSample (400.0, 1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "curve " << c.curve << ", sensitivity " << c.sensitivity << ", velocity " << c.velocity);
        Rig rig;
        rig.params.velocityCurve = c.curve;
        rig.params.velocitySensitivity = c.sensitivity;
        rig.publish ({ zoneOf (sine, 1) });
        rig.engine.noteOn (rig.params, 60, c.velocity);
        const auto out = rig.render (9600);
        // Dividing by the RMS of a full-scale sine turns the measurement into a gain. The
        // tolerance is 1 percent of that gain, so the quiet curves are held as tightly as the loud
        // ones.
        EXPECT_NEAR (rmsOf (out.left, 2400, 9600) / std::sqrt (0.5), c.gain, 0.01 * c.gain);
    }
}

TEST (VoiceEngine, AnOctaveUpRejectsWhatWouldFoldBackAndPassesTheRest)
{
    // A sweep through a band, played an octave up: from 12 kHz the doubled tone lies past the
    // output's Nyquist frequency and must be filtered out, not folded back into the audible band.
    struct Case
    {
        double fromHz, toHz;
        // The first sweep doubles to 26 to 44 kHz, which would fold back to between 22 and 4 kHz.
        // The second becomes 1 to 16 kHz and must pass within half a dB.
        double lowestDb, highestDb; // output level relative to the sweep's own level
    };
    const Case cases[] = { { 13000.0, 22000.0, -200.0, -60.0 }, { 500.0, 8000.0, -0.5, 0.5 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fromHz << " to " << c.toHz << " Hz");
        auto sweep = std::make_shared<Sample>();
        sweep->audio.setSize (1, 96000);
        double phase = 0.0;
        for (int i = 0; i < 96000; ++i)
        {
            const double hz = c.fromHz + (c.toHz - c.fromHz) * i / 96000.0;
            sweep->audio.setSample (0, i, (float) std::sin (phase));
            // The phase is summed step by step, because sin (2 pi hz t) with a changing hz would
            // sweep twice as far as intended.
            phase += twoPi * hz / rate;
        }
        // Needed after the audio is filled in: the levels are made from it, and an octave up reads
        // from the first of them.
        sweep->buildLevels();
        ASSERT_GE (sweep->levels.size(), 1u);
        Rig rig;
        auto z = zoneOf (sweep, 1);
        z.fadeIn = 0.0f;
        rig.publish ({ z });
        rig.engine.noteOn (rig.params, 72, 1.0f);
        const auto out = rig.render (48000);
        // Leaves out 50 ms at both ends, where the sweep starts and stops abruptly. Full silence
        // comes to -240 dB and so misses even the -200 dB lower limit: a voice that never played
        // can't pass as good rejection.
        const double db = 20.0 * std::log10 (rmsOf (out.left, 2400, 45600) / std::sqrt (0.5) + 1e-12);
        RecordProperty ("levelDbFrom" + std::to_string ((int) c.fromHz), juce::String (db, 1).toStdString());
        EXPECT_GE (db, c.lowestDb);
        EXPECT_LE (db, c.highestDb);
    }
}

TEST (VoiceEngine, LevelChoiceFollowsTheIncrement)
{
    // Only lengths and increments matter in this test; nothing is rendered.
    auto s = sineSample (100.0, 1.0);
    s->buildLevels();
    ASSERT_EQ (s->levels.size(), 4u);
    struct Case
    {
        double increment;
        int level;
        double scaled;
    };
    // The level is the number of whole octaves in the increment, and each halves what is left: 3.0
    // takes level 1 and steps 1.5. 64 would need level 6 but is held at 4, the last one built, so
    // it steps 64 / 16 = 4.
    const Case cases[] = { { 1.0, 0, 1.0 }, { 1.9, 0, 1.9 }, { 2.0, 1, 1.0 }, { 3.0, 1, 1.5 }, { 4.0, 2, 1.0 }, { 64.0, 4, 4.0 } };
    for (const auto& c : cases)
    {
        SamplerVoice v;
        // The voice gets a plain pointer and its frame count by hand, with no engine involved, so
        // s has to outlive it.
        v.sample = s.get();
        v.call.frames = s->getNumFrames();
        v.chooseLevel (c.increment);
        EXPECT_EQ (v.call.level, c.level) << c.increment;
        EXPECT_DOUBLE_EQ (v.call.scaledIncrement, c.scaled) << c.increment;
        // Level 0 is the sample itself and is not in the list, so level n is found at index n - 1.
        EXPECT_EQ (v.call.levelCount, c.level == 0 ? v.call.frames : s->levels[(size_t) c.level - 1].getNumSamples());
    }
}

TEST (VoiceEngine, LargeKitsPlayTheZonesUnderTheKeyWhereverTheyStand)
{
    // 200 zones: the first 180 on the low keys, the sound of key 100 far down the list.
    std::vector<Zone> zones;
    const auto sine = sineSample (300.0, 1.0);
    for (int i = 0; i < 200; ++i)
    {
        // Index 185 goes to key 105 with id 186. Key 5 gets the indices 5, 25 and so on up to 165,
        // nine zones in all, the last with id 166 = 161 + 5.
        const int key = i < 180 ? i % 20 : 100 + (i - 180);
        zones.push_back (zoneOf (sine, i + 1, key, key, key));
    }
    Rig rig;
    rig.publish (zones);
    for (const int key : { 100, 119, 5 })
    {
        SCOPED_TRACE (key);
        // Clears the voices of the key before, so that the count belongs to this key alone.
        rig.engine.allVoicesOff();
        rig.engine.noteOn (rig.params, key, 1.0f);
        const int expected = key < 20 ? 9 : 1; // keys 0..19 hold nine zones each
        EXPECT_EQ (rig.engine.activeVoices(), expected);
        EXPECT_EQ (rig.engine.lastZoneId, key < 20 ? 161 + key : 181 + (key - 100));
        const auto out = rig.render (4800);
        EXPECT_GT (rmsOf (out.left, 2400, 4800), 0.5);
    }
}

TEST (VoiceEngine, KeyBlendCrossesNeighbouringZonesWithEqualPower)
{
    struct Case
    {
        float blend;
        int note;
        // Key 62 counts as position 0 and key 67 as 1, so key 64 lies at 0.4. The gains are sin
        // (0.6 * 90 degrees) = 0.809 and sin (0.4 * 90 degrees) = 0.588, whose squares add up to
        // 1.
        double lower, upper; // crossfade gains, 0 for a zone that does not sound
    };
    const double halfPi = juce::MathConstants<double>::halfPi;
    const Case cases[] = {
        { 1.0f, 64, std::sin (0.6 * halfPi), std::sin (0.4 * halfPi) },
        { 1.0f, 62, 1.0, 0.0 },
        { 1.0f, 67, 0.0, 1.0 },
        { 1.0f, 66, std::sin (0.2 * halfPi), std::sin (0.8 * halfPi) },
        { 0.0f, 64, 1.0, 0.0 },
    };
    const auto sine = sineSample (300.0, 1.0);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "blend " << c.blend << ", note " << c.note);
        Rig rig;
        rig.params.keyBlend = c.blend;
        rig.publish ({ zoneOf (sine, 1, 60, 64, 60), zoneOf (sine, 2, 65, 70, 65) });
        rig.engine.noteOn (rig.params, c.note, 1.0f);
        // A zone without a voice leaves its 0 here, which is what the cases expect of it.
        double lower = 0.0, upper = 0.0;
        // Looks through every slot, so the test does not depend on which slots the engine picks.
        for (int i = 0; i < SamplerEngine::numVoices; ++i)
            if (const auto& v = rig.engine.voice (i); v.active)
                (v.zoneId == 1 ? lower : upper) = v.crossfadeGain;
        EXPECT_NEAR (lower, c.lower, 1e-3);
        EXPECT_NEAR (upper, c.upper, 1e-3);
    }
}

TEST (VoiceEngine, RoundRobinTakesTurnsPerNoteOrAtRandomWithoutRepeats)
{
    const auto sine = sineSample (300.0, 0.2);
    std::vector<Zone> zones;
    for (int i = 0; i < 3; ++i)
    {
        auto z = zoneOf (sine, i + 1, 60, 62);
        // The shared group number makes the three zones alternatives; ungrouped, all three would
        // sound on each key.
        z.roundRobin = 1;
        zones.push_back (z);
    }
    // Gives -1 unless exactly one voice sounds, so two members playing together can't pass as a
    // turn.
    auto playedOn = [] (Rig& rig, int note)
    {
        rig.engine.allVoicesOff();
        rig.engine.noteOn (rig.params, note, 1.0f);
        return rig.engine.activeVoices() == 1 ? rig.engine.lastZoneId : -1;
    };

    Rig inTurn;
    inTurn.publish (zones);
    std::vector<int> order;
    for (int i = 0; i < 4; ++i)
        order.push_back (playedOn (inTurn, 60));
    // The fourth press wraps round to the first member.
    EXPECT_EQ (order, (std::vector<int> { 1, 2, 3, 1 }));
    EXPECT_EQ (playedOn (inTurn, 61), 1) << "each note keeps its own counter";

    Rig random;
    random.params.randomTakes = true;
    random.publish (zones);
    int last = playedOn (random, 60);
    // Indexed by zone id, 1 to 3; slot 0 stays unused.
    std::array<int, 4> seen {};
    for (int i = 0; i < 200; ++i)
    {
        const int now = playedOn (random, 60);
        // Stops the test before a -1 could be used as an index.
        ASSERT_GE (now, 1);
        EXPECT_NE (now, last);
        ++seen[(size_t) now];
        last = now;
    }
    // The product is 0 as soon as one member was never played.
    EXPECT_GT (seen[1] * seen[2] * seen[3], 0) << "every member is heard";

    Rig single;
    // With a single member the rule against repeats has nothing else to choose, so it has to play
    // again instead of falling silent.
    single.params.randomTakes = true;
    single.publish ({ zones[0] });
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (playedOn (single, 60), 1);
}

TEST (VoiceEngine, TogglesOneShotsAndThePedalDecideWhenAVoiceLetsGo)
{
    struct Case
    {
        const char* what;
        Trigger trig;
        PlayMode mode;
        bool pedal;
        bool soundsAfterNoteOff;
    };
    const Case cases[] = {
        { "gated", Trigger::untilLetGo, PlayMode::melodic, false, false },
        { "gated under the pedal", Trigger::untilLetGo, PlayMode::melodic, true, true },
        { "to the end", Trigger::toTheEnd, PlayMode::melodic, false, true },
        { "auto in beats is one-shot", Trigger::automatic, PlayMode::beats, false, true },
        { "auto in melodic is gated", Trigger::automatic, PlayMode::melodic, false, false },
        { "on and off", Trigger::onAndOff, PlayMode::melodic, false, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        rig.params.mode = c.mode;
        // A 10 ms release is long over after the 100 ms rendered below, so a voice still active
        // there was not let go.
        rig.params.release = 10.0f;
        auto z = zoneOf (sineSample (300.0, 2.0), 1);
        z.trigger = c.trig;
        rig.publish ({ z });
        rig.engine.setSustain (c.pedal);
        rig.engine.noteOn (rig.params, 60, 1.0f);
        rig.render (2400);
        rig.engine.noteOff (rig.params, 60);
        rig.render (4800);
        EXPECT_EQ (rig.engine.activeVoices(), c.soundsAfterNoteOff ? 1 : 0);
        // The key is already up, so raising the pedal is what has to release the voice.
        if (c.pedal)
        {
            rig.engine.setSustain (false);
            EXPECT_LT (rig.renderUntilSilent (48000), 2400) << "the pedal coming up releases";
        }
        if (c.trig == Trigger::onAndOff)
        {
            // For a toggle the same key is pressed again. The 2 s sample is far from its end, so
            // silence shows that the press let go of the voice.
            rig.engine.noteOn (rig.params, 60, 1.0f);
            EXPECT_LT (rig.renderUntilSilent (48000), 2400) << "the second press releases and starts nothing";
            EXPECT_EQ (rig.engine.activeVoices(), 0);
        }
    }
}

TEST (VoiceEngine, ReleaseTriggersAreQuieterAfterALongNote)
{
    const auto sine = sineSample (300.0, 1.0);
    auto rel = zoneOf (sine, 2);
    rel.onRelease = true;
    struct Case
    {
        int heldSamples;
        double gain;
    };
    // Three seconds give 0.65 * e^-2 + 0.35 = 0.438. The 0.35 is a floor: however long the key was
    // held, the release sound stays audible.
    const Case cases[] = { { 0, 1.0 }, { 3 * 48000, std::exp (-2.0) * 0.65 + 0.35 } };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.publish ({ zoneOf (sine, 1), rel });
        rig.engine.noteOn (rig.params, 60, 1.0f);
        // Held time passes only by rendering, so the loop plays the three seconds out; with 0 the
        // key goes up at once.
        for (int done = 0; done < c.heldSamples; done += 4800)
            rig.render (4800);
        // Silences the held sound but must not forget the key: the noteOff that follows still has
        // to start the release zone, now alone and in slot 0.
        rig.engine.allVoicesOff();
        rig.engine.noteOff (rig.params, 60);
        ASSERT_EQ (rig.engine.activeVoices(), 1);
        EXPECT_EQ (rig.engine.voice (0).zoneId, 2);
        EXPECT_NEAR (rig.engine.voice (0).velocityGain, c.gain, 1e-3);
        // The key is already up, so no later note-off could end this voice; it plays to its end.
        EXPECT_TRUE (rig.engine.voice (0).oneShot);
    }
}

TEST (VoiceEngine, TheVoiceLimitFadesTheOldestReleasingVoiceFirst)
{
    Rig rig;
    rig.params.poly = 2;
    // A release this long keeps note 62 sounding and counted when the third note arrives, so the
    // limit of two really is exceeded.
    rig.params.release = 5000.0f;
    rig.publish ({ zoneOf (sineSample (300.0, 2.0), 1) });
    rig.engine.noteOn (rig.params, 60, 1.0f);
    rig.engine.noteOn (rig.params, 62, 1.0f);
    rig.engine.noteOff (rig.params, 62); // the newer one releases
    rig.engine.noteOn (rig.params, 64, 1.0f);
    // 10 ms, enough for a 5 ms fade of the voice that had to go.
    rig.render (480);
    std::vector<int> notes;
    for (int i = 0; i < SamplerEngine::numVoices; ++i)
        if (rig.engine.voice (i).active)
            notes.push_back (rig.engine.voice (i).note);
    // Slot order says nothing about note order, so the notes are sorted before they are compared.
    std::sort (notes.begin(), notes.end());
    // Note 60 is the oldest, but its key is still held; the releasing 62 goes first although it
    // started later.
    EXPECT_EQ (notes, (std::vector<int> { 60, 64 }));
}

TEST (VoiceEngine, ANewKitKeepsUnchangedSoundsAndFadesTheRest)
{
    // Equal audio in two separate objects: a sound counts as unchanged when it has the same sample
    // object, not the same content.
    const auto a = sineSample (300.0, 2.0), b = sineSample (300.0, 2.0);
    Rig rig;
    rig.publish ({ zoneOf (a, 1, 60, 60), zoneOf (a, 2, 62, 62) });
    rig.engine.noteOn (rig.params, 60, 1.0f);
    rig.engine.noteOn (rig.params, 62, 1.0f);
    rig.render (2400);
    // Zone 1 keeps its sample (moved in the list); zone 2 gets another one.
    rig.publish ({ zoneOf (b, 2, 62, 62), zoneOf (a, 1, 60, 60) });
    // The voice of the replaced sound is still fading, so both count until the render below.
    EXPECT_EQ (rig.engine.activeVoices(), 2);
    EXPECT_EQ (rig.mailbox.freeRetired(), 0) << "the old list stays while a voice plays out on it";
    // 10 ms, long enough for the replaced sound's fade to finish.
    rig.render (480);
    ASSERT_EQ (rig.engine.activeVoices(), 1);
    for (int i = 0; i < 2; ++i)
    {
        if (rig.engine.voice (i).active)
        {
            EXPECT_EQ (rig.engine.voice (i).zoneId, 1) << "the sound that kept its sample plays on";
        }
    }
    // One more block lets the engine take the snapshot again and return the old list before the
    // mailbox is asked to free it.
    rig.render (256);
    EXPECT_EQ (rig.mailbox.freeRetired(), 1) << "the old list goes back once its last voice ended";
    // The engine now reads the new list, in which zone 2 with its new sample comes first.
    EXPECT_EQ (rig.engine.current()->zones[0].sample, b);
}
} // namespace qv::sampler
