// The built Tembrix.vst3 in our headless host, given a state whose kit names sound files: the
// files load and play, and instances that go away while their files load do so promptly; a
// project naming hostile files plays finite sound and still lets its instance go.

#include "sampler/dsp/tests/SoundFiles.h"
#include "sampler/tests/HostedSupport.h"
#include "sampler/tests/TembrixTestSupport.h"
#include "testing/HostileFiles.h"
#include "testing/Measure.h"
#include "testing/TestSupport.h"
#include "tools/vst3host/Plugin.h"
#include "testing/Bundle.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using namespace testfiles;
using hosted::hostedState;
using hosted::soundsWithin;

std::unique_ptr<host::Plugin> loadTembrix()
{
    return qtest::loadBundle ("Tembrix", 48000.0, 256);
}

/** A hosted state (the component's part, as JUCE's VST3 host keeps it) whose kit is the given
    files, one key each from 60, made by an instance of the processor in this program. */
juce::MemoryBlock hostedStateWithFiles (const std::vector<juce::File>& files)
{
    TembrixProcessor p;
    std::vector<Zone> zones;
    int key = 60;
    for (const auto& f : files)
    {
        Zone z;
        z.path = f.getFullPathName();
        z.keyLow = z.keyHigh = z.root = key++;
        zones.push_back (z);
    }
    p.editing().setZones (std::move (zones));
    juce::MemoryBlock component;
    p.getStateInformation (component);

    return hostedState (component);
}

} // namespace

TEST (TembrixFilesThroughHost, AKitOfFilesInTheStateLoadsAndPlays)
{
    Folder folder;
    const auto file = folder.file ("Tone C5.wav");
    ASSERT_TRUE (write (file, sine (523.25, 48000.0, 2.0, 2), 48000.0));
    const auto state = hostedStateWithFiles ({ file });

    auto plugin = loadTembrix();
    ASSERT_NE (plugin, nullptr);
    plugin->processor().setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_TRUE (soundsWithin (*plugin, 60, 30000));
    EXPECT_EQ (plugin->realtimeCounts().allocations, 0u);
}

TEST (TembrixFilesThroughHost, AProjectNamingHugeFloatsAndAPipePlaysFiniteAndGoesPromptly)
{
    Folder folder;
    std::vector<float> huge (96000);
    for (size_t i = 0; i < huge.size(); ++i)
        huge[i] = 3.0e38f * (float) std::sin ((double) i * 0.05);
    const auto hugeFile = folder.file ("huge.wav");
    const auto bytes = qtest::waveBytes (3, 1, 48000, 32, huge.data(), huge.size() * sizeof (float));
    ASSERT_TRUE (hugeFile.replaceWithData (bytes.getData(), bytes.getSize()));
    const auto pipe = folder.file ("pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const qtest::PipeWatch watch ({ pipe });
    const auto state = hostedStateWithFiles ({ hugeFile, pipe });

    auto plugin = loadTembrix();
    ASSERT_NE (plugin, nullptr);
    plugin->processor().setStateInformation (state.getData(), (int) state.getSize());
    ASSERT_TRUE (soundsWithin (*plugin, 60, 30000));
    juce::AudioBuffer<float> buffer (plugin->bufferChannels(), 256);
    bool finite = true;
    for (int block = 0; block < 400; ++block)
    {
        juce::MidiBuffer midi;
        if (block % 50 == 0)
            for (const int key : { 60, 61 })
                midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 127), 0);
        buffer.clear();
        plugin->process (buffer, midi);
        finite = finite && qtest::allFinite (buffer);
    }
    EXPECT_TRUE (finite);
    // A loader still blocked on the pipe would be killed here, and the host with it.
    const auto started = juce::Time::getMillisecondCounter();
    plugin.reset();
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, (juce::uint32) Loader::stopTimeoutMs);
    EXPECT_FALSE (watch.released()) << "the pipe was opened";
}

TEST (TembrixFilesThroughHost, TwentyInstancesUnloadedWhileTheirFilesLoadGoPromptly)
{
    Folder folder;
    const auto longFile = folder.file ("long.wav");
    ASSERT_TRUE (write (longFile, sine (110.0, 48000.0, 40.0, 2, 0.3f), 48000.0));
    const auto shortFile = folder.file ("short.wav");
    ASSERT_TRUE (write (shortFile, sine (440.0, 48000.0, 0.5), 48000.0));
    const auto state = hostedStateWithFiles ({ shortFile, longFile });

    juce::uint32 slowest = 0;
    int heard = 0;
    for (int i = 0; i < 20; ++i)
    {
        auto plugin = loadTembrix();
        ASSERT_NE (plugin, nullptr);
        plugin->processor().setStateInformation (state.getData(), (int) state.getSize());
        // Every other instance waits to hear its short file first; the rest go at once.
        if (i % 2 == 1 && soundsWithin (*plugin, 60, 30000))
            ++heard;
        const auto started = juce::Time::getMillisecondCounter();
        plugin.reset();
        slowest = std::max (slowest, juce::Time::getMillisecondCounter() - started);
    }
    EXPECT_EQ (heard, 10);
    EXPECT_LT (slowest, (juce::uint32) Loader::stopTimeoutMs);
}
} // namespace qv::sampler
