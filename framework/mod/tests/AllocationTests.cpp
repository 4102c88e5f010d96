// The audio thread's side of the model never allocates or locks: the block calls, the table
// copies and a host's macro automation, which JUCE's VST3 wrapper delivers on the audio thread
// before the block (the macro's listeners, the model among them, run there and then and set
// every linked parameter). The watch counts what the audio thread does in each block, all but
// the locks the framework itself takes around a parameter's callbacks.

#include "TestProcessor.h"

#include "testing/RealtimeChecks.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv
{
namespace
{
// From the model's link rule: a link starts at the parameter's value (the plain parameters' 0.5)
// and moves half the range, down from the upper half.
constexpr float linkFrom = 0.5f, linkTo = 0.0f;
} // namespace

TEST (ModelAudioThread, BlocksCopiesAndMacroAutomationNeitherAllocateNorLock)
{
    ASSERT_TRUE (host::rt::available());
    modtest::TestProcessor p;
    auto& macro1 = p.param ("macro1");
    auto& macro2 = p.param ("macro2");
    auto& macrosOn = p.param ("macroson");

    // Learned before the links exist, while the model answers a macro's move with nothing.
    host::rt::MutexSet framework;
    std::thread learn ([&] { framework = qtest::learnParameterCallbackLocks ({ &macro1, &macro2, &macrosOn }); });
    learn.join();

    for (int i = 0; i < mod::maxLinks; ++i)
        ASSERT_TRUE (p.model->toggleMacroLink (i % 3, "p" + juce::String (i)));
    for (auto& lane : p.model->lanes())
        lane.on.store (true);
    p.model->publishLanes();
    p.model->lfoRoutesFromText ("0|cutoff|0.5;1|tune|0.2;3|zpan@3|0.4");

    int blocks = 0;
    host::rt::Counts total;
    host::rt::MutexSet seen;
    float lastMacro1 = 0.0f;
    std::thread audio ([&]
    {
        mod::RouteTable routes;
        mod::LaneSet lanes {};
        ModOffsets offsets;
        juce::AudioBuffer<float> buffer (2, 64);
        juce::MidiBuffer midi;

        for (int i = 0; i < 2000; ++i)
        {
            const auto call = host::rt::watch (framework, [&]
            {
                // What the host's automation does before the block: macro 1 every block, macro 2
                // now and then, the macros switched off and on again.
                lastMacro1 = (i % 2 == 0) ? 0.8f : 0.2f;
                macro1.setValueNotifyingHost (lastMacro1);
                if (i % 7 == 0)
                    macro2.setValueNotifyingHost ((float) (i % 10) / 10.0f);
                if (i % 100 == 50)
                    macrosOn.setValueNotifyingHost (macrosOn.getValue() > 0.5f ? 0.0f : 1.0f);
                p.processBlock (buffer, midi);
                p.model->runLanes (i * 0.1, offsets);
                p.model->copyRoutes (routes);
                p.model->copyLanes (lanes);
                p.model->applyMacro (1, 1);
            });
            total += call.counts;
            for (int k = 0; k < call.locked.count; ++k)
                seen.add (call.locked.items[(size_t) k]);
            ++blocks;
        }
        EXPECT_EQ (offsets.size(), 64);
        EXPECT_EQ (routes.count, 3);
    });
    audio.join();

    EXPECT_EQ (blocks, 2000);
    EXPECT_EQ (seen.count, 0) << "the audio thread took locks of its own";
    qtest::expectNoAllocationsOrLocks (total);

    // The sound followed each move at once: the linked parameter and the raw value the engine
    // reads both hold the last block's setting, before the message thread has told anyone.
    ASSERT_GT (macrosOn.getValue(), 0.5f);
    const float expected = linkFrom + (linkTo - linkFrom) * lastMacro1;
    EXPECT_NEAR (p.value ("p0"), expected, 1.0e-6f);
    EXPECT_NEAR (p.tree.getRawParameterValue ("p0")->load(), p.param ("p0").convertFrom0to1 (expected), 1.0e-5f);
}

TEST (ModelAudioThread, ListenersHearTheAudioThreadsSettingsOnTheMessageThread)
{
    modtest::TestProcessor p;
    ASSERT_TRUE (p.model->toggleMacroLink (0, "p3"));

    struct Heard : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String& id, float v) override
        {
            if (id == "p3")
                values.push_back ({ v, juce::MessageManager::getInstance()->isThisTheMessageThread() });
        }
        std::vector<std::pair<float, bool>> values;
    } heard;
    p.tree.addParameterListener ("p3", &heard);

    auto& macro = p.param ("macro1");
    std::thread audio ([&] { macro.setValueNotifyingHost (1.0f); });
    audio.join();
    EXPECT_TRUE (heard.values.empty()) << "told on the audio thread";

    // The model's timer tells them; its work is what a tick runs.
    p.model->handleAsyncUpdate();
    ASSERT_FALSE (heard.values.empty());
    EXPECT_TRUE (heard.values.back().second);
    EXPECT_NEAR (heard.values.back().first, p.param ("p3").convertFrom0to1 (linkTo), 1.0e-5f);
    p.tree.removeParameterListener ("p3", &heard);
}

} // namespace qv
