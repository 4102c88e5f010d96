// processBlock watched for allocations and locks while the modulation runs: lanes stepping,
// whole-parameter and per-voice LFO routes (retriggered and free, with a fade), macros moved and
// routes republished between blocks, a program change clearing them, a slept block, and blocks of
// odd sizes and longer than prepared.

#include "GruntelTestSupport.h"

#include "testing/RealtimeChecks.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv::bass
{
using namespace gtest;

TEST (GruntelModulationRealtime, ProcessBlockNeverAllocatesOrLocksWhileModulating)
{
    ASSERT_TRUE (host::rt::available());
    auto p = sineSynth (512);
    set (*p, "mono", 0.0f);
    ASSERT_TRUE (p->applyFactoryMacroSet (8)); // three ramping lanes
    ASSERT_TRUE (p->addLfoRoute (0, "cutoff", 0.4f));
    ASSERT_TRUE (p->addLfoRoute (1, "tune", 0.1f));
    ASSERT_TRUE (p->addLfoRoute (2, "rvmix", 0.3f));
    ASSERT_TRUE (p->addLfoRoute (2, "volume", 0.2f));
    set (*p, "lfo1retrig", 1.0f);
    set (*p, "lfo2fade", 300.0f);
    set (*p, "lfo3shape", 6.0f);

    juce::AudioBuffer<float> buffer (2, 4096);
    host::rt::Counts total;
    int note = 40;
    const auto block = [&] (int n, bool withNote)
    {
        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        if (withNote)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, note - 3), n / 2);
            note = 40 + (note - 37) % 12;
        }
        total += host::rt::watch (nullptr, false, [&] { p->processBlock (buffer, midi); }).counts;
        EXPECT_TRUE (buffer.getMagnitude (0, 0, n) < 100.0f);
    };

    for (int i = 0; i < 100; ++i)
        block (512, i % 7 == 0);
    block (1, true);
    block (33, false);
    block (300, true);
    block (4096, true); // longer than prepared: slices

    // Edits on the message thread between blocks: a new routes table and macro moves.
    p->setLfoDepth (0, "cutoff", -0.5f);
    set (*p, "macro2", 0.6f);
    set (*p, "dxmode", 1.0f); // the FM engine takes every route as a whole-parameter one
    for (int i = 0; i < 40; ++i)
        block (512, i % 5 == 0);
    p->setCurrentProgram (2);
    for (int i = 0; i < 20; ++i)
        block (512, false);
    for (int i = 0; i < 600; ++i) // sleeps after 4.5 s of silence, the modulation still ticking
        block (512, false);

    qtest::expectNoAllocationsOrLocks (total);
}

TEST (GruntelModulationRealtime, MacrosAutomatedInsideEachBlockNeitherAllocateNorLock)
{
    // A host delivers its automation on the audio thread, just before the block: the macros'
    // listeners (the model setting every linked parameter) run there, inside the watch.
    ASSERT_TRUE (host::rt::available());
    auto p = sineSynth (512);
    set (*p, "mono", 0.0f);
    auto* macro1 = p->parameters().getParameter ("macro1");
    auto* macro3 = p->parameters().getParameter ("macro3");
    ASSERT_TRUE (macro1 != nullptr && macro3 != nullptr);

    host::rt::MutexSet framework;
    std::thread learn ([&] { framework = qtest::learnParameterCallbackLocks ({ macro1, macro3 }); });
    learn.join();
    ASSERT_TRUE (p->applyFactoryMacroSet (8)); // links on all three macros
    juce::RangedAudioParameter* linked = nullptr;
    for (const auto& link : p->modulation().copyMacroLinks())
        if (link.macro == 2)
            linked = p->parameters().getParameter (link.param);
    ASSERT_NE (linked, nullptr);

    host::rt::Counts total;
    std::vector<float> linkedHigh, linkedLow; // the linked value after each move of macro 3
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        for (int i = 0; i < 300; ++i)
        {
            buffer.clear();
            midi.clear();
            if (i % 20 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 40 + i % 12, (juce::uint8) 100), 0);
            total += host::rt::watch (framework, [&]
            {
                macro1->setValueNotifyingHost ((float) (i % 10) / 9.0f);
                if (i % 3 == 0)
                    macro3->setValueNotifyingHost (i % 2 == 0 ? 0.9f : 0.1f);
                p->processBlock (buffer, midi);
            }).counts;
            if (i % 3 == 0)
                (i % 2 == 0 ? linkedHigh : linkedLow).push_back (linked->getValue());
        }
    });
    audio.join();

    qtest::expectNoAllocationsOrLocks (total);
    // The linked parameter followed macro 3 within the block it moved in, both ways.
    ASSERT_FALSE (linkedHigh.empty() || linkedLow.empty());
    EXPECT_NE (linkedHigh.back(), linkedLow.back());
    EXPECT_EQ (linkedHigh.front(), linkedHigh.back());
    EXPECT_EQ (linkedLow.front(), linkedLow.back());
}
} // namespace qv::bass
