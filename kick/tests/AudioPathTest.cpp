// The audio road around the voices: latency, event timing, controllers, bypass, reset, idle,
// the hit pad and the on-screen keys, click repair, the shelves, the output bound and the
// values published for the panel.

#include "KickTestSupport.h"

#include "kick/dsp/HighShelfFilter.h"

#include <cmath>

namespace qv::kick
{
using namespace kicktest;

namespace
{
int firstNonZero (const std::vector<float>& x, int from = 0)
{
    for (int i = from; i < (int) x.size(); ++i)
        if (x[(size_t) i] != 0.0f)
            return i;
    return -1;
}

void append (std::vector<float>& to, const std::vector<float>& more) { to.insert (to.end(), more.begin(), more.end()); }
} // namespace

TEST (KickAudioPath, LatencyIsTheLookAheadAtEveryRate)
{
    for (const auto& [sr, expected] : { std::pair { 44100.0, 221 }, { 48000.0, 240 }, { 96000.0, 480 }, { 22050.0, 110 } })
    {
        Kick kick;
        kick.prepare (sr);
        EXPECT_EQ (kick.latency(), expected) << sr;
        EXPECT_EQ (kick.latency(), (int) std::lround (sr * 0.005));
    }
    Kick kick;
    EXPECT_DOUBLE_EQ (kick.processor->getTailLengthSeconds(), 3.0);
    EXPECT_TRUE (kick.processor->acceptsMidi());
    EXPECT_FALSE (kick.processor->producesMidi());
    EXPECT_EQ (kick.processor->getName(), "Thumpora");
    EXPECT_EQ (kick.processor->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (kick.processor->getTotalNumInputChannels(), 0);
}

TEST (KickAudioPath, ANoteStartsAtItsSampleAndSoundsOneLatencyLater)
{
    for (int at : { 0, 100, 511, 700 })
    {
        Kick kick;
        kick.settle();
        const auto out = kick.render (4096, { noteOn (at, 36) });
        // The attack window opens from zero, so the note's own first sample is silent.
        EXPECT_EQ (firstNonZero (out), at + kick.latency() + 1) << at;
    }
}

TEST (KickAudioPath, AllNotesOffAndAllSoundOffSilenceBothVoicesAtOnce)
{
    for (int cc : { 120, 123 })
    {
        Kick kick;
        kick.set ("decay", 2000);
        kick.settle();
        // Two hits close together: the first still fades while the second sounds.
        const auto out = kick.render (6000, { noteOn (0, 36), noteOn (3000, 36), controller (3050, cc) });
        const auto& bank = kick.processor->voiceBank();
        EXPECT_FALSE (bank.voices[0].active);
        EXPECT_FALSE (bank.voices[1].active);
        EXPECT_GT (qtest::peak (out, 3000 + kick.latency(), 3050 + kick.latency()), 0.0) << cc;
        // What was in the look-ahead still comes out; from then on there is nothing.
        EXPECT_EQ (qtest::peak (out, 3050 + kick.latency()), 0.0) << cc;
    }
}

TEST (KickAudioPath, BypassFadesOutInTenMsResetsTheVoicesAndComesBackClean)
{
    Kick bypassed, reference;
    for (auto* k : { &bypassed, &reference })
    {
        k->set ("decay", 2000);
        k->settle();
    }
    const std::vector<Event> hit { noteOn (0, 36) };
    auto a = bypassed.render (4096, hit);
    const auto b = reference.render (4096, hit);
    ASSERT_EQ (a, b);

    bypassed.set ("bypass", 1);
    auto more = bypassed.render (2048);
    const auto ref = reference.render (2048);
    const int fade = 480; // 10 ms at 48 kHz
    for (int i = 0; i < fade; ++i)
    {
        const float expected = ref[(size_t) i] * (1.0f - std::min (1.0f, (float) (i + 1) / fade));
        ASSERT_NEAR (more[(size_t) i], expected, 1e-5f) << i;
    }
    EXPECT_EQ (qtest::peak (more, fade), 0.0);
    EXPECT_GT (qtest::peak (ref, fade), 0.05) << "the kick was still ringing";

    // A full bypass stops the engine: notes are ignored and the voices are reset.
    more = bypassed.render (4096, { noteOn (100, 36) });
    EXPECT_EQ (qtest::peak (more), 0.0);
    EXPECT_FALSE (bypassed.processor->voiceBank().anyActive());

    // Off again: the next note plays exactly like a fresh instance's.
    bypassed.set ("bypass", 0);
    bypassed.render (4096);
    Kick fresh;
    fresh.set ("decay", 2000);
    fresh.settle();
    EXPECT_EQ (bypassed.render (8192, hit), fresh.render (8192, hit));
}

TEST (KickAudioPath, BypassFadeRunsBothWaysWhileANoteSounds)
{
    Kick kick, reference;
    for (auto* k : { &kick, &reference })
    {
        k->set ("mode", 1);
        k->set ("sustain", 1);
        k->set ("drop", 0);
        k->settle();
    }
    kick.render (2048, { noteOn (0, 45) });
    reference.render (2048, { noteOn (0, 45) });

    // On for 5 ms and off again: the mix turns round half way and comes back over 5 ms.
    kick.set ("bypass", 1);
    auto out = kick.render (240);
    kick.set ("bypass", 0);
    append (out, kick.render (1024));
    const auto ref = reference.render (240 + 1024);
    for (int i = 0; i < 240; ++i)
        ASSERT_NEAR (out[(size_t) i], ref[(size_t) i] * (1.0f - (i + 1) / 480.0f), 1e-5f) << i;
    for (int i = 0; i < 240; ++i)
        ASSERT_NEAR (out[(size_t) (240 + i)], ref[(size_t) (240 + i)] * (1.0f - (240 - i - 1) / 480.0f), 1e-5f) << i;
    for (int i = 480; i < 1264; ++i)
        ASSERT_NEAR (out[(size_t) i], ref[(size_t) i], 1e-6f) << i;
}

TEST (KickAudioPath, AResetRequestFadesOverThreeMsAcrossBlocksThenResetsTheEngine)
{
    Kick kick, reference;
    for (auto* k : { &kick, &reference })
    {
        k->set ("decay", 2000);
        k->settle();
        k->render (4096, { noteOn (0, 36) }, 64);
    }
    kick.processor->resetRequested() = true;
    const auto out = kick.render (512, {}, 64);
    const auto ref = reference.render (512, {}, 64);

    const int fade = 144; // 3 ms at 48 kHz: blocks of 64, 64 and 16 samples, the rest silenced
    for (int i = 0; i < fade; ++i)
        ASSERT_NEAR (out[(size_t) i], ref[(size_t) i] * (float) (fade - i - 1) / fade, 1e-6f) << i;
    EXPECT_EQ (qtest::peak (out, fade), 0.0);
    EXPECT_GT (qtest::peak (ref, fade), 0.05);
    EXPECT_FALSE (kick.processor->resetRequested().load());
    EXPECT_FALSE (kick.processor->voiceBank().anyActive());

    // The reset emptied the look-ahead too: a new hit is the only thing heard.
    Kick fresh;
    fresh.set ("decay", 2000);
    fresh.settle();
    EXPECT_EQ (kick.render (4096, { noteOn (10, 36) }, 64), fresh.render (4096, { noteOn (10, 36) }, 64));
}

TEST (KickAudioPath, TheHitPadPlaysOneFullVelocityNoteAtTheNextBlockEvenFromIdle)
{
    for (int mode : { 0, 1 })
    {
        Kick kick;
        kick.set ("mode", (float) mode);
        kick.set ("drop", 0);
        kick.set ("flat", 0);
        kick.set ("decay", 3000);
        kick.set ("sustain", 1);
        kick.render (60000); // more than a second of silence: the idle path
        ASSERT_EQ (qtest::peak (kick.render (512)), 0.0);

        kick.processor->hitRequested() = true;
        const auto out = kick.render (24000);
        EXPECT_FALSE (kick.processor->hitRequested().load());
        EXPECT_EQ (firstNonZero (out), kick.latency() + 1);
        // Kick mode plays note 36 at the tune; bass mode plays note 33, 55 Hz.
        const double expectedHz = mode == 0 ? kick.get ("tune") : 55.0;
        EXPECT_NEAR (qtest::zeroCrossingHz (out, rate, 4800, 14400), expectedHz, 0.3) << mode;
        EXPECT_EQ (kick.processor->voiceBank().currentNote, mode == 0 ? 36 : 33);
        // Full velocity: the velocity gain is 1 whatever the sensitivity.
        EXPECT_EQ (kick.processor->voiceBank().voices[(size_t) kick.processor->voiceBank().active].velocityGain, 1.0f);
    }
}

TEST (KickAudioPath, IdleAfterASecondOfSilenceAndBackAtTheFirstNote)
{
    Kick kick, busy;
    kick.render (96000);
    busy.settle();
    // From idle, a note renders exactly as it does on a busy instance.
    EXPECT_EQ (kick.render (9600, { noteOn (300, 36) }), busy.render (9600, { noteOn (300, 36) }));
}

TEST (KickAudioPath, SleepsSoonAfterTheTailAndWakesWhereABusyEngineWouldBe)
{
    // The whole finishing chain, whose envelopes are still moving when the voices end, and a
    // clip change made during the silence. The busy twin is sent a controller it ignores in every
    // block, which keeps it from idling.
    for (int blockSize : { 32, 512 })
    {
        Kick sleeper, busy;
        for (auto* k : { &sleeper, &busy })
        {
            for (const auto& [id, v] : { std::pair { "compamt", 0.8f }, { "clip", 0.5f }, { "hsgain", -3.0f },
                                         { "topmute", 0.0f }, { "sub", 0.6f } })
                k->set (id, v);
            k->settle();
        }
        const int secondHit = (int) (1.5 * rate), clipChange = (int) (0.8 * rate), total = secondHit + 24000;
        std::vector<float> asleep, awake;
        int lastAudible = -1, firstSkip = -1;
        bool sleptThrough = true;
        for (int at = 0; at < total; at += blockSize)
        {
            if (at == clipChange / blockSize * blockSize)
                for (auto* k : { &sleeper, &busy })
                    k->set ("clip", 0.3f);
            std::vector<Event> events;
            for (int hit : { 100, secondHit })
                if (hit >= at && hit < at + blockSize)
                    events.push_back (noteOn (hit - at, 36));
            append (asleep, sleeper.render (blockSize, events, blockSize));
            if (at < secondHit && qtest::peak (asleep, at, at + blockSize) > 1.0e-6)
                lastAudible = at + blockSize;
            if (at < secondHit - blockSize && lastAudible > 0)
            {
                if (firstSkip < 0 && sleeper.processor->skippedLastBlock())
                    firstSkip = at;
                else if (firstSkip >= 0 && ! sleeper.processor->skippedLastBlock())
                    sleptThrough = false;
            }
            events.push_back (controller (0, 1));
            append (awake, busy.render (blockSize, events, blockSize));
            EXPECT_FALSE (busy.processor->skippedLastBlock());
        }
        ASSERT_GT (lastAudible, 0) << blockSize;
        ASSERT_GE (firstSkip, lastAudible) << blockSize;
        EXPECT_LT ((firstSkip - lastAudible) / rate, 0.1) << blockSize;
        EXPECT_TRUE (sleptThrough) << blockSize;

        // Both hits, the first after the settling silence and the second from sleep, differ by
        // no more than the rounding of envelopes carried on in steps.
        ASSERT_GT (qtest::peak (awake, secondHit), 0.1);
        double worst = 0.0;
        for (int i = 0; i < total; ++i)
            worst = std::max (worst, (double) std::abs (asleep[(size_t) i] - awake[(size_t) i]));
        EXPECT_LT (worst, 1.0e-4) << blockSize;
    }
}

TEST (KickAudioPath, OnScreenKeysPlayThroughTheKeyboardStateWithoutLocks)
{
    Kick kick;
    kick.set ("mode", 1);
    kick.set ("drop", 0);
    kick.set ("flat", 0);
    kick.set ("sustain", 1);
    kick.settle();

    auto& keys = kick.processor->keyboardState();
    keys.noteOn (1, 45, 0.85f);
    EXPECT_TRUE (keys.isNoteOn (1, 45));
    EXPECT_TRUE (keys.isNoteOnForChannels (0xffff, 45));
    auto out = kick.render (9600);
    EXPECT_NEAR (qtest::zeroCrossingHz (out, rate, 2400, 9600), kick::noteHz (45), 0.3);
    EXPECT_NEAR (kick.processor->voiceBank().voices[(size_t) kick.processor->voiceBank().active].velocityGain,
                 0.5f * (float) juce::MidiMessage::floatValueToMidiByte (0.85f) / 127.0f + 0.5f, 1e-6f);

    keys.noteOff (1, 45, 0.0f);
    EXPECT_FALSE (keys.isNoteOn (1, 45));
    kick.render (9600);
    EXPECT_FALSE (kick.processor->voiceBank().anyActive());

    // Host notes light the keys too, and all-notes-off puts them out.
    kick.render (512, { noteOn (10, 50), noteOn (20, 52) });
    EXPECT_TRUE (keys.isNoteOn (1, 50));
    EXPECT_TRUE (keys.isNoteOn (1, 52));
    kick.render (512, { noteOff (10, 50) });
    EXPECT_FALSE (keys.isNoteOn (1, 50));
    kick.render (512, { controller (0, 123) });
    EXPECT_FALSE (keys.isNoteOn (1, 52));

    // "Stop all sound": every key of every channel off.
    keys.noteOn (3, 60, 1.0f);
    keys.noteOn (16, 61, 1.0f);
    keys.allNotesOff (0);
    EXPECT_FALSE (keys.isNoteOnForChannels (0xffff, 60));
    EXPECT_FALSE (keys.isNoteOnForChannels (0xffff, 61));
}

TEST (KickAudioPath, KeyEventsArriveInOrderSpreadOverTheBlock)
{
    kick::KeyboardState keys;
    keys.noteOn (1, 40, 1.0f);
    juce::Thread::sleep (20);
    keys.noteOn (1, 45, 1.0f);
    juce::Thread::sleep (20);
    keys.noteOff (1, 40, 0.0f);

    juce::MidiBuffer merged;
    merged.ensureSize (4096);
    ASSERT_TRUE (keys.hasQueuedEvents());
    keys.mergeInto (merged, 512);
    EXPECT_FALSE (keys.hasQueuedEvents());

    std::vector<std::pair<int, juce::MidiMessage>> seen;
    for (const auto m : merged)
        seen.emplace_back (m.samplePosition, m.getMessage());
    ASSERT_EQ (seen.size(), 3u);
    EXPECT_EQ (seen[0].first, 0);
    EXPECT_TRUE (seen[0].second.isNoteOn() && seen[0].second.getNoteNumber() == 40);
    EXPECT_TRUE (seen[1].second.isNoteOn() && seen[1].second.getNoteNumber() == 45);
    EXPECT_TRUE (seen[2].second.isNoteOff() && seen[2].second.getNoteNumber() == 40);
    EXPECT_GT (seen[1].first, 100);
    EXPECT_LT (seen[1].first, 412);
    EXPECT_GT (seen[2].first, 412);
    EXPECT_LE (seen[2].first, 511);

    // A full queue drops what does not fit; the keys' flags stay right.
    for (int i = 0; i < kick::KeyboardState::queueSize + 50; ++i)
        keys.noteOn (1, i % 128, 1.0f);
    merged.clear();
    keys.mergeInto (merged, 64);
    EXPECT_EQ (merged.getNumEvents(), kick::KeyboardState::queueSize);
    EXPECT_TRUE (keys.isNoteOn (1, 127));
}

TEST (KickAudioPath, AParameterStepWhileAKickSoundsIsAbsorbedAndDecaysInThreeMs)
{
    // Two instances that differ only by volume: before the change the louder is the quieter
    // times a constant; after it their raw outputs are equal, so what is left is the repair.
    Kick changed, louder;
    changed.set ("volume", -18);
    louder.set ("volume", -12);
    for (auto* k : { &changed, &louder })
    {
        k->set ("decay", 2000);
        k->settle();
    }
    const std::vector<Event> hit { noteOn (0, 36) };
    const auto a = changed.render (4096, hit);
    const auto b = louder.render (4096, hit);
    const double ratio = std::pow (10.0, -6.0 / 20.0);
    for (int i = 0; i < 4096; ++i)
        ASSERT_NEAR (a[(size_t) i], b[(size_t) i] * ratio, 1e-6) << "a block with no change is left untouched";

    changed.set ("volume", -12);
    const auto after = changed.render (2048);
    const auto ref = louder.render (2048);

    // At the block start the output continues the line of its last two samples.
    const double predicted = 2.0 * a[4095] - a[4094];
    EXPECT_NEAR (after[0], predicted, 0.01 * std::abs (ref[0] - a[4095]) + 1e-4);
    const double step = ref[0] - after[0];
    ASSERT_GT (std::abs (step), 0.01) << "the change made a real step";

    // The absorbed offset decays with a 3 ms time constant (144 samples).
    for (int j : { 48, 144, 288 })
        EXPECT_NEAR ((ref[(size_t) j] - after[(size_t) j]) / step, std::exp (-j / 144.0), 0.02) << j;
    EXPECT_NEAR (after[1500], ref[1500], 1e-5);
}

TEST (KickAudioPath, HighShelfPassesAtZeroGainAndGlidesGeometrically)
{
    // hsgain 0: the corner does not matter, the shelf passes the signal.
    std::vector<std::vector<float>> renders;
    for (float corner : { 1000.0f, 16000.0f })
    {
        Kick kick;
        kick.set ("topmute", 0);
        kick.set ("hsfreq", corner);
        kick.settle();
        renders.push_back (kick.render (9600, { noteOn (0, 36) }));
    }
    EXPECT_EQ (renders[0], renders[1]);

    kick::HighShelfFilter f;
    f.setTargets (1000.0f, -12.0f, rate);
    EXPECT_EQ (f.currentFreq, 1000.0f);
    f.setTargets (16000.0f, -12.0f, rate);
    const double k = 1.0 - std::exp (-16.0 / (rate * 0.02));
    float last = f.currentFreq;
    int updates = 0;
    for (int i = 0; i < 960; ++i) // 20 ms
    {
        f.process (0.0f);
        if (f.currentFreq != last)
        {
            ++updates;
            last = f.currentFreq;
        }
    }
    EXPECT_EQ (updates, 960 / 16);
    // After m updates log(current / target) is (1 - k)^m of where it started.
    const double expected = 16000.0 * std::pow (1000.0 / 16000.0, std::pow (1.0 - k, 60.0));
    EXPECT_NEAR (f.currentFreq, expected, 0.001 * expected);
    EXPECT_NEAR (std::log (16000.0 / f.currentFreq) / std::log (16.0), std::exp (-1.0), 0.02);
}

TEST (KickAudioPath, OutputNeverLeavesUnityAtTheLoudestSettings)
{
    Kick kick;
    const std::pair<const char*, float> loudest[] = {
        { "volume", 6 },    { "bodylevel", 6 }, { "drive", 1 },  { "clip", 1 },  { "compamt", 1 },
        { "lsgain", 6 },    { "lsfreq", 60 },   { "hsgain", 6 }, { "hsfreq", 1000 },
        { "sub", 1 },       { "topmute", 0 },   { "toplevel", 1 }, { "topnoise", 1 },
        { "drop", 36 },     { "model", 2 },     { "decay", 3000 }, { "velsens", 0 },
    };
    for (const auto& [id, v] : loudest)
        kick.set (id, v);
    kick.settle();

    float worst = 0.0f;
    for (int round = 0; round < 12; ++round)
    {
        kick.set ("model", (float) (round % 5));
        kick.set ("mode", (float) ((round / 5) % 2));
        kick.set ("clip", round % 3 == 0 ? 0.0f : 1.0f);
        // Volume jumps every block while notes overlap, so the click repair works near the top.
        std::vector<Event> events { noteOn (0, 36 + round), noteOn (900, 48), noteOff (1800, 48) };
        for (int b = 0; b < 8; ++b)
        {
            kick.set ("volume", b % 2 == 0 ? 6.0f : -20.0f);
            const auto out = kick.render (512, b == 0 ? events : std::vector<Event> {});
            worst = std::max (worst, (float) qtest::peak (out));
            ASSERT_TRUE (qtest::allFinite (out.data(), (int) out.size()));
        }
    }
    EXPECT_LE (worst, 1.0f);
    EXPECT_GT (worst, 0.9f) << "the settings really are loud";
}

TEST (KickAudioPath, PublishedPeakAndReductionAreMaximaTakenOnce)
{
    Kick kick;
    kick.set ("compamt", 1);
    kick.settle();
    const auto out = kick.render (9600, { noteOn (0, 36) });
    const float peak = kick.processor->outputPeak().exchange (0.0f);
    EXPECT_FLOAT_EQ (peak, (float) qtest::peak (out));
    EXPECT_GT (kick.processor->compReductionDb().exchange (0.0f), 3.0f);
    EXPECT_EQ (kick.processor->outputPeak().load(), 0.0f);

    Kick plain;
    plain.settle();
    plain.render (9600, { noteOn (0, 36) });
    EXPECT_EQ (plain.processor->compReductionDb().load(), 0.0f) << "amount 0: no reduction";
}

TEST (KickAudioPath, TheRingHoldsTheOutputOnlyWhileWatched)
{
    Kick kick;
    kick.settle();
    auto& ring = kick.processor->ring();
    kick.render (4800, { noteOn (0, 36) });
    EXPECT_EQ (ring.writeIndex.load(), 0);

    ring.enabled = true;
    const auto out = kick.render (4800, { noteOn (0, 36) });
    EXPECT_EQ (ring.writeIndex.load(), 4800);
    std::vector<float> seen (4800);
    ring.readLatest (seen.data(), 4800);
    EXPECT_EQ (seen, out);
}

TEST (KickAudioPath, MonoBusAndOddBlockSizesRenderTheSameKick)
{
    Kick stereo;
    stereo.settle();
    const auto reference = stereo.render (9600, { noteOn (37, 36) });

    Kick odd;
    odd.settle();
    EXPECT_EQ (odd.render (9600, { noteOn (37, 36) }, 37), reference) << "block size does not change the sound";

    ThumporaProcessor mono;
    juce::AudioProcessor::BusesLayout layout;
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (mono.setBusesLayout (layout));
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::create5point1();
    EXPECT_FALSE (mono.checkBusesLayoutSupported (layout));
}

TEST (KickAudioPath, AHighShelfCornerAboveNyquistStaysStable)
{
    // At 22.05 kHz a 16 kHz corner lies past Nyquist; the cookbook design there has its poles
    // outside the unit circle. The corner is held below Nyquist, so the kick stays a kick.
    for (float gain : { -24.0f, 6.0f })
    {
        Kick kick;
        kick.prepare (22050.0);
        kick.set ("hsfreq", 16000);
        kick.set ("hsgain", gain);
        kick.set ("topmute", 0);
        kick.settle();
        const auto out = kick.render (22050, { noteOn (0, 36) });
        EXPECT_TRUE (qtest::allFinite (out.data(), (int) out.size()));
        EXPECT_GT (qtest::peak (out), 0.2);
        // After the kick has ended the output is silent, not a filter ringing at full scale.
        EXPECT_LT (qtest::peak (out, 11025), 1e-3) << gain;
    }
}
} // namespace qv::kick
