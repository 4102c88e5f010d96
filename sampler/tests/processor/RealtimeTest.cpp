// Tembrix's processBlock under the watch: notes, the wheel, the pedal, controllers and system-
// exclusive messages, blocks of odd sizes and longer than prepared, and new kits and edited
// sounds arriving between blocks: nothing allocated, freed or locked on the audio thread.

#include "sampler/tests/TembrixTestSupport.h"
#include "testing/Measure.h"
#include "testing/RealtimeChecks.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
TEST (TembrixRealtime, PlayingAndTakingNewKitsAllocatesAndLocksNothing)
{
    auto p = gtest::prepared (512);
    p->setCurrentProgram (1);

    juce::AudioBuffer<float> buffer (2, 4096);
    host::rt::Counts total;
    int note = 48;
    const juce::uint8 sysex[] = { 0xf0, 0x7e, 0x7f, 0x09, 0x01, 0xf7 };
    const auto block = [&] (int n, bool withNotes)
    {
        buffer.setSize (2, n, false, false, true);
        juce::MidiBuffer midi;
        midi.ensureSize (512);
        if (withNotes)
        {
            midi.addEvent (juce::MidiMessage::noteOn (1, note, (juce::uint8) 100), 0);
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (note % 11), (juce::uint8) 90), n / 3);
            midi.addEvent (juce::MidiMessage::noteOff (1, note - 5), n / 2);
            midi.addEvent (juce::MidiMessage::pitchWheel (1, 4096 + note * 64), n / 2);
            midi.addEvent (juce::MidiMessage::controllerEvent (1, 64, note % 2 == 0 ? 127 : 0), n - 1);
            midi.addEvent (sysex, (int) sizeof (sysex), n - 1);
            note = 48 + (note - 44) % 24;
        }
        total += host::rt::watch (nullptr, false, [&] { p->processBlock (buffer, midi); }).counts;
        EXPECT_TRUE (qtest::allFinite (buffer));
        EXPECT_LE (buffer.getMagnitude (0, n), 1.0f) << "the soft clipper's ceiling";
    };

    for (int i = 0; i < 120; ++i)
        block (512, i % 3 == 0);
    block (1, true);
    block (33, true);
    block (4096, true); // longer than prepared

    // The message thread changes the kit while notes sound.
    p->editing().editZone (0, [] (Zone& z) { z.tune = 2.0f; });
    for (int i = 0; i < 20; ++i)
        block (512, i % 4 == 0);
    p->setCurrentProgram (7);
    for (int i = 0; i < 20; ++i)
        block (512, true);
    p->setCurrentProgram (0);
    for (int i = 0; i < 20; ++i)
        block (512, true);

    qtest::expectNoAllocationsOrLocks (total);
}
} // namespace qv::sampler
