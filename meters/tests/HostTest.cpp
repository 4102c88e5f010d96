// The built Lumetra.vst3 loaded through our headless host, where it is the meters' own: its
// parameters' names and texts, the trim ramp as a host hears it, the view settings' state text
// through the VST3 wrapper, and several instances of the one bundle sharing the roster. What
// every product shows a host (class info, bypass, state, clean processing, the stress checks) is
// in the products' table (testing/products).

#include "tools/vst3host/Info.h"
#include "tools/vst3host/Render.h"
#include "tools/vst3host/State.h"

#include "testing/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

namespace qv::meters
{
namespace
{
juce::File bundle() { return juce::File (QUORVEL_VST3_DIR).getChildFile ("Lumetra.vst3"); }

std::unique_ptr<host::Plugin> load (double rate = 48000.0, int block = 512)
{
    juce::String error;
    auto p = host::Plugin::loadVst3 (bundle(), error, { rate, block, true });
    EXPECT_NE (p, nullptr) << error;
    return p;
}

juce::AudioBuffer<float> constant (int n, float value)
{
    juce::AudioBuffer<float> b (2, n);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, n);
    return b;
}
} // namespace

TEST (LumetraHost, TrimAndBypassAsTheHostNamesThem)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto info = host::describe (*plugin);
    EXPECT_FALSE (info.acceptsMidi);

    ASSERT_EQ (info.params.size(), 2u);
    EXPECT_EQ (info.params[0].name, "Trim");
    EXPECT_EQ (info.params[0].group, "Views");
    EXPECT_EQ (info.params[0].defaultText, "0 db");
    EXPECT_FALSE (info.params[0].isBypass);
    EXPECT_EQ (info.params[1].name, "Bypass");
    EXPECT_EQ (info.params[1].group, "Views");
    EXPECT_TRUE (info.params[1].isBypass);

    auto* trim = plugin->findParameter ("trim");
    ASSERT_NE (trim, nullptr);
    EXPECT_EQ (trim->getText (0.0f, 32), "-24.0 db");
    EXPECT_EQ (trim->getText (1.0f, 32), "+24.0 db");
}

// Trim +6 set by the host: the gain reaches 10^(6/20) (about 2.0) after floor(0.03 fs) samples,
// moving evenly in dB, with nothing allocated or locked on the audio thread.
TEST (LumetraHost, TrimRampAsTheHostHearsIt)
{
    for (const double rate : { 48000.0, 44100.0 })
    {
        SCOPED_TRACE (rate);
        auto plugin = load (rate, 256);
        ASSERT_NE (plugin, nullptr);
        host::RenderJob job;
        job.sampleRate = rate;
        job.blockSize = 256;
        job.input = constant ((int) rate / 4, 0.25f);
        job.params = { { "trim", 6.0, host::ValueKind::plain } };
        const auto result = host::render (*plugin, job);
        ASSERT_TRUE (result.ok()) << result.error;
        EXPECT_TRUE (result.realtime.clean()) << host::realtimeProblem (result.realtime);

        const int ramp = (int) std::floor (rate * 0.03);
        const float* out = result.output.getReadPointer (0);
        const double target = 0.25 * std::pow (10.0, 6.0 / 20.0);
        EXPECT_NEAR (out[ramp - 1], target, 1.0e-6);
        EXPECT_GT (std::abs (out[ramp - 2] - target), 1.0e-5);
        EXPECT_NEAR (out[ramp / 2] / 0.25, std::pow (10.0, 3.0 / 20.0), 1.0e-3); // half way in dB
        EXPECT_NEAR (result.output.getSample (1, result.output.getNumSamples() - 1), target, 1.0e-6);
    }
}

// The view settings go through the VST3 wrapper's state: the marks text with its clamps comes
// back in its clean form from a fresh instance.
TEST (LumetraHost, MarksTextRoundTripsWithItsClamps)
{
    auto source = load();
    ASSERT_NE (source, nullptr);
    const auto hostState = source->saveState();
    const auto own = host::pluginStateOf (hostState);
    auto xml = juce::AudioProcessor::getXmlFromBinary (own.getData(), (int) own.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    xml->setAttribute ("marks", "9|0|0|x;2|-70|9|loud;;2|3;5|-14|1|SPOTIFY;0|7.25|-2|CLIP");
    xml->setAttribute ("target", 1);
    xml->setAttribute ("vuRef", -3.0);
    xml->setAttribute ("w", 2000);
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);

    auto restored = load();
    ASSERT_NE (restored, nullptr);
    restored->restoreState (host::withPluginState (hostState, edited));
    const auto again = host::pluginStateOf (restored->saveState());
    auto back = juce::AudioProcessor::getXmlFromBinary (again.getData(), (int) again.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getStringAttribute ("marks"), "0|6.0|0|CLIP;2|-60.0|5|loud;5|-14.0|1|SPOTIFY");
    EXPECT_EQ (back->getIntAttribute ("target"), 1);
    EXPECT_EQ (back->getDoubleAttribute ("vuRef"), -8.0);
    EXPECT_EQ (back->getIntAttribute ("w"), 1600);

    // And once more: the clean text is stable.
    auto third = load();
    ASSERT_NE (third, nullptr);
    third->restoreState (restored->saveState());
    EXPECT_EQ (host::stateDifference (host::pluginStateOf (third->saveState()), again), "");
}

// The one bundle loaded three times: the instances share the library (and its roster), process
// on their own threads at once and go away in any order.
TEST (LumetraHost, SeveralInstancesOfTheBundle)
{
    std::vector<std::unique_ptr<host::Plugin>> plugins;
    for (int i = 0; i < 3; ++i)
    {
        plugins.push_back (load());
        ASSERT_NE (plugins.back(), nullptr);
    }
    for (int round = 0; round < 2; ++round)
    {
        std::vector<std::thread> threads;
        std::atomic<int> dirty { 0 };
        for (auto& p : plugins)
            threads.emplace_back ([&p, &dirty]
            {
                auto noise = qtest::toBuffer (qtest::noise (512, 0.5, 2));
                juce::MidiBuffer midi;
                for (int b = 0; b < 50; ++b)
                    p->process (noise, midi);
                if (! p->realtimeCounts().clean())
                    ++dirty;
            });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ (dirty.load(), 0);
        plugins.erase (plugins.begin() + 1); // the middle one goes first
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}

} // namespace qv::meters
