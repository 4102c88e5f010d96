// Sounds that follow the song's tempo, stretched by their voices: how long they last for every
// way a sound follows (the kit's switch, fitted to its bars, by its own ratio, the tempo of the
// sound a part was cut from), a copy rendered for the tempo needing no stretcher and one for an
// older tempo stretched the rest of the way, Voice mode on top, a full pool; then a real loop
// through the real stretcher keeping its pitch and its beats, and held notes carried onto their
// stretched copies without a dip.

#include "sampler/dsp/Renderer.h"
#include "sampler/dsp/StretchAdapter.h"
#include "sampler/dsp/tests/VoiceRig.h"
#include "sampler/dsp/tests/VoiceStretchSupport.h"

namespace qv::sampler
{
using namespace voicetest;

namespace
{
SamplePtr constant (double seconds)
{
    return makeSound (seconds, [] (double) { return 0.5f; });
}

/** A one-bar loop at 120 bpm (2 s) that plays to its end. */
Zone loopZone (int id, SamplePtr sound)
{
    Zone z = zoneOf (std::move (sound), id);
    z.bpm = 120.0f;
    z.bars = 1.0f;
    z.trigger = Trigger::toTheEnd;
    z.fadeOut = 0.0f;
    z.mode = PlayMode::beats;
    return z;
}

/** Samples from now until no voice sounds. */
int lifetime (Rig& rig)
{
    float l[256], r[256];
    int done = 0;
    while (rig.engine.activeVoices() > 0 && done < 20 * (int) rate)
    {
        std::fill (l, l + 256, 0.0f);
        rig.engine.render (rig.params, l, r, 256, {}, nullptr, nullptr);
        done += 256;
    }
    return done;
}
} // namespace

TEST (VoiceTempo, ASoundThatFollowsTheTempoLastsAsLongAsTheTempoAsks)
{
    struct Case
    {
        const char* what;
        TempoSync sync;
        bool follow;
        float tempo;
        double seconds;    // how long it sounds
        double timeRatio;  // what the stretcher was asked for, 0 for no stretcher
        float ratio = 1.0f, syncbars = 0.0f;
        double renderedSeconds = 0.0; // a copy rendered for some tempo
        PlayMode mode = PlayMode::beats;
        int note = 60, stretchers = 1;
        bool part = false; // the zone is a part cut from a sound that holds the tempo
    };
    const Case cases[] = {
        { "fitted to its bar at 90 bpm: 4/3 as long", TempoSync::fitToBars, false, 90.0f, 8.0 / 3.0, 4.0 / 3.0 },
        { "the kit's follow switch on does the same", TempoSync::followKit, true, 90.0f, 8.0 / 3.0, 4.0 / 3.0 },
        { "the kit's follow switch off: as recorded", TempoSync::followKit, false, 90.0f, 2.0, 0.0 },
        { "as recorded", TempoSync::asRecorded, true, 90.0f, 2.0, 0.0 },
        { "at its own tempo nothing is stretched", TempoSync::fitToBars, false, 120.0f, 2.0, 0.0 },
        { "by its own ratio", TempoSync::byRatio, false, 90.0f, 1.0, 0.5, 0.5f },
        { "fitted to two bars of its own", TempoSync::fitToBars, false, 120.0f, 4.0, 2.0, 1.0f, 2.0f },
        { "a copy rendered for this tempo plays without a stretcher", TempoSync::fitToBars, false, 90.0f, 8.0 / 3.0, 0.0, 1.0f, 0.0f, 8.0 / 3.0 },
        { "a copy rendered for 100 bpm is stretched the rest of the way", TempoSync::fitToBars, false, 90.0f, 8.0 / 3.0, 10.0 / 9.0, 1.0f, 0.0f, 2.4 },
        { "no stretcher free: as recorded", TempoSync::fitToBars, false, 90.0f, 2.0, 0.0, 1.0f, 0.0f, 0.0, PlayMode::beats, 60, 0 },
        { "Voice mode an octave up: pitch from resampling, 4/3 as long", TempoSync::fitToBars, false, 90.0f, 8.0 / 3.0, 8.0 / 3.0, 1.0f, 0.0f, 0.0, PlayMode::voice, 72 },
        { "a part takes the tempo of the sound it was cut from", TempoSync::fitToBars, false, 90.0f, 8.0 / 3.0, 4.0 / 3.0, 1.0f, 0.0f, 0.0, PlayMode::beats, 60, 1, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Rig rig;
        std::vector<std::unique_ptr<VoiceStretcher>> pool;
        CountingStretcher* counting = nullptr;
        for (int i = 0; i < c.stretchers; ++i)
        {
            auto s = std::make_unique<CountingStretcher>();
            counting = s.get();
            pool.push_back (std::move (s));
        }
        rig.engine.setStretchers (std::move (pool));

        const auto sound = constant (2.0);
        Zone z = loopZone (1, sound);
        z.sync = c.sync;
        z.ratio = c.ratio;
        z.syncBars = c.syncbars;
        z.mode = c.mode;
        if (c.renderedSeconds > 0.0)
            z.rendered = constant (c.renderedSeconds);
        std::vector<Zone> zones { z };
        if (c.part)
        {
            // The part holds no tempo of its own; the whole sound it came from does.
            Zone whole = zones[0];
            whole.id = 2;
            whole.source = true;
            zones[0].bpm = 0.0f;
            zones[0].sync = TempoSync::asRecorded;
            zones[0].parent = 2;
            zones.push_back (whole);
        }
        rig.publish (zones);
        rig.params.tempo = c.tempo;
        rig.params.follow = c.follow;
        rig.engine.noteOn (rig.params, c.note, 1.0f);
        const double flush = c.timeRatio > 0.0 ? 0.01 : 0.0; // a stretcher is flushed for 10 ms
        EXPECT_NEAR (lifetime (rig) / rate, c.seconds + flush, 256.0 / rate);
        if (counting != nullptr)
        {
            if (c.timeRatio > 0.0)
                EXPECT_NEAR ((double) counting->framesOut / (double) counting->framesIn, c.timeRatio, 0.01);
            else
                EXPECT_EQ (counting->framesOut, 0);
        }
    }
}

TEST (VoiceTempo, ASoundingLoopFollowsATempoThatMoves)
{
    // 1 s at 90 bpm plays 0.75 s of the bar; the other 1.25 s at 60 bpm take twice as long.
    Rig rig;
    std::vector<std::unique_ptr<VoiceStretcher>> pool;
    pool.push_back (std::make_unique<CountingStretcher>());
    rig.engine.setStretchers (std::move (pool));
    Zone z = loopZone (1, constant (2.0));
    z.sync = TempoSync::fitToBars;
    rig.publish ({ z });
    rig.params.tempo = 90.0f;
    rig.engine.noteOn (rig.params, 60, 1.0f);
    rig.render ((int) rate);
    rig.params.tempo = 60.0f;
    EXPECT_NEAR (1.0 + lifetime (rig) / rate, 1.0 + 2.0 * 1.25 + 0.01, 256.0 / rate);
}

TEST (VoiceTempo, ALoopAt120PlayedAt90KeepsItsPitchAndItsBeatsFromTheStart)
{
    // A bar at 120 bpm: a 440 Hz note of 100 ms on every beat. At 90 bpm through the real
    // stretcher the notes land every 2/3 s from the first sample on, still at 440 Hz.
    constexpr double beat = 0.5;
    const auto loop = makeSound (2.0, [] (double t)
    {
        const double into = std::fmod (t, beat);
        return into < 0.1 ? 0.5f * (float) std::sin (twoPi * 440.0 * into) : 0.0f;
    });
    Rig rig;
    rig.engine.prepareStretchers (rate);
    Zone z = loopZone (1, loop);
    z.sync = TempoSync::fitToBars;
    rig.publish ({ z });
    rig.params.tempo = 90.0f;
    rig.engine.noteOn (rig.params, 60, 1.0f);
    const auto take = rig.render ((int) (3.0 * rate));

    // A note starts where the output first passes 0.02 after at least 0.2 s below it.
    std::vector<double> onsets;
    int lastLoud = -(int) rate;
    for (int i = 0; i < (int) take.left.size(); ++i)
    {
        if (std::abs (take.left[(size_t) i]) <= 0.02f)
            continue;
        if (i - lastLoud > (int) (0.2 * rate))
            onsets.push_back (i / rate);
        lastLoud = i;
    }
    ASSERT_EQ (onsets.size(), 4u) << "one note per beat, nothing smeared into extra ones";
    const double stretchedBeat = beat * 120.0 / 90.0;
    for (size_t k = 0; k < onsets.size(); ++k)
        EXPECT_NEAR (onsets[k], (double) k * stretchedBeat, 0.006) << "beat " << k;
    EXPECT_NEAR ((onsets.back() - onsets.front()) / (3.0 * beat), 4.0 / 3.0, 0.005);
    for (double at : onsets)
        EXPECT_NEAR (crossingsHz (take.left, (int) ((at + 0.02) * rate), (int) ((at + 0.08) * rate)), 440.0, 2.0);
    // The last note ends 4/3 x 1.6 s in; past it the stretcher's window leaves only a faint
    // ring-out.
    int last = (int) take.left.size() - 1;
    while (last > 0 && std::abs (take.left[(size_t) last]) <= 0.02f)
        --last;
    EXPECT_NEAR (last / rate, 3.0 * stretchedBeat + 0.1 * 4.0 / 3.0, 0.01);
}
TEST (VoiceTempo, AHeldNoteGoesOnFromWhereItIsWhenItsStretchedCopyArrives)
{
    // A steady chord of four partials, one bar at 120 bpm, held at 90 bpm: the voice stretches
    // it until the renderer's copy for 90 bpm comes in a new list, then plays the copy. The
    // level heard stays within 1 dB across the swap, and the copy is what sounds afterwards.
    const auto chord = makeSound (2.0, [] (double t)
    {
        double x = 0.0;
        for (double hz : { 220.0, 311.1, 415.3, 523.3 })
            x += std::sin (twoPi * hz * t);
        return 0.12f * (float) x;
    }, 2);
    struct Case
    {
        const char* what;
        PlayMode mode;
    };
    for (const auto& c : { Case { "melodic", PlayMode::melodic }, Case { "voice", PlayMode::voice } })
    {
        Rig rig;
        rig.engine.prepareStretchers (rate);
        rig.params.mode = c.mode;
        Zone z = zoneOf (chord, 1);
        z.bpm = 120.0f;
        z.bars = 1.0f;
        z.sync = TempoSync::fitToBars;
        z.trigger = Trigger::untilLetGo;
        z.mode = c.mode;
        rig.publish ({ z });
        rig.params.tempo = 90.0f;
        rig.engine.noteOn (rig.params, 60, 1.0f);

        Zone stretched = z;
        stretched.rendered = renderSmooth (*chord, 120.0 / 90.0);
        ASSERT_NE (stretched.rendered, nullptr);
        const int swapAt = 188 * 256; // a block's start, near a second in
        const auto take = rig.render ((int) (1.6 * rate), [&] (int pos)
        {
            if (pos == swapAt)
                rig.publish ({ stretched });
        });
        ASSERT_EQ (rig.engine.activeVoices(), 1) << c.what;
        EXPECT_EQ (rig.engine.voice (0).active ? rig.engine.voice (0).sample : rig.engine.voice (1).sample,
                   stretched.rendered.get()) << c.what;

        const int window = (int) (0.02 * rate);
        const double before = rmsOf (take.left, (int) (0.5 * rate), swapAt);
        ASSERT_GT (before, 0.05) << c.what;
        double lowest = 1.0e9, highest = 0.0;
        for (int at = swapAt - (int) (0.1 * rate); at + window <= (int) (1.5 * rate); at += window / 4)
        {
            const double level = rmsOf (take.left, at, at + window);
            lowest = std::min (lowest, level);
            highest = std::max (highest, level);
        }
        EXPECT_GT (dB (lowest / before), -1.0) << c.what;
        EXPECT_LT (dB (highest / before), 1.0) << c.what;
    }
}
} // namespace qv::sampler

namespace qv::sampler
{
using namespace voicetest;

TEST (VoiceTempo, AHarmonicToneCarriedOntoItsCopyCrossesInPhaseWhereverTheSwapFalls)
{
    // A held tone of six harmonics through the voices' grain stretcher: the grains sound their
    // input up to a few milliseconds off the reckoned place, so the copy must be joined where it
    // matches what sounds, or the 5 ms crossing cancels part of the tone. Swapped at several
    // points of the grain cycle, the level stays within half a dB.
    const auto tone = makeSound (2.0, [] (double t)
    {
        double x = 0.0;
        for (int k = 1; k <= 6; ++k)
            x += std::sin (twoPi * 196.0 * k * t + 0.9 * k) / k;
        return 0.25f * (float) x;
    }, 2);
    Zone z = zoneOf (tone, 1);
    z.bpm = 120.0f;
    z.bars = 1.0f;
    z.sync = TempoSync::fitToBars;
    z.trigger = Trigger::untilLetGo;
    z.mode = PlayMode::melodic;
    Zone stretched = z;
    stretched.rendered = renderSmooth (*tone, 120.0 / 90.0);
    ASSERT_NE (stretched.rendered, nullptr);
    for (int swapBlock : { 120, 151, 170, 188, 201, 233 })
    {
        SCOPED_TRACE ("swap at block " + std::to_string (swapBlock));
        Rig rig;
        rig.engine.prepareStretchers (rate);
        rig.params.mode = PlayMode::melodic;
        rig.publish ({ z });
        rig.params.tempo = 90.0f;
        rig.engine.noteOn (rig.params, 60, 1.0f);
        const int swapAt = swapBlock * 256;
        const auto take = rig.render (swapAt + (int) (0.2 * rate), [&] (int pos)
        {
            if (pos == swapAt)
                rig.publish ({ stretched });
        });
        ASSERT_EQ (rig.engine.activeVoices(), 1);
        const double before = rmsOf (take.left, swapAt - (int) (0.3 * rate), swapAt);
        ASSERT_GT (before, 0.05);
        const int window = (int) (0.01 * rate);
        for (int at = swapAt - window; at + window <= swapAt + (int) (0.1 * rate); at += window / 4)
        {
            const double level = dB (rmsOf (take.left, at, at + window) / before);
            EXPECT_NEAR (level, 0.0, 0.5) << "at " << (at - swapAt) / rate * 1000.0 << " ms";
        }
    }
}
} // namespace qv::sampler
