// processBlock watched for allocations and locks through everything the ducker does on the audio
// thread: ducking in both modes, parameter moves, bypass in and out, the live views, a learn that
// finishes, a match that adjusts trim and depth and finishes, a stop, blocks longer than
// prepared, and the idle short-cut on silence.

#include "NebbitTestSupport.h"
#include "testing/RealtimeChecks.h"
#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

namespace qv::ducker
{
TEST (NebbitRealtime, ProcessBlockNeverAllocatesOrLocks)
{
    ASSERT_TRUE (host::rt::available());
    ntest::Rig rig (48000.0, 512);
    auto& p = *rig.p;
    p.bassInRing().enabled = true;
    p.bassOutRing().enabled = true;
    p.kickRing().enabled = true;

    const int length = 48000 * 12;
    const auto bass = qtest::sine (45.0, 48000.0, length, 0.5);
    const auto kick = ntest::kickTrack (length, 48000.0, 24000);
    juce::AudioBuffer<float> buffer (4, 4096);
    juce::MidiBuffer midi;
    host::rt::Counts total;
    int position = 0;
    const auto block = [&] (int n, bool silent = false)
    {
        buffer.setSize (4, n, false, false, true);
        for (int c = 0; c < 4; ++c)
        {
            if (silent || position + n > length)
                buffer.clear (c, 0, n);
            else
                buffer.copyFrom (c, 0, (c < 2 ? bass : kick).data() + position, n);
        }
        position = (position + n) % (length - 4096);
        total += host::rt::watch (nullptr, false, [&] { p.processBlock (buffer, midi); }).counts;
    };
    const auto seconds = [&] (double s)
    {
        for (int done = 0; done < (int) (s * 48000.0); done += 512)
            block (512);
    };

    seconds (1.0);
    rig.set ("lowsonly", 0.0f);
    rig.set ("delay", 7.5f);
    rig.set ("trim", -3.0f);
    block (64);
    block (1);
    block (300);
    block (4096); // longer than prepared: runs in slices
    rig.set ("bypass", 1.0f);
    seconds (0.2);
    rig.set ("bypass", 0.0f);
    rig.set ("split", 180.0f);
    seconds (0.2);

    p.requestLearn();
    seconds (11.0);
    EXPECT_EQ (p.listenReport().state, 2) << p.listenReport().text;

    rig.set ("gaptarget", 12.0f);
    p.requestMatch();
    block (512); // the request is taken at the next block
    EXPECT_EQ (p.listenReport().state, 1);
    for (int i = 0; i < 80 && p.listenReport().state == 1; ++i)
    {
        seconds (0.5);
        p.applyPendingEdits();
    }
    EXPECT_EQ (p.listenReport().kind, 2);
    EXPECT_NE (p.listenReport().state, 1);

    p.requestLearn();
    seconds (0.5);
    p.requestStop();
    seconds (0.1);
    EXPECT_EQ (p.listenReport().text, "stopped");

    for (int i = 0; i < 60; ++i) // long enough silence for the short-cut, then sound again
        block (4096, true);
    seconds (0.2);

    qtest::expectNoAllocationsOrLocks (total);
}
} // namespace qv::ducker
