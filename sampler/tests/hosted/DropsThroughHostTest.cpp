// Dropped drums through the built Tembrix.vst3 with every output bus enabled: four files dropped
// on the processor are placed by kind, spread to the outputs of their kinds, and the bundle plays
// the kick on its own bus and the snare on the next one, with nothing on the main output.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/processor/TembrixProcessor.h"
#include "sampler/tests/HostedSupport.h"
#include "testing/TestSupport.h"
#include "tools/vst3host/Plugin.h"
#include "testing/Bundle.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using namespace testfiles;

juce::File drum (const Folder& folder, const juce::String& name, double hz, double seconds)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (write (file, makeAudio (1, (int) (seconds * 48000.0), [=] (int, int i)
    {
        return 0.5f * (float) (std::exp (-i / 8000.0) * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / 48000.0));
    }), 48000.0));
    return file;
}

/** The loudest sample of each stereo output (main first) over a block run after key goes down. */
std::vector<float> loudnessPerBus (host::Plugin& plugin, int key, int blocks)
{
    const int channels = plugin.totalOutputChannels();
    std::vector<float> loudest ((size_t) channels / 2, 0.0f);
    juce::AudioBuffer<float> buffer (plugin.bufferChannels(), 256);
    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;
        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 110), 0);
        if (b == blocks / 2)
            midi.addEvent (juce::MidiMessage::noteOff (1, key), 0);
        buffer.clear();
        plugin.process (buffer, midi);
        for (int c = 0; c < channels; ++c)
            loudest[(size_t) c / 2] = std::max (loudest[(size_t) c / 2], buffer.getMagnitude (c, 0, 256));
    }
    return loudest;
}
} // namespace

TEST (TembrixDropsThroughHost, DrumsSpreadByKindPlayOnTheirOwnOutputs)
{
    Folder folder;
    const juce::StringArray paths { drum (folder, "Kick 1.wav", 55.0, 0.4).getFullPathName(), drum (folder, "Snare.wav", 900.0, 0.3).getFullPathName(),
                                    drum (folder, "OH.wav", 7000.0, 0.5).getFullPathName(), drum (folder, "Ride.wav", 5000.0, 1.0).getFullPathName() };
    juce::MemoryBlock component;
    {
        TembrixProcessor p;
        ASSERT_TRUE (p.drops().addDroppedFiles (paths, -1));
        ASSERT_TRUE (qtest::pumpUntil ([&p] { return ! p.kitEdits().placementPlan().active; }, 60000));
        ASSERT_EQ (p.editing().zones().size(), 4u);
        EXPECT_EQ (p.kitEdits().spreadOutputs (true), 4);
        const int outputs[] = { 1, 2, 3, 3 }; // kick, snare, open hat, cymbal
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ (p.editing().zones()[i].outputBus, outputs[i]) << p.editing().zones()[i].path;
        p.getStateInformation (component);
    }

    auto plugin = qtest::loadBundle ("Tembrix", 48000.0, 256, false);
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->totalOutputChannels(), 32) << "every output bus on, stereo";
    plugin->prepare (48000.0, 256);
    const auto state = hosted::hostedState (component);
    plugin->processor().setStateInformation (state.getData(), (int) state.getSize());

    // The restored kit loads its files on the bundle's loader: each sound is played until it
    // sounds somewhere.
    for (const int key : { 36, 37, 38 })
        ASSERT_TRUE (qtest::pumpUntil ([&]
        {
            const auto loudest = loudnessPerBus (*plugin, key, 8);
            return *std::max_element (loudest.begin(), loudest.end()) > 0.05f;
        }, 60000)) << "key " << key;
    loudnessPerBus (*plugin, 0, 200); // every voice dies away

    struct Case
    {
        int key;
        size_t bus;
    };
    for (const auto& c : { Case { 36, 1 }, Case { 37, 2 }, Case { 38, 3 } })
    {
        const auto loudest = loudnessPerBus (*plugin, c.key, 100);
        for (size_t bus = 0; bus < loudest.size(); ++bus)
        {
            if (bus == c.bus)
                EXPECT_GT (loudest[bus], 0.05f) << "key " << c.key << " on output " << bus + 1;
            else
                EXPECT_LT (loudest[bus], 1.0e-4f) << "key " << c.key << " leaks to output " << bus + 1;
        }
    }
}
} // namespace qv::sampler
