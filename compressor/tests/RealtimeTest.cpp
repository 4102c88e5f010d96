// processBlock watched for allocations and locks in every mode and through every change a host
// makes between blocks; and the meters the panel takes while audio runs: nothing lost, nothing
// counted twice.

#include "SquovalTestSupport.h"
#include "framework/shell/Maximum.h"
#include "testing/RealtimeChecks.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv::compressor
{
TEST (SquovalRealtime, ProcessBlockNeverAllocatesOrLocks)
{
    ASSERT_TRUE (host::rt::available());
    sqtest::Rig rig (48000.0, 512, {}, false);
    auto& p = *rig.processor;
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (1) = juce::AudioChannelSet::stereo();
    ASSERT_TRUE (p.setBusesLayout (layout));
    p.prepareToPlay (48000.0, 512);
    p.inputScope().enabled = true;
    p.outputScope().enabled = true;

    const auto noise = qtest::toBuffer (qtest::noise (4096, 0.9, 7), 4);
    juce::AudioBuffer<float> buffer (4, 4096);
    juce::MidiBuffer midi;
    host::rt::Counts total;
    int calls = 0;
    const auto block = [&] (int n, bool silent = false)
    {
        buffer.setSize (4, n, false, false, true);
        for (int c = 0; c < 4; ++c)
        {
            if (silent)
                buffer.clear (c, 0, n);
            else
                buffer.copyFrom (c, 0, noise, c, 0, n);
        }
        total += host::rt::watch (nullptr, false, [&] { p.processBlock (buffer, midi); }).counts;
        ++calls;
    };

    const sqtest::Values steps[] = {
        { { "thresh", -30.0f }, { "ratio", 2.0f } },
        { { "hpf", 300.0f }, { "mix", 40.0f } },
        { { "extkey", 1.0f }, { "release", 6.0f } },
        { { "bands", 1.0f } },                       // the mode fades over
        { { "bandsolo", 2.0f }, { "band1", 0.0f } },
        { { "xlow", 500.0f }, { "xhigh", 900.0f } }, // a new crossover design
        { { "bypass", 1.0f } },
        { { "bypass", 0.0f }, { "bands", 0.0f }, { "output", -6.0f } },
    };
    for (const auto& settings : steps)
    {
        rig.set (settings);
        block (512);
        block (64);
        block (1);
        block (300);
    }
    block (4096); // longer than prepared: runs in slices
    for (int i = 0; i < 200; ++i)
        block (4096, true); // long enough silence for the skip
    block (512);
    EXPECT_GT (calls, 200);

    qtest::expectNoAllocationsOrLocks (total);
}

TEST (SquovalMeters, TakenWhileAudioRunsNothingIsLostOrCountedTwice)
{
    sqtest::Rig rig (48000.0, 64, {}, false);
    auto& p = *rig.processor;
    constexpr int blocks = 20000, n = 64;
    std::atomic<bool> done { false };
    long long takenSamples = 0;
    double takenEnergy = 0.0;
    float loudest = 0.0f;

    // The panel's timer, as fast as it can go: every take is an exchange with 0.
    std::thread reader ([&]
    {
        while (! done.load())
        {
            takenSamples += takeSum (p.published().meterSamples);
            takenEnergy += takeSum (p.published().inEnergy);
            loudest = std::max (loudest, shell::takeMax (p.published().outPeak[0]));
        }
    });

    juce::AudioBuffer<float> buffer (2, n);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
    {
        // Every block's input has a mean square of exactly 0.25 per channel; one block peaks.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < n; ++i)
                buffer.setSample (c, i, (i % 2 == 0 ? 0.5f : -0.5f) * (b == blocks / 2 && i == 10 ? 1.8f : 1.0f));
        p.processBlock (buffer, midi);
    }
    done = true;
    reader.join();
    takenSamples += takeSum (p.published().meterSamples);
    takenEnergy += takeSum (p.published().inEnergy);
    loudest = std::max (loudest, shell::takeMax (p.published().outPeak[0]));

    EXPECT_EQ (takenSamples, (long long) blocks * n);
    // 0.25 per sample, but for the one sample at 0.9.
    const double expected = (double) blocks * n * 0.25 + (0.81 - 0.25);
    EXPECT_NEAR (takenEnergy, expected, expected * 1.0e-5);
    EXPECT_GT (loudest, 0.5f); // the one loud block's output peak reached the reader
}
} // namespace qv::compressor
