// The voice engine's audio-thread calls allocate nothing and take no lock, from their very first
// call on: a new list taken and re-bound, every play mode and trigger, mono glide and legato,
// loops, freeze, reverse, filter, lo-fi, drive, the sub and the sends, Voice mode through a
// stretcher, the pedal, all-notes-off and the old list handed back.

#include "sampler/dsp/VoiceEngine.h"
#include "sampler/dsp/tests/VoiceStretchSupport.h"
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
std::unique_ptr<ZoneSnapshot> kit (const SamplePtr& stereo, const SamplePtr& mono)
{
    auto s = std::make_unique<ZoneSnapshot>();
    for (int i = 0; i < 12; ++i)
    {
        Zone z;
        z.id = i + 1;
        z.sample = i % 2 == 0 ? stereo : mono;
        z.lo = 36 + 4 * i;
        z.hi = z.lo + 3;
        z.root = z.lo;
        z.mode = i % 5 - 1;
        z.trig = i % 4;
        z.loop = i % 3 == 0;
        z.ls = 0.2f;
        z.le = 0.7f;
        z.rev = i == 3 || i == 6;
        z.frz = i == 5;
        z.choke = i == 7 || i == 8 ? 1 : 0;
        z.rr = i == 9 || i == 10 ? 2 : 0;
        z.rel = i == 11;
        z.pan = -0.5f + 0.1f * (float) i;
        z.out = i == 4 ? 3 : 0;
        if (i == 2)
        {
            z.setOwn (5, 8000.0f);  // cutoff
            z.setOwn (9, 0.5f);     // drive
            z.setOwn (0, 20.0f);    // attack
        }
        s->zones.push_back (z);
    }
    return s;
}
} // namespace

TEST (VoiceRealtime, AudioThreadCallsNeverAllocateOrLock)
{
    ASSERT_TRUE (rtwatch::available());

    constexpr double rate = 44100.0;
    auto stereo = std::make_shared<Sample>();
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

    std::vector<float> left (256), right (256), sub (256), echoL (256), echoR (256), roomL (256), roomR (256), busL (256), busR (256);
    Sends sends { echoL.data(), echoR.data(), roomL.data(), roomR.data() };
    OutputBuses buses;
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
            for (auto* v : { &left, &right, &sub, &echoL, &echoR, &roomL, &roomR, &busL, &busR })
                std::fill (v->begin(), v->end(), 0.0f);
            engine.render (params, left.data(), right.data(), 256, sends, &buses, sub.data());
            for (int i = 0; i < 256; ++i)
                energy += (double) left[(size_t) i] * left[(size_t) i] + (double) busL[(size_t) i] * busL[(size_t) i];
        }
    };

    int played = 0;
    std::unique_ptr<ZoneSnapshot> second = kit (mono, mono);
    const auto counts = rtwatch::watch (nullptr, false, [&]
    {
        for (int pass = 0; pass < 2; ++pass)
        {
            params.mode = pass == 0 ? 2 : 3;
            for (int note = 30; note < 90; note += 3)
            {
                engine.noteOn (params, note, (float) (note % 7 + 1) / 8.0f);
                renderBlocks (1);
                played += engine.activeVoices();
            }
            engine.setSustain (true);
            for (int note = 30; note < 90; note += 3)
                engine.noteOff (params, note);
            renderBlocks (4);
            engine.setSustain (false);
            renderBlocks (4);

            params.mono = true;
            params.legato = pass == 0;
            params.glide = 80.0f;
            params.legatoJump = pass == 0 ? 0.0f : 50.0f;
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
        engine.allVoicesOff();
        engine.noteOn (params, 40, 1.0f);
        renderBlocks (2);
    });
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
    EXPECT_EQ (mailbox.freeRetired(), 1);

    engine.letGo (mailbox);
    mailbox.freeRetired();

    // The watch does see allocations and locks of this program, so the zeros above mean something.
    const auto control = rtwatch::watch (nullptr, false, []
    {
        std::mutex m;
        const std::lock_guard<std::mutex> hold (m);
        delete new std::vector<int> (10);
    });
    EXPECT_GE (control.counts.allocations, 1u);
    EXPECT_GE (control.counts.locks, 1u);
}
} // namespace qv::sampler
