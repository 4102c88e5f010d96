// The recorder and the preview on the sampler's audio road, in-process: a take of the side chain
// from the song's bar line for two bars at 120 bpm (192000 frames at 48 kHz), the side chain off
// recording silence, a take of the sampler's own output; an audition heard with no note playing
// and stopped by a new sample rate; and thirty seconds of all of it at once, stretched sounds and
// Voice-mode voices playing, with nothing allocated or locked on the audio thread.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/processor/UserFolders.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Measure.h"
#include "testing/RealtimeChecks.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler
{
using namespace gtest;

namespace
{
/** The side chain's frame i: a slow ramp that names the frame. */
float sideChainAt (std::int64_t i) { return 0.1f + (float) (i % 400000) * 1.0e-6f; }

/** A processor with its side chain on (or off), prepared at 48 kHz. */
std::unique_ptr<TembrixProcessor> withSideChain (bool on, int block = 512)
{
    auto p = std::make_unique<TembrixProcessor>();
    p->getBus (true, 0)->enable (on);
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

/** Runs blocks with the side chain's ramp on the input channels; returns the main output. */
std::vector<float> run (TembrixProcessor& p, Transport& t, std::int64_t frames, int block = 512,
                        const std::function<void (std::int64_t)>& before = {})
{
    qtest::PlayOptions options;
    options.block = block;
    if (before)
        options.before = [&] (int, int start) { before (start); };
    options.input = [&] (juce::AudioBuffer<float>& io, int) {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < io.getNumSamples(); ++i)
                io.setSample (c, i, sideChainAt (t.samples + i));
    };
    options.after = [&] (int, const juce::AudioBuffer<float>& io, const juce::MidiBuffer&) { t.samples += io.getNumSamples(); };
    p.setPlayHead (&t);
    auto out = qtest::play (p, (int) frames, {}, options).left;
    p.setPlayHead (nullptr);
    return out;
}
} // namespace

TEST (TembrixRecorderRoad, TwoBarsOfTheSideChainFromTheBarLine)
{
    auto p = withSideChain (true);
    Transport t;
    t.playing = true;
    t.startBeat = 2.5; // the next bar line is one and a half beats (36000 frames) away
    p->preview().recorder().startOnBar = true;
    p->preview().recorder().lengthBars = 2;
    p->preview().pressRecord();
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::armed);
    run (*p, t, 300000);
    ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::done);
    ASSERT_EQ (p->preview().recorder().count.load(), 192000);
    EXPECT_FLOAT_EQ (p->preview().recorder().takeLeft()[0], sideChainAt (36000)) << "from the bar line on";
    EXPECT_FLOAT_EQ (p->preview().recorder().takeRight()[191999], sideChainAt (36000 + 191999));
    EXPECT_EQ (p->preview().recorder().full.load(), 0);
}

TEST (TembrixRecorderRoad, TheSideChainOffRecordsSilenceAndTheOutputCanBeTaken)
{
    {
        SCOPED_TRACE ("side chain off");
        auto p = withSideChain (false);
        Transport t;
        p->preview().pressRecord();
        run (*p, t, 10240);
        p->preview().pressRecord();
        ASSERT_EQ (p->preview().recorder().state.load(), InputRecorder::done);
        ASSERT_EQ (p->preview().recorder().count.load(), 10240);
        EXPECT_EQ (qtest::peak (p->preview().recorder().takeLeft(), 10240), 0.0);
        EXPECT_EQ (p->preview().recorder().takeMeterPeak(), 0.0f);
    }
    {
        SCOPED_TRACE ("the sampler's own output");
        auto p = withSideChain (true);
        p->setCurrentProgram (1); // the starter sounds
        Transport t;
        p->preview().recorder().recordFrom = 1;
        p->preview().pressRecord();
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < 40; ++b)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            if (b == 2)
                midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 17);
            p->processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
        }
        p->preview().pressRecord();
        ASSERT_EQ (p->preview().recorder().count.load(), 40 * 512);
        EXPECT_GT (qtest::peak (out), 0.05);
        const std::vector<float> took (p->preview().recorder().takeLeft(), p->preview().recorder().takeLeft() + 40 * 512);
        EXPECT_EQ (took, out) << "the take is what came out";
    }
}

TEST (TembrixPreviewRoad, AnAuditionIsHeardWithNoNoteAndANewRateStopsIt)
{
    testfiles::Folder folder;
    const auto file = folder.file ("listen.wav");
    ASSERT_TRUE (testfiles::write (file, testfiles::sine (660.0, 44100.0, 1.0, 2, 0.5f), 44100.0, {}, 24));
    auto p = withSideChain (false, 256);
    // Long enough silent for the sampler to sleep.
    Transport t;
    run (*p, t, 48000 * 4, 256);
    ASSERT_TRUE (p->isAsleep());

    p->preview().player().play (file.getFullPathName());
    std::vector<float> heard;
    ASSERT_TRUE (qtest::pumpUntil ([&]
    {
        const auto out = run (*p, t, 256, 256);
        heard.insert (heard.end(), out.begin(), out.end());
        return qtest::peak (out) > 0.3;
    }, 20000));
    EXPECT_FALSE (p->isAsleep());
    // Blocks here come faster than real time: let the preview thread get ahead as it would be in
    // a host, so a loaded machine measures the audition rather than a starved ring.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p->preview().player().framesWaiting() >= 9600; }, 20000));
    const auto more = run (*p, t, 9600, 256);
    EXPECT_NEAR (qtest::peak (more), 0.5 * Preview::gain, 0.02) << "at 0.7 of the file's level";
    EXPECT_NEAR (qtest::zeroCrossingHz (more, rate, 0, 9600), 660.0, 2.0) << "at its own pitch";
    EXPECT_TRUE (p->preview().player().isPlaying());

    p->prepareToPlay (44100.0, 256);
    EXPECT_FALSE (p->preview().player().isPlaying());
    const auto after = run (*p, t, 2048, 256);
    EXPECT_EQ (qtest::peak (after, 512), 0.0) << "faded out within a block";
}

TEST (TembrixWorkersRealtime, ThirtySecondsOfRecordingAuditionsAndStretchedSoundsAllocateAndLockNothing)
{
    testfiles::Folder folder;
    recordingsTestRoot = folder.file ("Takes").getFullPathName();
    // A one-bar loop at 120 bpm with hits, and two files to audition.
    const auto loop = folder.file ("loop.wav");
    juce::Random noise (11);
    ASSERT_TRUE (testfiles::write (loop, testfiles::makeAudio (2, 96000, [&] (int c, int i)
    {
        const float hit = i % 12000 < 1500 ? 0.5f * (noise.nextFloat() * 2.0f - 1.0f) * (1.0f - (i % 12000) / 1500.0f) : 0.0f;
        return hit + 0.2f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * (c == 0 ? 220.0 : 221.0) * i / rate);
    }), rate, {}, 24));
    const juce::File auditions[] = { folder.file ("a.wav"), folder.file ("b.wav") };
    ASSERT_TRUE (testfiles::write (auditions[0], testfiles::sine (523.0, 44100.0, 1.5, 1, 0.4f), 44100.0));
    ASSERT_TRUE (testfiles::write (auditions[1], testfiles::sine (330.0, 48000.0, 4.0, 2, 0.4f), 48000.0));

    auto p = withSideChain (true, 512);
    std::vector<Zone> kit (2);
    for (auto& z : kit)
    {
        z.path = loop.getFullPathName();
        z.bpm = 120.0f;
        z.bars = 1.0f;
        z.loop = true;
    }
    kit[0].keyLow = kit[0].keyHigh = kit[0].root = 36; // a beat that follows the tempo, by its hits
    kit[0].mode = PlayMode::beats;
    kit[0].sync = TempoSync::fitToBars;
    kit[0].warp = Warp::beats;
    kit[1].keyLow = 60; // Voice mode: the real-time stretchers keep its length
    kit[1].keyHigh = 84;
    kit[1].root = 72;
    kit[1].mode = PlayMode::voice;
    kit[1].sync = TempoSync::byRatio;
    kit[1].ratio = 1.25f;
    p->editing().setZones (std::move (kit));

    Transport t;
    t.playing = true;
    t.bpm = 100.0;
    p->setPlayHead (&t);
    p->live().setHostTempo (t.bpm); // as the first block will read it
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p->editing().zones()[0].rendered != nullptr && p->editing().zones()[1].rendered != nullptr; }, 60000));

    p->preview().recorder().waitForSound = true;
    p->preview().recorder().lengthBars = 1;
    p->preview().pressRecord();

    host::rt::Counts total;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);
    double loudest = 0.0, auditionHeard = 0.0;
    int takes = 0, auditionsPlayed = 0;
    const int blocks = (int) (30.0 * rate / 512);
    for (int b = 0; b < blocks; ++b)
    {
        const double seconds = b * 512 / rate;
        // The message thread's share, between blocks: auditions, tempo changes, takes.
        if (b % 280 == 0)
        {
            if (auditionsPlayed % 3 == 2)
                p->preview().player().stop();
            else
                p->preview().player().play (auditions[auditionsPlayed % 2].getFullPathName());
            ++auditionsPlayed;
        }
        if (b % 650 == 325)
            t.bpm = t.bpm == 100.0 ? 132.0 : 100.0;
        if (p->preview().recorder().state.load() == InputRecorder::done)
        {
            takes += p->preview().saveTake().isNotEmpty() ? 1 : 0;
            p->preview().pressRecord();
        }
        if (b % 8 == 0)
            qtest::pumpMessages (1);

        midi.clear();
        if (b % 47 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 110), 5);
        if (b % 90 == 10)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, 60 + (b / 90) % 12, (juce::uint8) 90), 100);
            midi.addEvent (juce::MidiMessage::noteOn (1, 79, (juce::uint8) 80), 300);
        }
        if (b % 90 == 60)
        {
            midi.addEvent (juce::MidiMessage::noteOff (1, 60 + (b / 90) % 12), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 79), 1);
        }
        if (b % 30 == 0)
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 8192 + (b % 7 - 3) * 600), 200);
        // The side chain: quiet, with a loud phrase now and then for the recorder to catch.
        const bool phrase = std::fmod (seconds, 5.0) > 3.0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (c, i, phrase ? 0.3f * (noise.nextFloat() * 2.0f - 1.0f) : 0.001f * noise.nextFloat());

        total += host::rt::watch (nullptr, false, [&] { p->processBlock (buffer, midi); }).counts;
        t.samples += 512;
        ASSERT_TRUE (qtest::allFinite (buffer)) << "block " << b;
        loudest = std::max (loudest, (double) buffer.getMagnitude (0, 512));
        if (p->preview().player().isPlaying())
            auditionHeard = std::max (auditionHeard, (double) buffer.getMagnitude (0, 512));
    }
    p->setPlayHead (nullptr);

    qtest::expectNoAllocationsOrLocks (total);
    EXPECT_GT (loudest, 0.1);
    EXPECT_LE (loudest, 1.0);
    EXPECT_GT (auditionHeard, 0.2);
    EXPECT_GE (takes, 3) << "a take every five seconds";
    EXPECT_GE (p->samples().renderCache().size(), 2u) << "both stretched sounds kept a copy";
    recordingsTestRoot = {};
}
} // namespace qv::sampler
