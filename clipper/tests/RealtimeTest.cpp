// processBlock watched for allocations and locks: every mode, the band split, density, bypass
// in and out, the live views on, host automation between blocks (the link rule runs in the
// parameter listener, before the block, as a host's wrapper delivers it), a block longer than
// prepared, and the silence shortcut.

#include "ClipTestSupport.h"
#include "testing/RealtimeChecks.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
TEST (RazzekRealtime, ProcessBlockNeverAllocatesOrLocks)
{
    ASSERT_TRUE (host::rt::available());
    cliptest::Rig rig (48000.0, 512);
    auto& p = *rig.processor;
    p.inputRing().enabled = true;
    p.outputRing().enabled = true;

    const auto noise = qtest::toBuffer (qtest::noise (4096, 0.9, 7), 2);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    host::rt::Counts total;
    int calls = 0;
    const auto block = [&] (int n, bool silent = false)
    {
        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
        {
            if (silent)
                buffer.clear (c, 0, n);
            else
                buffer.copyFrom (c, 0, noise, c, 0, n);
        }
        total += host::rt::watch (nullptr, false, [&] { p.processBlock (buffer, midi); }).counts;
        ++calls;
    };

    // Each step's settings are applied between blocks, as a host delivers automation.
    const cliptest::Settings steps[] = {
        { { ids::drive, 6.0f } },                                    // soft knee, link moves volume
        { { ids::hard, 1.0f } },                                     // hard clip
        { { ids::hard, 0.0f }, { ids::limit, 1.0f }, { ids::release, 5.0f } }, // limiter
        { { ids::density, 60.0f } },                                 // limiter with density
        { { ids::limit, 0.0f }, { ids::bandlo, 150.0f } },           // low edge only
        { { ids::bandhi, 5000.0f } },                                // both edges
        { { ids::bandlo, 20.0f }, { ids::drive, 14.0f } },           // high edge only
        { { ids::bypass, 1.0f } },                                   // fade to bypass
        { { ids::drive, 3.0f } },                                    // bypassed, link still moves volume
        { { ids::bypass, 0.0f }, { ids::bandhi, 20000.0f } },        // back in, filters reset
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

    // Long enough silence for the shortcut, then sound again.
    for (int i = 0; i < 60; ++i)
        block (4096, true);
    block (512);

    EXPECT_GT (calls, 40);

    qtest::expectNoAllocationsOrLocks (total);
}
} // namespace qv::clipper
