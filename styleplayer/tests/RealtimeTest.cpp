// The built Ovlander.vst3 in our headless host, a minute of random chords on several channels,
// strummed and humanized, with the progression following a looping transport: its audio thread
// never allocates nor takes a lock.

#include "OvlanderTestSupport.h"

#include "testing/Measure.h"
#include "testing/RealtimeChecks.h"
#include "tools/vst3host/Plugin.h"
#include "tools/vst3host/Render.h"

#include <gtest/gtest.h>

#include <random>

namespace qv::styleplayer
{
TEST (OvlanderRealtime, AMinuteOfRandomChordsAndASyncedProgressionNeverAllocatesOrLocks)
{
    ASSERT_TRUE (host::rt::available());
    juce::String error;
    auto plugin = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Ovlander.vst3"), error, { 48000.0, 512, true });
    ASSERT_NE (plugin, nullptr) << error;

    std::mt19937 random (7);
    std::vector<host::Note> notes;
    for (double t = 0.05; t < 58.0; t += 0.05 + (random() % 400) / 1000.0)
        notes.push_back ({ 36 + (int) (random() % 48), t, 40 + (int) (random() % 80), 0.05 + (random() % 900) / 1000.0,
                           1 + (int) (random() % 3) });

    host::RenderJob job;
    job.seconds = 60.0;
    job.midi = host::toSequence (notes);
    // Pitch bend, pressure and the mod wheel on the way, and an MPE zone half-way.
    for (double t = 1.0; t < 58.0; t += 1.7)
    {
        job.midi.addEvent (juce::MidiMessage::pitchWheel (1 + (int) t % 3, 4000 + (int) (t * 97) % 8000), t);
        job.midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, (int) (t * 13) % 128), t + 0.3);
        job.midi.addEvent (juce::MidiMessage::channelPressureChange (2, (int) (t * 7) % 128), t + 0.6);
    }
    for (const auto& m : { juce::MidiMessage::controllerEvent (1, 101, 0), juce::MidiMessage::controllerEvent (1, 100, 6),
                           juce::MidiMessage::controllerEvent (1, 6, 15) })
        job.midi.addEvent (m, 30.0);
    job.midi.sort();

    job.transport.bpm = 124.0;
    job.transport.looping = true;
    job.transport.loopStartPpq = 4.0;
    job.transport.loopEndPpq = 12.0;
    job.transport.startPpq = 2.0;
    job.params = { { "chordmode", 1.0, host::ValueKind::normalised }, // Progression on the keys
                   { "progsync", 1.0, host::ValueKind::normalised },
                   { "strum", 0.4, host::ValueKind::normalised },
                   { "humanize", 0.6, host::ValueKind::normalised },
                   { "basssplit", 0.5, host::ValueKind::normalised } };

    const auto result = host::render (*plugin, job);
    ASSERT_TRUE (result.ok()) << result.error;
    const auto* left = result.output.getReadPointer (0);
    EXPECT_GT (qtest::rms (std::vector<float> (left, left + result.output.getNumSamples())), 1.0e-3);
    qtest::expectNoAllocationsOrLocks (result.realtime);
}

TEST (OvlanderRealtime, AStepLaneRunningInSubBlocksNeverAllocatesOrLocks)
{
    ASSERT_TRUE (host::rt::available());
    juce::String error;
    auto plugin = host::Plugin::loadVst3 (juce::File (QUORVEL_VST3_DIR).getChildFile ("Ovlander.vst3"), error, { 48000.0, 1024, true });
    ASSERT_NE (plugin, nullptr) << error;

    // The state of an instance whose first macro gates the sound on every other sixteenth.
    juce::MemoryBlock state;
    {
        auto source = otest::prepared (1024);
        ASSERT_TRUE (source->macros().applyMove (4));
        source->macros().publishLanes();
        source->setPlain ("fxbypass", 1.0f);
        source->getStateInformation (state);
    }
    ASSERT_TRUE (host::setVst3ComponentState (plugin->processor(), state));

    host::RenderJob job;
    job.blockSize = 1024;
    job.seconds = 8.0;
    for (double t = 0.0; t < 7.5; t += 0.5)
    {
        job.midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), t);
        job.midi.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), t);
        job.midi.addEvent (juce::MidiMessage::pitchWheel (1, 6000 + (int) (t * 400)), t + 0.2);
        job.midi.addEvent (juce::MidiMessage::noteOff (1, 60), t + 0.45);
        job.midi.addEvent (juce::MidiMessage::noteOff (1, 67), t + 0.45);
    }
    job.midi.sort();
    job.transport.bpm = 120.0;
    job.params = { { "chordmode", 0.0, host::ValueKind::normalised } };

    const auto result = host::render (*plugin, job);
    ASSERT_TRUE (result.ok()) << result.error;
    const auto* left = result.output.getReadPointer (0);
    const std::vector<float> out (left, left + result.output.getNumSamples());
    // The lane runs in the bundle: the open sixteenths (0.125 s each at 120 bpm) sound louder
    // than the cut ones.
    const auto sixteenth = [&] (int k) { return qtest::rms (out, (int) ((k * 0.125 + 0.02) * 48000), (int) ((k * 0.125 + 0.1) * 48000)); };
    for (int k = 4; k < 12; k += 2)
        EXPECT_GT (sixteenth (k), 2.0 * sixteenth (k + 1)) << k;
    qtest::expectNoAllocationsOrLocks (result.realtime);
}
} // namespace qv::styleplayer
