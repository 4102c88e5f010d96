// The built Tembrix.vst3 in our headless host with everything on the road running: every effect
// of the chain, a macro lane, a whole-output LFO route and a per-voice one, chords and drums on a
// playing transport in blocks of odd sizes, in Melodic mode and in Voice mode (the real-time
// stretchers). It sounds, stays finite and within the ceiling, and its audio thread allocates,
// frees and locks nothing.

#include "sampler/tests/HostedSupport.h"
#include "sampler/processor/TembrixProcessor.h"
#include "tools/vst3host/Plugin.h"
#include "testing/Bundle.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
/** A state with the starter kit in a mode, the whole effects chain, a running lane and two routes. */
juce::MemoryBlock busyState (PlayMode mode)
{
    TembrixProcessor p;
    p.setCurrentProgram (1);
    p.modes().setKitMode (mode);
    for (const auto& [id, value] : { std::pair { "drive", 0.4f }, { "drivetype", 3.0f }, { "chorus", 0.5f },
                                     { "trem", 0.4f }, { "tremsync", 1.0f }, { "highcut", 9000.0f }, { "lowcut", 60.0f },
                                     { "echo", 0.4f }, { "room", 0.5f }, { "eqlow", 3.0f }, { "eqhigh", -2.0f },
                                     { "bands", 1.0f }, { "srate", 0.8f }, { "sub", 0.3f }, { "macro1", 0.7f } })
        p.setPlain (id, value);
    EXPECT_TRUE (p.modulation().model().toggleMacroLink (0, "cutoff"));
    p.modulation().model().lanes()[0].on = true;
    p.modulation().model().publishLanes();
    EXPECT_TRUE (p.modulation().model().addLfoRoute (0, "cutoff", 0.4f));
    p.setPlain ("lfo2retrig", 1.0f);
    EXPECT_TRUE (p.modulation().model().addLfoRoute (1, "tune", 0.1f));
    juce::MemoryBlock component;
    p.getStateInformation (component);
    return hosted::hostedState (component);
}

/** Plays blocks of odd sizes through the bundle with the busy state in a mode, watched. */
void playBusy (PlayMode mode, int blocks)
{
    auto plugin = qtest::loadBundle ("Tembrix", 48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const auto state = busyState (mode);
    plugin->processor().setStateInformation (state.getData(), (int) state.getSize());
    plugin->playHead().set ({ 120.0, 4, 4, 0.0, true }, 48000.0);
    ASSERT_TRUE (hosted::soundsWithin (*plugin, 60, 30000));
    const auto before = plugin->realtimeCounts();

    juce::AudioBuffer<float> buffer (plugin->bufferChannels(), 512);
    float loudest = 0.0f;
    bool finite = true;
    const int sizes[] = { 512, 333, 64, 1, 200, 511 };
    for (int block = 0; block < blocks; ++block)
    {
        const int n = sizes[block % 6];
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        view.clear();
        juce::MidiBuffer midi;
        if (block % 40 == 0)
            for (int key : { 48, 55, 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0);
        if (block % 40 == 30)
            for (int key : { 48, 55, 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOff (1, key), n / 2);
        if (block % 7 == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, block % 14 == 0 ? 36 : 38, (juce::uint8) 110), n / 3);
        if (block % 5 == 0)
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, block % 128), n - 1);
        plugin->process (view, midi);
        for (int c = 0; c < std::min (2, view.getNumChannels()); ++c)
        {
            loudest = std::max (loudest, view.getMagnitude (c, 0, n));
            for (int i = 0; i < n; ++i)
                finite = finite && std::isfinite (view.getSample (c, i));
        }
    }

    const auto after = plugin->realtimeCounts();
    host::rt::Counts during;
    during.allocations = after.allocations - before.allocations;
    during.frees = after.frees - before.frees;
    during.locks = after.locks - before.locks;
    EXPECT_TRUE (plugin->knowsFrameworkLock());
    EXPECT_TRUE (during.clean()) << host::realtimeProblem (during);
    EXPECT_TRUE (finite);
    EXPECT_GT (loudest, 0.05f);
    EXPECT_LE (loudest, 1.0f);
}
} // namespace

TEST (TembrixRoadThroughHost, EveryEffectLaneAndRouteRunsWithoutAllocatingOrLocking)
{
    // Melodic resamples; Voice mode keeps each sound's length with the real-time stretchers,
    // which cost several times as much: fewer blocks keep the test short.
    {
        SCOPED_TRACE ("melodic");
        playBusy (PlayMode::melodic, 400);
    }
    {
        SCOPED_TRACE ("voice");
        playBusy (PlayMode::voice, 120);
    }
}
} // namespace qv::sampler
