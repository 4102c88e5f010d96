// The built Tembrix.vst3 in our headless host, given a kit whose sounds are stretched: the copy
// the stretch thread makes arrives in the bundle (a one-shot asked to be 1.5 times as long comes
// to play that long), a Voice-mode sound an octave up keeps its length through the real-time
// stretchers, and thirty seconds of both through the host allocate and lock nothing on its audio
// thread. (The recorder and the auditions have no host-side control; the in-process road test
// drives them under the same watch.)

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/tests/HostedSupport.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Measure.h"
#include "testing/TestSupport.h"
#include "tools/vst3host/Plugin.h"
#include "testing/Bundle.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
std::unique_ptr<host::Plugin> loadTembrix()
{
    return qtest::loadBundle ("Tembrix", 48000.0, 512);
}

/** Plays the key once and returns the main output until it has been silent for 50 ms. */
std::vector<float> playOnce (host::Plugin& plugin, int key, int maxSeconds = 4)
{
    std::vector<float> out;
    juce::AudioBuffer<float> buffer (plugin.bufferChannels(), 512);
    int quiet = 0;
    for (int b = 0; b < maxSeconds * 48000 / 512 && (out.empty() || quiet < 2400); ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        if (b == 1)
            midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
        buffer.clear();
        plugin.process (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            const float v = buffer.getSample (0, i);
            quiet = std::abs (v) < 1.0e-3f ? quiet + 1 : 0;
            out.push_back (v);
        }
    }
    return out;
}

int soundingLength (const std::vector<float>& x)
{
    const int first = qtest::firstAbove (x, 1.0e-3);
    int last = (int) x.size() - 1;
    while (last > first && std::abs (x[(size_t) last]) < 1.0e-3f)
        --last;
    return first < 0 ? 0 : last - first;
}
} // namespace

TEST (TembrixWorkersThroughHost, StretchedCopiesArriveAndPlayWithoutAllocatingOrLocking)
{
    testfiles::Folder folder;
    const auto file = folder.file ("one second.wav");
    ASSERT_TRUE (testfiles::write (file, testfiles::sine (330.0, 48000.0, 1.0, 2, 0.4f), 48000.0, {}, 24));

    juce::MemoryBlock component;
    {
        TembrixProcessor p;
        std::vector<Zone> kit (2);
        for (auto& z : kit)
        {
            z.path = file.getFullPathName();
            z.trigger = Trigger::toTheEnd; // to the end
            z.fadeOut = 1.0f;
        }
        kit[0].keyLow = kit[0].keyHigh = kit[0].root = 48;
        kit[0].mode = PlayMode::beats;
        kit[0].sync = TempoSync::byRatio;
        kit[0].ratio = 1.5f;
        kit[1].keyLow = 60;
        kit[1].keyHigh = 96;
        kit[1].root = 72;
        kit[1].mode = PlayMode::voice;
        p.editing().setZones (std::move (kit));
        p.getStateInformation (component);
    }
    const auto state = hosted::hostedState (component);

    auto plugin = loadTembrix();
    ASSERT_NE (plugin, nullptr);
    plugin->processor().setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (hosted::soundsWithin (*plugin, 72, 30000));

    // The one-shot comes to last 1.5 s once its copy is in.
    int length = 0;
    ASSERT_TRUE (qtest::pumpUntil ([&]
    {
        length = soundingLength (playOnce (*plugin, 48));
        return std::abs (length - 72000) < 2400;
    }, 60000)) << "still " << length << " frames";
    const auto stretched = playOnce (*plugin, 48);
    EXPECT_NEAR (qtest::zeroCrossingHz (stretched, 48000.0, 4800, 60000), 330.0, 3.0) << "at its own pitch";

    // Voice mode an octave up: twice the pitch, the same second.
    const auto up = playOnce (*plugin, 84);
    EXPECT_NEAR (qtest::zeroCrossingHz (up, 48000.0, 9600, 38400), 660.0, 6.0);
    EXPECT_NEAR (soundingLength (up), 48000, 4800);

    // Thirty seconds of both, notes coming and going.
    juce::AudioBuffer<float> buffer (plugin->bufferChannels(), 512);
    double loudest = 0.0;
    for (int b = 0; b < (int) (30.0 * 48000 / 512); ++b)
    {
        juce::MidiBuffer midi;
        if (b % 60 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 3);
        if (b % 45 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 66 + (b / 45) % 18, (juce::uint8) 90), 200);
        if (b % 45 == 30)
            midi.addEvent (juce::MidiMessage::noteOff (1, 66 + (b / 45) % 18), 0);
        buffer.clear();
        plugin->process (buffer, midi);
        ASSERT_TRUE (qtest::allFinite (buffer));
        loudest = std::max (loudest, (double) buffer.getMagnitude (0, 512));
    }
    EXPECT_GT (loudest, 0.1);
    const auto counts = plugin->realtimeCounts();
    EXPECT_EQ (counts.allocations, 0u) << host::realtimeProblem (counts);
    EXPECT_EQ (counts.locks, 0u) << host::realtimeProblem (counts);
}
} // namespace qv::sampler
