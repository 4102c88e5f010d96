// The processor's timer at work on the message thread: a controller bound by MIDI learn stops
// reaching the voices on the next tick, and sounds that follow the tempo get the stretched copy
// their ratio asks for (tempo clamped, ratio limited, parts sharing their source's), lose it when
// they stop following, and hear it swap in without a click.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Measure.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace qv::sampler
{
using namespace gtest;

namespace
{
// The learner and getValue() go by a parameter's place in the processor's list, while the tests
// know its id, so this looks the place up. Entries that are not ranged parameters carry no id and
// are passed over; an id nobody has gives -1.
int parameterIndex (TembrixProcessor& p, const juce::String& id)
{
    const auto& all = p.getParameters();
    for (int i = 0; i < all.size(); ++i)
        if (auto* r = dynamic_cast<juce::RangedAudioParameter*> (all[i]); r != nullptr && r->getParameterID() == id)
            return i;
    return -1;
}

// Takes the normalised value, 0 to 1, not the parameter's own units. The id must be one the
// processor has, as the index is not checked here.
void setParameter (TembrixProcessor& p, const juce::String& id, float normalised)
{
    p.getParameters()[parameterIndex (p, id)]->setValueNotifyingHost (normalised);
}

// Sends one controller message on channel 1 at the start of a block of its own. When this returns
// the audio side has dealt with it, but whatever it left for the timer waits until the message
// loop is pumped.
void controller (TembrixProcessor& p, int cc, int value)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (1, cc, value), 0);
    p.processBlock (buffer, midi);
}

/** A loop of bars bars at bpm: a 220 Hz tone, mono. */
SamplePtr loopSample (double bars, double bpm)
{
    auto s = std::make_shared<Sample>();
    s->sampleRate = rate;
    // A bar is taken as four beats of 60 / bpm seconds, hence 240 / bpm: one bar at 100 bpm lasts
    // 2.4 s, at 120 bpm 2 s.
    const int n = (int) std::lround (bars * 240.0 / bpm * rate);
    s->audio.setSize (1, n);
    for (int i = 0; i < n; ++i)
        s->audio.setSample (0, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * i / rate));
    s->bpm = (float) bpm;
    s->bars = (float) bars;
    s->buildOverviews();
    return s;
}

// The sample is handed over ready made, so the path needs no file behind it; it serves as the
// first part of the render key. With the root at 60, note 60 plays the loop at its own pitch.
Zone loopZone (const SamplePtr& sample, const juce::String& path)
{
    Zone z;
    z.path = path;
    z.sample = sample;
    z.bpm = sample->bpm;
    z.bars = sample->bars;
    z.keyLow = 36;
    z.keyHigh = 96;
    z.root = 60;
    z.loop = true;
    return z;
}
} // namespace

TEST (TembrixTimer, ALearnedControllerMovesOnlyItsParameterFromTheNextTick)
{
    auto p = prepared();
    controller (*p, 1, 100);
    EXPECT_FLOAT_EQ (p->modulation().modWheel(), 100.0f / 127.0f) << "unbound, controller 1 is the wheel";

    const int cutoff = parameterIndex (*p, "cutoff");
    ASSERT_GE (cutoff, 0);
    p->midiLearner().learn (cutoff);
    // The learner waits for a controller, and this is the one it catches. The binding itself is
    // made on the next tick, so this block still treats controller 1 as the wheel and leaves it at
    // 20.
    controller (*p, 1, 20);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p->isLearnedController (1); }, 20000));
    EXPECT_FALSE (p->isLearnedController (2));

    // Now the binding holds: 90 goes to the cutoff as 90 / 127, about 0.709, and the wheel must
    // still show the 20 from before.
    controller (*p, 1, 90);
    EXPECT_FLOAT_EQ (p->modulation().modWheel(), 20.0f / 127.0f) << "the wheel stays where it was";
    EXPECT_NEAR (p->getParameters()[cutoff]->getValue(), 90.0f / 127.0f, 1.0e-4f);

    p->midiLearner().forget (cutoff);
    // Forgetting waits for a tick as learning does, so the loop is pumped before controller 1 is
    // expected to be the wheel again.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! p->isLearnedController (1); }, 20000));
    controller (*p, 1, 64);
    EXPECT_FLOAT_EQ (p->modulation().modWheel(), 64.0f / 127.0f);
}

TEST (TembrixTimer, AFileThatCannotBeReadMarksItsSoundsMissingAndSaysWhy)
{
    testfiles::Folder folder;
    const auto broken = folder.file ("broken.wav");
    broken.replaceWithText ("no sound in here");
    const auto good = folder.file ("good.wav");
    ASSERT_TRUE (testfiles::write (good, testfiles::sine (440.0, rate, 0.5), rate));
    auto p = prepared();
    std::vector<Zone> kit (3);
    // Two sounds name the broken file and one the good file, on keys 60, 61 and 62. They have a
    // path but no sample, so setting the kit leaves the loading to the processor.
    for (int i = 0; i < 3; ++i)
    {
        kit[(size_t) i].path = (i < 2 ? broken : good).getFullPathName();
        kit[(size_t) i].keyLow = kit[(size_t) i].keyHigh = kit[(size_t) i].root = 60 + i;
    }
    p->editing().setZones (std::move (kit));
    // The files may finish in any order, so this waits for the end state of all three sounds: the
    // failure has to reach both sounds that share the file, and must not keep the good one from
    // loading.
    ASSERT_TRUE (qtest::pumpUntil ([&]
    {
        const auto& z = p->editing().zones();
        return z[0].missing && z[1].missing && z[2].sample != nullptr;
    }, 30000));
    // A failed load has to clear the loading mark just as a finished one does.
    for (const auto& z : p->editing().zones())
        EXPECT_FALSE (z.loading);
    EXPECT_EQ (p->statusText(), "broken.wav is not a sound file we can read");
}

TEST (TembrixTimer, AStatusFromAnotherThreadIsShownByTheMessageThread)
{
    auto p = prepared();
    // Counted from here rather than from zero, so a status set while preparing does not matter.
    const int before = p->statusCount();
    std::thread host ([&] { p->setStatus ("a sound of the kit is missing: far.wav"); });
    // Once joined, setStatus has returned, yet this thread has not pumped its message loop since.
    // An unchanged count therefore shows that the text is only queued, not written from the other
    // thread.
    host.join();
    EXPECT_EQ (p->statusCount(), before) << "nothing changed off the message thread";
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p->statusCount() == before + 1; }, 20000));
    EXPECT_EQ (p->statusText(), "a sound of the kit is missing: far.wav");

    // A processor gone before its message arrives is left alone.
    std::thread late ([&] { p->setStatus ("too late"); });
    late.join();
    // The processor is destroyed while the message is still queued; settling then runs the queue,
    // so the message is delivered with nobody left to take it.
    p.reset();
    EXPECT_TRUE (qtest::settle (20000));
}

TEST (TembrixTimer, SyncedSoundsGetTheCopyTheirRatioAsksFor)
{
    struct Case
    {
        const char* what;
        double loopBpm, songBpm;
        float syncBars;
        // Written with four decimals because it goes straight into the expected render key.
        juce::String ratio; // empty: no copy
    };
    // The ratio is the loop's tempo over the song's, or the bars asked for over the loop's bars,
    // held between 0.25 and 4. So 100 / 125 is 0.8; 100 / 20 is 5 and becomes 4; 100 / 999 is
    // about 0.1 and becomes 0.25; 8 / 1 becomes 4.
    const Case cases[] = {
        { "the song at the loop's tempo: none", 100.0, 100.0, 0.0f, {} },
        { "100 bpm loop in a 125 bpm song", 100.0, 125.0, 0.0f, "0.8000" },
        { "a song at 10 bpm is taken as 20", 100.0, 10.0, 0.0f, "4.0000" },
        { "at 2000 bpm as 999, limited to 0.25", 100.0, 2000.0, 0.0f, "0.2500" },
        { "four bars asked of a one-bar loop", 120.0, 120.0, 4.0f, "4.0000" },
        { "eight bars are limited to four", 120.0, 120.0, 8.0f, "4.0000" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = prepared();
        // The loop is not pumped until the wait below, so the switch, the tempo and the kit are
        // all in place by the first tick that looks at them.
        setParameter (*p, "follow", 1.0f);
        p->live().setHostTempo (c.songBpm);
        const auto sample = loopSample (1.0, c.loopBpm);
        auto z = loopZone (sample, "/loops/one.wav");
        z.syncBars = c.syncBars;
        p->editing().setZones ({ z });
        if (c.ratio.isEmpty())
        {
            // Asked directly instead of waiting for a tick: false says there was nothing to do, so
            // the missing copy needs no time limit to prove it.
            EXPECT_FALSE (p->syncStretchedSounds());
            EXPECT_EQ (p->editing().zones()[0].rendered, nullptr);
            continue;
        }
        // The key joins the path and the ratio, so the same file at another ratio is another copy.
        const auto key = "/loops/one.wav|" + c.ratio + "|0";
        ASSERT_TRUE (qtest::pumpUntil ([&] { return p->editing().zones()[0].renderKey == key; }, 60000)) << p->editing().zones()[0].renderKey;
        const auto& copy = p->editing().zones()[0].rendered;
        ASSERT_NE (copy, nullptr);
        // The ratio stretches length and divides tempo: 2.4 s at 0.8 becomes 1.92 s, and 100 bpm
        // becomes 125. Where the ratio was limited the copy does not reach the song's tempo: at
        // 0.25 it is 400 bpm, not 999.
        EXPECT_EQ (copy->getNumFrames(), (int) std::llround (sample->getNumFrames() * c.ratio.getDoubleValue()));
        EXPECT_NEAR (copy->bpm, c.loopBpm / c.ratio.getDoubleValue(), 0.01);
        EXPECT_EQ (p->samples().renderCache().count (key), 1u);
    }
}

TEST (TembrixTimer, PartsShareTheirSourcesCopyAndACopyGoesWhenFollowingStops)
{
    auto p = prepared();
    setParameter (*p, "follow", 1.0f);
    p->live().setHostTempo (125.0);
    const auto sample = loopSample (1.0, 100.0);
    std::vector<Zone> kit;
    auto source = loopZone (sample, "/loops/break.wav");
    // The source carries the tempo, and the slices point at it through its id, 500.
    source.id = 500;
    source.source = true;
    kit.push_back (source);
    for (int i = 0; i < 16; ++i)
    {
        auto slice = loopZone (sample, "/loops/break.wav");
        slice.parent = 500;
        slice.bpm = slice.bars = 0.0f; // a slice has no tempo of its own: its source decides
        // Slice i plays the i-th sixteenth of the loop on key 36 + i: slice 3 runs from 0.1875 to
        // 0.25 on key 39.
        slice.start = i / 16.0f;
        slice.end = (i + 1) / 16.0f;
        slice.keyLow = slice.keyHigh = slice.root = 36 + i;
        kit.push_back (slice);
    }
    p->editing().setZones (std::move (kit));
    ASSERT_TRUE (qtest::pumpUntil ([&]
    {
        return std::all_of (p->editing().zones().begin(), p->editing().zones().end(), [] (const Zone& z) { return z.rendered != nullptr; });
    }, 60000));
    EXPECT_EQ (p->samples().renderCache().size(), 1u) << "one key, one render";
    for (const auto& z : p->editing().zones())
    {
        // Pointers are compared, so this asks for the very same copy and not for equal audio. The
        // key holds 100 / 125 for the slices too, although their own bpm is zero.
        EXPECT_EQ (z.rendered, p->editing().zones()[0].rendered);
        EXPECT_EQ (z.renderKey, "/loops/break.wav|0.8000|0");
    }

    // Following off and "sync" as the kit says: every copy goes at the next tick.
    setParameter (*p, "follow", 0.0f);
    // Copy and key must go together, as the key names the copy a sound holds. A further sync
    // afterwards finds nothing left to change.
    ASSERT_TRUE (qtest::pumpUntil ([&]
    {
        return std::all_of (p->editing().zones().begin(), p->editing().zones().end(), [] (const Zone& z) { return z.rendered == nullptr && z.renderKey.isEmpty(); });
    }, 20000));
    EXPECT_FALSE (p->syncStretchedSounds());
}

TEST (TembrixTimer, AStretchedCopySwapsInUnderAPlayingNoteWithoutAClick)
{
    auto p = prepared();
    const auto sample = loopSample (2.0, 100.0);
    auto z = loopZone (sample, "/loops/long.wav");
    // At a ratio of 1 no copy is wanted, so the note starts on the sample itself and the later
    // change of ratio is what brings the swap.
    z.sync = TempoSync::byRatio;
    z.ratio = 1.0f;
    p->editing().setZones ({ z });

    juce::AudioBuffer<float> buffer (2, 256);
    std::vector<float> out;
    bool asked = false;
    // Plays one block and appends its left channel to out, so that steps across block borders are
    // measured as well as those within a block.
    const auto block = [&] (bool withNote)
    {
        juce::MidiBuffer midi;
        if (withNote)
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
        buffer.clear();
        p->processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 256);
    };
    block (true);
    for (int i = 0; i < 40; ++i)
        block (false);
    // The sound now wants a copy 1.5 times as long; the note plays on while it is made.
    p->editing().editZone (0, [] (Zone& zone) { zone.ratio = 1.5f; });
    ASSERT_TRUE (qtest::pumpUntil ([&]
    {
        // A block is played on each pass of the wait, so the note is sounding before, during and
        // after the moment the copy arrives.
        block (false);
        asked = asked || p->editing().zones()[0].rendered != nullptr;
        return asked;
    }, 60000));
    // Another 5120 frames, so the change of voice falls inside what is measured.
    for (int i = 0; i < 20; ++i)
        block (false);

    // The voice on the old sound let go of it with a fade, not a jump.
    double worst = 0.0;
    for (size_t i = 1; i < out.size(); ++i)
        worst = std::max (worst, (double) std::abs (out[i] - out[i - 1]));
    // The tone's own steepest step at its level is about 0.015; a cut would jump far more.
    EXPECT_LT (worst, 0.05);
    // Silence would pass the step test too, so the note must also be heard.
    EXPECT_GT (qtest::peak (out, 0, 10000), 0.1);

    // The next note plays the copy, at the sound's own pitch.
    ASSERT_NE (p->editing().zones()[0].rendered, nullptr);
    EXPECT_EQ (p->editing().zones()[0].rendered->getNumFrames(), (int) std::llround (sample->getNumFrames() * 1.5));
    // Emptied so that what follows measures the time from the second note on.
    out.clear();
    block (true);
    for (int i = 0; i < 40; ++i)
        block (false);
    EXPECT_GT (qtest::peak (out, 2000, 10000), 0.1);
    // The copy is longer but not lower: a loop merely slowed down by 1.5 would give about 147 Hz
    // here instead of 220.
    EXPECT_NEAR (qtest::zeroCrossingHz (out, rate, 2000, 10000), 220.0, 3.0);
}
} // namespace qv::sampler
