// The processor's road as a host drives it in-process: played notes heard and sent out as MIDI
// (each note once however many keys hold it), other messages passed on, the volume, the bus
// layouts, mono as the average of both sides, bypass, the all-notes controllers and the macro
// lanes stepping parameters on the host's beat.

#include "OvlanderTestSupport.h"

#include "testing/Measure.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
using namespace otest;

namespace
{
int at (double seconds) { return (int) (seconds * rate); }

std::vector<Event> noteMessages (const Run& run)
{
    std::vector<Event> notes;
    for (const auto& e : run.sent)
        if (e.message.isNoteOnOrOff())
            notes.push_back (e);
    return notes;
}

/** A host at a fixed tempo whose position follows the samples it has been told of. */
struct Transport : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setIsPlaying (true);
        info.setPpqPosition (samples / rate * bpm / 60.0);
        return info;
    }
    double bpm = 120.0;
    double samples = 0.0;
};
} // namespace

TEST (OvlanderProcessor, PlayedNotesSoundAndGoOutOnceEach)
{
    auto p = prepared();
    const std::vector<Event> events {
        on (0.0, 60, 100),
        { at (0.05), juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90) }, // the same key again
        { at (0.1), juce::MidiMessage::controllerEvent (1, 1, 64) },
        off (0.3, 60),
        { at (0.4), juce::MidiMessage::noteOff (2, 60) },
    };
    const auto run = play (*p, 1.0, events);

    EXPECT_GT (qtest::rms (run.left, at (0.02), at (0.3)), 1.0e-3);
    EXPECT_GT (qtest::rms (run.right, at (0.02), at (0.3)), 1.0e-3);
    EXPECT_TRUE (qtest::allFinite (run.left.data(), (int) run.left.size()));
    // Released at 0.3 s: the tail dies away (Slow Jam Keys releases in about 0.64 s).
    EXPECT_LT (qtest::rms (run.left, at (0.9), at (1.0)), 0.25 * qtest::rms (run.left, at (0.02), at (0.3)));

    // The key struck again ends its first note and starts one on its new channel; the first
    // release ends that one, on the channel it went out on, and the second finds nothing left.
    const auto notes = noteMessages (run);
    const struct
    {
        bool on;
        int channel, velocity, sample;
    } expected[] = { { true, 1, 100, 0 }, { false, 1, 0, at (0.05) }, { true, 2, 90, at (0.05) }, { false, 2, 0, at (0.3) } };
    ASSERT_EQ (notes.size(), std::size (expected));
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (notes[i].message.isNoteOn(), expected[i].on) << i;
        EXPECT_EQ (notes[i].message.getChannel(), expected[i].channel) << i;
        EXPECT_EQ (notes[i].message.getNoteNumber(), 60) << i;
        if (expected[i].on)
        {
            EXPECT_EQ (notes[i].message.getVelocity(), expected[i].velocity) << i;
        }
        EXPECT_EQ (notes[i].sample, expected[i].sample) << i;
    }

    // What is not a note goes out as it came, at its time.
    int controllers = 0;
    for (const auto& e : run.sent)
        if (e.message.isControllerOfType (1))
        {
            ++controllers;
            EXPECT_EQ (e.sample, at (0.1));
            EXPECT_EQ (e.message.getControllerValue(), 64);
        }
    EXPECT_EQ (controllers, 1);
}

TEST (OvlanderProcessor, EventsTimedOutsideTheBlockStillCount)
{
    auto p = prepared (256);
    juce::AudioBuffer<float> buffer (2, 256);
    const struct
    {
        int blockLength, position;
        bool on;
    } blocks[] = {
        { 256, -5, true },    // before the block: at its start
        { 0, 0, true },       // an empty block's event
        { 256, 256, false },  // at the block's end: at its last sample
        { 128, 900, false },  // far beyond it
    };
    const int notes[] = { 60, 64, 60, 64 };
    std::vector<juce::MidiMessage> sent;
    for (size_t b = 0; b < 4; ++b)
    {
        juce::MidiBuffer midi;
        const auto m = blocks[b].on ? juce::MidiMessage::noteOn (1, notes[b], (juce::uint8) 100)
                                    : juce::MidiMessage::noteOff (1, notes[b]);
        midi.addEvent (m, blocks[b].position);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, blocks[b].blockLength);
        p->processBlock (view, midi);
        for (const auto e : midi)
        {
            sent.push_back (e.getMessage());
            EXPECT_GE (e.samplePosition, 0);
            EXPECT_LE (e.samplePosition, std::max (0, blocks[b].blockLength - 1));
        }
    }
    ASSERT_EQ (sent.size(), 4u);
    EXPECT_TRUE (sent[0].isNoteOn() && sent[1].isNoteOn());
    EXPECT_TRUE (sent[2].isNoteOff() && sent[3].isNoteOff()); // nothing is left hanging
    EXPECT_EQ (sent[3].getNoteNumber(), 64);
}

TEST (OvlanderProcessor, NothingPlayedIsSilence)
{
    auto p = prepared();
    const auto run = play (*p, 0.5, {});
    EXPECT_LT (qtest::peak (run.left), 1.0e-6);
    EXPECT_TRUE (run.sent.empty());
}

TEST (OvlanderProcessor, VolumeScalesTheOutputInDecibels)
{
    const std::vector<Event> chord { on (0.0, 57), on (0.0, 60), on (0.0, 64) };
    std::vector<double> levels;
    for (const float db : { -3.0f, -9.0f, -21.0f })
    {
        auto p = prepared();
        p->setPlain ("volume", db);
        const auto run = play (*p, 0.5, chord);
        levels.push_back (qtest::rmsDb (run.left, at (0.1), at (0.5)));
    }
    EXPECT_NEAR (levels[0] - levels[1], 6.0, 0.3);
    EXPECT_NEAR (levels[0] - levels[2], 18.0, 0.3);

    auto muted = prepared();
    muted->setPlain ("volume", -60.0f);
    EXPECT_LT (qtest::peak (play (*muted, 0.5, chord).left, at (0.05)), 1.0e-6);
}

TEST (OvlanderProcessor, TakesAStereoOrMonoOutputAndNoInput)
{
    OvlanderProcessor p;
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());

    const struct
    {
        juce::AudioChannelSet output;
        bool accepted;
    } cases[] = {
        { juce::AudioChannelSet::stereo(), true },
        { juce::AudioChannelSet::mono(), true },
        { juce::AudioChannelSet::create5point1(), false },
        { juce::AudioChannelSet::quadraphonic(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.output);
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.output.getDescription();
    }
    juce::AudioProcessor::BusesLayout withInput;
    withInput.inputBuses.add (juce::AudioChannelSet::stereo());
    withInput.outputBuses.add (juce::AudioChannelSet::stereo());
    EXPECT_FALSE (p.checkBusesLayoutSupported (withInput));
}

TEST (OvlanderProcessor, AMonoOutputIsTheAverageOfBothSides)
{
    // Wide and panned, so that the sides differ.
    const std::vector<Event> chord { on (0.0, 48), on (0.0, 55), on (0.0, 64), off (0.3, 48) };
    auto stereo = prepared();
    auto mono = prepared (256, true);
    for (auto* p : { stereo.get(), mono.get() })
    {
        p->setPlain ("width", 1.0f);
        p->setPlain ("lpad", 0.7f);
        p->setPlain ("lpadpan", -1.0f);
    }
    const auto wide = play (*stereo, 0.5, chord, 256, 2);
    const auto narrow = play (*mono, 0.5, chord, 256, 1);
    double sideDifference = 0.0, worst = 0.0;
    for (size_t i = 0; i < wide.left.size(); ++i)
    {
        sideDifference = std::max (sideDifference, (double) std::abs (wide.left[i] - wide.right[i]));
        worst = std::max (worst, (double) std::abs (narrow.left[i] - 0.5f * (wide.left[i] + wide.right[i])));
    }
    EXPECT_GT (sideDifference, 1.0e-2);
    EXPECT_LT (worst, 1.0e-6);
}

TEST (OvlanderProcessor, BypassFadesOutReleasesTheNotesAndStaysSilent)
{
    auto p = prepared (128);
    const int switchBlock = at (0.2) / 128;
    auto& bypass = param (*p, "bypass");
    const auto run = play (*p, 0.6, { on (0.0, 60), on (0.0, 67), on (0.45, 72) }, 128, 2,
                           [&] (int b) { if (b == switchBlock) bypass.setValueNotifyingHost (1.0f); });
    const int switchAt = switchBlock * 128;
    EXPECT_GT (qtest::peak (run.left, at (0.1), switchAt), 1.0e-3);
    EXPECT_EQ (qtest::peak (run.left, switchAt + at (0.011)), 0.0) << "silent once the fade is over";
    EXPECT_EQ (qtest::peak (run.right, switchAt + at (0.011)), 0.0);

    // The held notes are told to end once the fade is over; the note played in bypass passes
    // through as the host sent it, at its own time.
    std::vector<int> ended;
    int passed = 0;
    for (const auto& e : noteMessages (run))
        if (e.message.isNoteOff())
        {
            EXPECT_GE (e.sample, switchAt);
            EXPECT_LT (e.sample, switchAt + at (0.011) + 128);
            ended.push_back (e.message.getNoteNumber());
        }
        else if (e.message.getNoteNumber() == 72)
        {
            EXPECT_EQ (e.sample, at (0.45));
            ++passed;
        }
    std::sort (ended.begin(), ended.end());
    EXPECT_EQ (ended, (std::vector<int> { 60, 67 }));
    EXPECT_EQ (passed, 1);

    // Back from bypass, a note plays again.
    bypass.setValueNotifyingHost (0.0f);
    const auto again = play (*p, 0.3, { on (0.0, 60) });
    EXPECT_GT (qtest::rms (again.left, at (0.05), at (0.3)), 1.0e-3);
}

TEST (OvlanderProcessor, AllSoundOffSilencesAtOnceAndAllNotesOffReleases)
{
    const struct
    {
        int controller;
        double silentAfter; // seconds after the controller by which the output is down 60 dB
    } cases[] = { { 120, 0.03 }, { 123, 1.5 } };
    for (const auto& c : cases)
    {
        auto p = prepared();
        p->setPlain ("fxbypass", 1.0f); // the voices alone, without the room's tail
        const auto run = play (*p, 2.0, { on (0.0, 60), on (0.0, 64), { at (0.3), juce::MidiMessage::controllerEvent (1, c.controller, 0) } });
        const double held = qtest::rms (run.left, at (0.1), at (0.3));
        ASSERT_GT (held, 1.0e-3);
        const double after = qtest::rms (run.left, at (0.3 + c.silentAfter), at (0.3 + c.silentAfter) + at (0.02));
        EXPECT_LT (after, held * 1.0e-3) << c.controller;
        if (c.controller == 123)
        {
            // A release, not a cut: still sounding shortly after.
            EXPECT_GT (qtest::rms (run.left, at (0.32), at (0.34)), held * 0.1);
        }
    }
}

TEST (OvlanderProcessor, MacroLanesStepParametersOnTheHostsBeat)
{
    auto p = prepared (128);
    Transport host;
    p->setPlayHead (&host);
    ASSERT_TRUE (p->macros().applyMove (4)); // "Gate 1/16": the sound cut on every other sixteenth
    p->macros().publishLanes();

    // At 120 bpm a sixteenth is 0.125 s: open on the even steps, cut on the odd ones.
    std::vector<float> highcut;
    const auto run = play (*p, 1.0, { on (0.0, 60), on (0.0, 67) }, 128, 2, [&] (int b) {
        host.samples = b * 128.0;
        highcut.push_back (p->paramValue ("highcut"));
    });
    p->setPlayHead (nullptr);

    const auto rmsOfStep = [&] (int step) { return qtest::rms (run.left, at (step * 0.125 + 0.02), at (step * 0.125 + 0.1)); };
    for (int step = 2; step < 8; step += 2)
        EXPECT_GT (rmsOfStep (step), 2.0 * rmsOfStep (step + 1)) << step; // the tails of the cut steps ring on
    EXPECT_GT (highcut[(size_t) (at (0.25 + 0.06) / 128)], 10000.0f);
    EXPECT_LT (highcut[(size_t) (at (0.375 + 0.06) / 128)], 1000.0f);
}
} // namespace qv::styleplayer
