// The built Thumpora.vst3 loaded in our headless host, where it is the kick's own: its parameters
// and programs as the processor has them, the sound it renders there, and processBlock watched
// for allocations and locks in-process. What every product shows a host (class info, bypass,
// state, clean processing, the stress checks) is in the products' table (testing/products).

#include "KickTestSupport.h"

#include "testing/RealtimeChecks.h"
#include "tools/vst3host/Info.h"
#include "tools/vst3host/Plugin.h"
#include "tools/vst3host/Render.h"
#include "tools/vst3host/RtWatch.h"

namespace qv::kick
{
using namespace kicktest;

namespace
{
std::unique_ptr<host::Plugin> loadKick (double sr = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Thumpora.vst3"), error, { sr, blockSize, true });
    EXPECT_NE (p, nullptr) << error;
    return p;
}
int firstNonZeroOf (const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return (int) i;
    return -1;
}
} // namespace

TEST (KickThroughHost, ParametersAndProgramsAreTheProcessorsOwn)
{
    auto plugin = loadKick();
    ASSERT_NE (plugin, nullptr);
    const auto info = host::describe (*plugin);
    EXPECT_FALSE (info.producesMidi);
    EXPECT_DOUBLE_EQ (info.tailSeconds, 3.0);

    // The plug-in's own parameters, as the in-process processor has them: order, names, short
    // names, groups and texts; after them the wrapper's program parameter.
    ThumporaProcessor reference;
    const auto& mine = reference.getParameters();
    ASSERT_EQ ((int) info.params.size(), 35);
    for (int i = 0; i < 34; ++i)
    {
        const auto& hosted = info.params[(size_t) i];
        auto* local = dynamic_cast<juce::RangedAudioParameter*> (mine[i]);
        SCOPED_TRACE (local->getParameterID());
        EXPECT_EQ (plugin->findParameter (local->getParameterID()), plugin->ownParameters()[(size_t) i]);
        EXPECT_EQ (hosted.name, local->getName (100));
        EXPECT_EQ (hosted.shortName, local->getName (8));
        EXPECT_EQ (hosted.group, reference.getParameterTree().getGroupsForParameter (local).getLast()->getName());
        EXPECT_EQ (hosted.defaultText, local->getText (local->getDefaultValue(), 64));
        EXPECT_EQ (hosted.isBypass, local->getParameterID() == "bypass");
        EXPECT_NEAR (plugin->ownParameters()[(size_t) i]->getValue(), local->getValue(), 1e-6);
    }
    EXPECT_TRUE (info.params[34].isProgram);
    EXPECT_EQ (plugin->bypassParameter(), plugin->ownParameters()[33]);

    ASSERT_EQ (info.programs.size(), 13u);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (info.programs[(size_t) i].name, reference.getProgramName (i));
    EXPECT_EQ (info.currentProgram, 0);

    auto other = loadKick (44100.0);
    ASSERT_NE (other, nullptr);
    EXPECT_EQ (other->processor().getLatencySamples(), 221);
}

TEST (KickThroughHost, RendersTheSameKickAsTheProcessorInProcess)
{
    auto plugin = loadKick();
    ASSERT_NE (plugin, nullptr);
    host::RenderJob job;
    job.seconds = 1.0;
    job.midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127), 0.5);
    job.midi.addEvent (juce::MidiMessage::noteOff (1, 36), 0.7);
    const auto result = host::render (*plugin, job);
    ASSERT_TRUE (result.ok()) << result.error;

    Kick kick;
    const auto local = kick.render (48000, { noteOn (24000, 36), noteOff (33600, 36) });
    const auto hosted = qtest::channel (result.output, 0);
    ASSERT_EQ (hosted.size(), local.size());
    EXPECT_EQ (firstNonZeroOf (hosted), 24000 + 240 + 1);
    double worst = 0.0;
    for (size_t i = 0; i < local.size(); ++i)
        worst = std::max (worst, (double) std::abs (hosted[i] - local[i]));
    EXPECT_LT (worst, 1e-6);
    EXPECT_GT (qtest::peak (hosted), 0.5);
}

TEST (KickThroughHost, AProgramChangeFromTheHostKeepsVolume)
{
    auto plugin = loadKick();
    ASSERT_NE (plugin, nullptr);
    juce::String error;
    ASSERT_TRUE (plugin->setParameter ("volume", -10.0, host::ValueKind::plain, error)) << error;
    plugin->processor().setCurrentProgram (5);
    EXPECT_EQ (plugin->processor().getCurrentProgram(), 5);

    // What the hosted instance then plays is what the processor plays in-process after the same
    // two steps: "Boom Bass" in bass mode, at the volume set before the change. (JUCE's host
    // does not refresh its copy of the parameter values after a program change made on the
    // plug-in's side, so the sound is what is compared.)
    host::RenderJob job;
    job.seconds = 1.0;
    job.prepare = false;
    job.midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 110), 0.25);
    job.midi.addEvent (juce::MidiMessage::noteOff (1, 45), 0.6);
    const auto result = host::render (*plugin, job);
    ASSERT_TRUE (result.ok()) << result.error;
    const auto hosted = qtest::channel (result.output, 0);

    Kick kick;
    kick.set ("volume", -10.0f);
    kick.processor->setCurrentProgram (5);
    const auto local = kick.render (48000, { noteOn (12000, 45, 110), noteOff (28800, 45) });
    ASSERT_EQ (hosted.size(), local.size());
    double worst = 0.0;
    for (size_t i = 0; i < local.size(); ++i)
        worst = std::max (worst, (double) std::abs (hosted[i] - local[i]));
    EXPECT_LT (worst, 1e-6);
    EXPECT_NEAR (qtest::zeroCrossingHz (hosted, 48000.0, 21600, 28000), kick::noteHz (45), 0.3) << "bass mode";
}

// processBlock itself, with everything the panel and the host can throw at it in one run:
// notes, on-screen keys, the hit pad, a reset, bypass both ways, controllers, a block larger
// than prepared, a rate change.
TEST (KickRealtime, ProcessBlockNeverAllocatesOrLocks)
{
    ASSERT_TRUE (host::rt::available());
    Kick kick;
    kick.processor->ring().enabled = true;
    auto& p = *kick.processor;
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    host::rt::Counts total;
    int calls = 0;
    const auto processFor = [&] (int n, std::initializer_list<juce::MidiMessage> events = {})
    {
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        for (const auto& m : events)
            midi.addEvent (m, n / 3);
        total += host::rt::watch (nullptr, false, [&] { p.processBlock (buffer, midi); }).counts;
        ++calls;
    };

    for (int round = 0; round < 2; ++round)
    {
        processFor (512, { juce::MidiMessage::noteOn (1, 36, (juce::uint8) 127) });
        processFor (64);
        p.keyboardState().noteOn (1, 40, 0.85f);
        p.keyboardState().noteOn (1, 45, 0.85f);
        processFor (512);
        p.keyboardState().noteOff (1, 45, 0.0f);
        processFor (17);
        p.hitRequested() = true;
        processFor (512);
        p.resetRequested() = true;
        processFor (64);
        processFor (64);
        processFor (64);
        kick.set ("bypass", 1);
        processFor (512, { juce::MidiMessage::noteOn (1, 38, (juce::uint8) 90) });
        processFor (512);
        kick.set ("bypass", 0);
        kick.set ("mode", 1);
        kick.set ("compamt", 1);
        kick.set ("clip", 1);
        kick.set ("lsgain", 6);
        kick.set ("hsgain", -6);
        processFor (4096, { juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), juce::MidiMessage::noteOn (1, 47, (juce::uint8) 100) });
        processFor (1, { juce::MidiMessage::controllerEvent (1, 123, 0) });
        processFor (300, { juce::MidiMessage::controllerEvent (1, 120, 0), juce::MidiMessage::controllerEvent (1, 7, 64) });
        kick.set ("mode", 0);
        kick.prepare (96000.0, 256);
    }
    p.keyboardState().allNotesOff (0);
    processFor (128);

    EXPECT_GT (calls, 20);

    qtest::expectNoAllocationsOrLocks (total);
}


// A host block so full that the merge buffer cannot take it and the keys' events too: the keys'
// events wait for the next block, because adding them to the host's own buffer could grow it.
TEST (KickRealtime, KeyEventsWaitOutAHostBlockTooFullToJoin)
{
    ASSERT_TRUE (host::rt::available());
    Kick kick;
    auto& p = *kick.processor;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer full;
    for (int i = 0; i < 4000; ++i)
        full.addEvent (juce::MidiMessage::controllerEvent (1, 1, i % 128), i % 512);
    full.data.minimiseStorageOverheads(); // one more event would grow it
    p.keyboardState().noteOn (1, 40, 0.85f);

    const auto watched = host::rt::watch (nullptr, false, [&] { p.processBlock (buffer, full); });
    EXPECT_EQ (watched.counts.allocations, 0u) << "last size " << watched.counts.lastAllocationSize;
    EXPECT_EQ (watched.counts.locks, 0u);
    EXPECT_EQ (full.getNumEvents(), 4000) << "the host's events stay as they came";
    EXPECT_TRUE (p.keyboardState().hasQueuedEvents()) << "the key waits";
    EXPECT_FALSE (p.voiceBank().anyActive());

    juce::MidiBuffer none;
    p.processBlock (buffer, none);
    EXPECT_FALSE (p.keyboardState().hasQueuedEvents());
    EXPECT_TRUE (p.voiceBank().anyActive()) << "and plays in the next block";
}

} // namespace qv::kick
