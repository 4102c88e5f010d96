// The voice engine's audio-thread calls allocate nothing and take no lock, from their very first
// call on: a new list taken and re-bound, every play mode and trigger, mono glide and legato,
// loops, freeze, reverse, filter, lo-fi, drive, the sub and the sends, Voice mode through a
// stretcher, the pedal, all-notes-off and the old list handed back; then the sounds' own
// compressors, EQ, transient shaper and touch, per-voice routes and LFOs, MPE, the audition, and
// the real stretchers (ours and the library's) under Voice mode and sounds that follow a moving
// tempo.

#include "sampler/dsp/GrainStretcher.h"
#include "sampler/dsp/StretchAdapter.h"
#include "sampler/dsp/VoiceEngine.h"
#include "sampler/dsp/tests/VoiceStretchSupport.h"
#include "testing/RealtimeChecks.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

// The host library is moving from its old namespace into qv::host; either name resolves here.
namespace qvhost::rt
{
}
namespace qv::host::rt
{
}
namespace rtwatch
{
using namespace qvhost::rt;
using namespace qv::host::rt;
} // namespace rtwatch

namespace qv::sampler
{
namespace
{
// Builds twelve sounds side by side, four keys each, so i = 4 covers keys 52 to 55 and the whole
// kit covers 36 to 83. Features are spread by index, so one sweep over the keyboard reaches them.
// It allocates, so the tests call it outside the watched sections.
std::unique_ptr<ZoneSnapshot> kit (const SamplePtr& stereo, const SamplePtr& mono)
{
    auto s = std::make_unique<ZoneSnapshot>();
    for (int i = 0; i < 12; ++i)
    {
        Zone z;
        z.id = i + 1;
        z.sample = i % 2 == 0 ? stereo : mono;
        z.keyLow = 36 + 4 * i;
        z.keyHigh = z.keyLow + 3;
        z.root = z.keyLow;
        z.mode = ownModeFromCode (i % 5 - 1); // every mode and trigger among the sounds
        z.trigger = triggerFromCode (i % 4);
        z.loop = i % 3 == 0;
        z.loopStart = 0.2f;
        z.loopEnd = 0.7f;
        // Sounds 3 and 6 also loop, as both divide by three, so reverse is exercised together with
        // a loop.
        z.reversed = i == 3 || i == 6;
        z.freeze = i == 5;
        // Choke and round robin each need two sounds with the same number, hence the neighbouring
        // pairs 7 and 8, and 9 and 10.
        z.choke = i == 7 || i == 8 ? 1 : 0;
        z.roundRobin = i == 9 || i == 10 ? 2 : 0;
        z.onRelease = i == 11;
        z.pan = -0.5f + 0.1f * (float) i;
        z.outputBus = i == 4 ? 3 : 0;
        if (i == 2)
        {
            z.setOwn (OwnSetting::cutoff, 8000.0f);  // cutoff
            z.setOwn (OwnSetting::drive, 0.5f);     // drive
            z.setOwn (OwnSetting::attack, 20.0f);    // attack
        }
        s->zones.push_back (z);
    }
    return s;
}
} // namespace

// Sets up sounds, stretchers, buffers and the first list beforehand, then runs the engine's calls
// inside a watch that counts allocations, frees and locks. There is no warm-up: the first list is
// published here but taken inside the watch, so work done only on a first call is counted too.
TEST (VoiceRealtime, AudioThreadCallsNeverAllocateOrLock)
{
    // Stops the test here if the watch can't run, since its zero counts would then mean nothing.
    ASSERT_TRUE (rtwatch::available());

    constexpr double rate = 44100.0;
    auto stereo = std::make_shared<Sample>();
    // The stereo sound is at 48 kHz while the engine runs at 44.1 kHz, so it needs rate conversion
    // even at its root key; the mono one matches the engine's rate.
    stereo->sampleRate = 48000.0;
    stereo->audio.setSize (2, 48000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 48000; ++i)
            stereo->audio.setSample (c, i, (float) std::sin (0.05 * i * (c + 1)));
    stereo->buildLevels();
    auto mono = std::make_shared<Sample>();
    mono->sampleRate = 44100.0;
    mono->audio.setSize (1, 20000);
    for (int i = 0; i < 20000; ++i)
        mono->audio.setSample (0, i, (float) std::sin (0.02 * i));

    SamplerEngine engine;
    engine.prepare (rate);
    std::vector<std::unique_ptr<VoiceStretcher>> pool;
    for (int i = 0; i < 2; ++i)
    {
        auto s = std::make_unique<CountingStretcher>();
        s->inputLatency = 300;
        s->outputLatency = 200;
        pool.push_back (std::move (s));
    }
    engine.setStretchers (std::move (pool));
    ZoneMailbox mailbox;
    mailbox.publish (kit (stereo, mono));

    // Sized once, before the watch. The sends and buses below keep raw pointers into these
    // vectors, so they must not be resized while the engine renders.
    std::vector<float> left (256), right (256), sub (256), echoL (256), echoR (256), roomL (256), roomR (256), busL (256), busR (256);
    Sends sends { echoL.data(), echoR.data(), roomL.data(), roomR.data() };
    OutputBuses buses;
    // Bus 3 is the one the kit's fifth sound (i = 4) plays to.
    buses.left[3] = busL.data();
    buses.right[3] = busR.data();

    EngineParams params;
    params.subOn = true;
    params.subSolid = true;
    params.cutoff = 3000.0f;
    params.resonance = 0.4f;
    params.filterEnv = 0.5f;
    params.lofi = 0.6f;
    params.keyBlend = 0.5f;
    params.layerBlend = 0.5f;
    params.randomTakes = true;
    params.velocityCurve = 0;

    double energy = 0.0;
    auto renderBlocks = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            engine.takeSnapshot (mailbox);
            // Clearing in place keeps the energy sum to this block's output. Neither std::fill nor
            // the braced list of pointers touches the heap, which matters because this runs inside
            // the watch.
            for (auto* v : { &left, &right, &sub, &echoL, &echoR, &roomL, &roomR, &busL, &busR })
                std::fill (v->begin(), v->end(), 0.0f);
            engine.render (params, left.data(), right.data(), 256, sends, &buses, sub.data());
            for (int i = 0; i < 256; ++i)
                energy += (double) left[(size_t) i] * left[(size_t) i] + (double) busL[(size_t) i] * busL[(size_t) i];
        }
    };

    int played = 0;
    // Built before the watch starts, as making a list allocates; it is handed over only after the
    // first counts are read.
    std::unique_ptr<ZoneSnapshot> second = kit (mono, mono);
    const auto counts = rtwatch::watch (nullptr, false, [&]
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            params.mode = pass == 0 ? PlayMode::voice : PlayMode::classic;
            // Twenty notes from 30 to 87. Notes 30, 33, 84 and 87 lie outside the kit's keys, so a
            // note that matches no sound is covered as well.
            for (int note = 30; note < 90; note += 3)
            {
                engine.noteOn (params, note, (float) (note % 7 + 1) / 8.0f);
                renderBlocks (1);
                // Summed over 20 notes in two passes, 40 readings in all, so the check for more
                // than 40 below asks for over one voice per reading on average.
                played += engine.activeVoices();
            }
            engine.setSustain (true);
            // Keys are released while the pedal is down, so the blocks after this run held voices,
            // and lifting the pedal then releases them.
            for (int note = 30; note < 90; note += 3)
                engine.noteOff (params, note);
            renderBlocks (4);
            engine.setSustain (false);
            renderBlocks (4);

            params.mono = true;
            params.legato = pass == 0;
            params.glide = 80.0f;
            params.legatoJump = pass == 0 ? 0.0f : 50.0f;
            // Key 52 is struck again while still held, then the keys go up from the top, so mono
            // play has to fall back to a lower held key.
            for (int note : { 48, 52, 55, 52 })
            {
                engine.noteOn (params, note, 0.9f);
                renderBlocks (2);
            }
            for (int note : { 55, 52, 48 })
            {
                engine.noteOff (params, note);
                renderBlocks (2);
            }
            params.mono = false;
            engine.fadeAll();
            renderBlocks (2);
        }
        // Ends the section with a fresh note that gets no note-off, so a voice is left for the
        // list change that follows.
        engine.allVoicesOff();
        engine.noteOn (params, 40, 1.0f);
        renderBlocks (2);
    });
    // These two guard the zeros below: an engine that played nothing would also allocate nothing.
    EXPECT_GT (played, 40);
    EXPECT_GT (energy, 1.0);
    EXPECT_EQ (counts.counts.allocations, 0u);
    EXPECT_EQ (counts.counts.frees, 0u);
    EXPECT_EQ (counts.counts.locks, 0u);

    // A new list while voices sound: the rebinding and the retiring are audio-thread work too.
    mailbox.publish (std::move (second));
    const auto handOver = rtwatch::watch (nullptr, false, [&] { renderBlocks (40); });
    EXPECT_EQ (handOver.counts.allocations, 0u);
    EXPECT_EQ (handOver.counts.frees, 0u);
    EXPECT_EQ (handOver.counts.locks, 0u);
    // The replaced list is freed here, on the test's thread and outside the watch. The result of 1
    // shows that the engine did hand back exactly one list.
    EXPECT_EQ (mailbox.freeRetired(), 1);

    // The engine must give up its current list first; only then can the mailbox free it.
    engine.letGo (mailbox);
    mailbox.freeRetired();

    qv::qtest::expectTheWatchSeesThisProgram();
}

// Works like the test above, but with real stretchers, a compressor, EQ and shaper on each sound,
// ten routes, MPE and a tempo that changes while notes sound.
TEST (VoiceRealtime, RealStretchersAndEverySoundFeatureStayOffTheAllocator)
{
    ASSERT_TRUE (rtwatch::available());
    constexpr double rate = 48000.0;
    auto loop = std::make_shared<Sample>();
    loop->sampleRate = 44100.0;
    loop->audio.setSize (2, 88200);
    // A burst of 4000 frames at 0.4 (about -8 dBFS) every half second, with 0.08 (about -22 dBFS)
    // between. This gives the transient shaper attacks to find and puts the sound on both sides of
    // the -18 threshold set below.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 88200; ++i)
            loop->audio.setSample (c, i, (float) (0.4 * std::sin (0.03 * i * (c + 1)) * (i % 22050 < 4000 ? 1.0 : 0.2)));
    loop->buildLevels();

    SamplerEngine engine;
    engine.prepare (rate);
    // Built here, on the test's own thread: the pool is never made where audio runs. It mixes
    // the voices' own grain stretchers with the library's, so that both run under the watch.
    std::vector<std::unique_ptr<VoiceStretcher>> pool;
    for (int i = 0; i < 4; ++i)
    {
        if (i % 2 == 0)
        {
            pool.push_back (std::make_unique<GrainStretcher> (rate));
            continue;
        }
        auto s = std::make_unique<StretchAdapter> (StretchAdapter::Mode::realTime, rate, 777 + i);
        s->presetDefault (2);
        pool.push_back (std::move (s));
    }
    engine.setStretchers (std::move (pool));

    auto snapshot = std::make_unique<ZoneSnapshot>();
    for (int i = 0; i < 6; ++i)
    {
        Zone z;
        z.id = i + 1;
        z.sample = loop;
        z.keyLow = 40 + 8 * i;
        z.keyHigh = z.keyLow + 7;
        z.root = z.keyLow;
        // Four beats at 120 bpm last 2 s, the length of the sound: 88200 frames at 44.1 kHz.
        z.bpm = 120.0f;
        z.bars = 1.0f;
        // Sync repeats every three sounds and the mode mostly every two, so each kind of sync
        // meets two different modes.
        z.sync = i % 3 == 0 ? TempoSync::fitToBars : i % 3 == 1 ? TempoSync::byRatio : TempoSync::followKit;
        z.ratio = 1.25f;
        z.mode = i == 4 ? PlayMode::voice : i % 2 == 0 ? PlayMode::beats : PlayMode::melodic;
        z.loop = i % 2 == 1;
        z.outputBus = i == 5 ? 2 : 0;
        z.setOwn (OwnSetting::compThreshold, -18.0f); // compthresh: every sound compresses
        z.setOwn (OwnSetting::eqLow, 6.0f);   // eqlow
        z.setOwn (OwnSetting::trAttack, 0.7f);   // trattack
        z.setOwn (OwnSetting::trSustain, -0.4f);  // trsustain
        z.setOwn (OwnSetting::touch, 0.8f);   // touch
        snapshot->zones.push_back (z);
    }
    CompressorSlots slots;
    // Creates the compressors now, outside the watch. It has to come before publish, which moves
    // the snapshot away.
    slots.assign (*snapshot, [&] (int slot) { engine.makeCompressorSlot (slot); });
    ZoneMailbox mailbox;
    mailbox.publish (std::move (snapshot));

    std::vector<float> left (256), right (256), echoL (256), echoR (256), roomL (256), roomR (256), busL (256), busR (256);
    Sends sends { echoL.data(), echoR.data(), roomL.data(), roomR.data() };
    OutputBuses buses;
    buses.left[2] = busL.data();
    buses.right[2] = busR.data();
    EngineParams params;
    params.mpe = true;
    params.touch = 0.5f;
    // LFO 0 retriggers per voice at 3 Hz with a 40 ms fade-in; LFO 1 is shared and stays at the
    // value 0.3, as nothing here updates it.
    params.lfo[0] = { 6, 3.0f, 0.25f, 40.0f, true, 0.0f };
    params.lfo[1] = { 1, 0.5f, 0.0f, 0.0f, false, 0.3f };
    params.lfo[3].value = 0.6f;
    // Each route is source, target, sound (0 for all) and depth. The wheel at 0.6 with depth -0.3
    // on volume gives a gain of 1 - 0.18 = 0.82; LFO 1 at 0.3 with depth 0.1 on pitch gives 0.03
    // of 48 semitones, or 1.44.
    const VoiceRoute routes[] = { { 0, 0, 0, 0.4f }, { 1, 2, 0, 0.1f }, { 3, 4, 0, -0.3f }, { 0, 3, 2, 0.5f },
                                  { 1, 10, 0, 0.5f }, { 0, 13, 0, 0.5f }, { 3, 15, 1, -0.3f }, { 1, 7, 0, 0.2f },
                                  { 0, 6, 0, 0.2f }, { 3, 8, 0, 0.4f } };
    for (const auto& r : routes)
        params.routes[(size_t) params.routeCount++] = r;

    double energy = 0.0;
    // Lives outside the lambda so that the tempo curve carries on from one call to the next. The
    // 112 blocks rendered take it through nearly one full cycle, between 50 and 130 bpm.
    int block = 0;
    auto renderBlocks = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b, ++block)
        {
            // The tempo moves every block, so the stretchers' ratios move with it.
            params.tempo = 90.0f + 40.0f * (float) std::sin (0.05 * block);
            // Switches every 16 blocks, about 85 ms, so following starts and stops under sounding
            // voices.
            params.follow = (block / 16) % 2 == 0;
            engine.takeSnapshot (mailbox);
            for (auto* v : { &left, &right, &echoL, &echoR, &roomL, &roomR, &busL, &busR })
                std::fill (v->begin(), v->end(), 0.0f);
            engine.render (params, left.data(), right.data(), 256, sends, &buses, nullptr);
            for (int i = 0; i < 256; ++i)
                energy += (double) left[(size_t) i] * left[(size_t) i];
        }
    };

    const auto counts = rtwatch::watch (nullptr, false, [&]
    {
        for (int note = 40; note < 88; note += 5)
        {
            // Notes rotate over channels 2 to 5. The bend comes after the note-on, so it moves a
            // voice already started: note 40 gets 1600 of 8192 steps, about 9.4 of 48 semitones.
            engine.noteOn (params, note, (float) (note % 9 + 1) / 10.0f, 2 + note % 4);
            engine.setChannelBend (2 + note % 4, 8192 + 40 * note);
            engine.setChannelPressure (3, note);
            engine.setChannelTimbre (4, 127 - note);
            renderBlocks (3);
        }
        // The range is given in falling order, 0.8 before 0.2, and is then changed while the part
        // is under way.
        engine.playZonePart (2, 0.8f, 0.2f, true);
        renderBlocks (6);
        engine.setZonePartRange (0.1f, 0.3f);
        renderBlocks (6);
        engine.playZonePart (5, 0.0f, 1.0f, false);
        renderBlocks (6);
        engine.stopZonePart();
        for (int note = 40; note < 88; note += 5)
            engine.noteOff (params, note);
        // 60 blocks are 320 ms, time for the releases to run inside the watch.
        renderBlocks (60);
        engine.fadeAll();
        renderBlocks (4);
    });
    EXPECT_GT (energy, 1.0);
    // Shows that a compressor really reduced the level, so the zero counts include its work.
    EXPECT_GT (engine.peakReduction (0), 0.5f);
    EXPECT_EQ (counts.counts.allocations, 0u);
    EXPECT_EQ (counts.counts.frees, 0u);
    EXPECT_EQ (counts.counts.locks, 0u);
    engine.letGo (mailbox);
    mailbox.freeRetired();
}
} // namespace qv::sampler
