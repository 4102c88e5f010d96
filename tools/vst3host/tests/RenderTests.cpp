// Rendering through the real fixture bundles: note timing, the play head the plug-in sees,
// programs, parameters by id, the side-chain, and the WAV files written.

#include "tools/vst3host/Render.h"
#include "tools/vst3host/tests/HostTestSupport.h"

#include "testing/Measure.h"
#include "testing/Signals.h"
#include "testing/TestSupport.h"

namespace qv
{
using namespace host;
using hosttest::channelOf;

namespace
{
// Index of the first sample at or after from that is not exactly zero, or -1. The exact comparison
// works because the synth is expected to write true zeros while no note sounds.
int firstNonZero (const std::vector<float>& x, int from)
{
    for (int i = from; i < (int) x.size(); ++i)
        if (x[(size_t) i] != 0.0f)
            return i;
    return -1;
}

// Finds where a note has ended: the first index that begins run zero samples in a row, or -1. A
// single zero is not enough, since a sounding wave may touch zero at a crossing. The loop bound
// keeps the whole run inside the vector: 10 samples with a run of 8 allow starts 0 to 2.
int firstZeroRun (const std::vector<float>& x, int from, int run = 8)
{
    for (int i = from; i + run <= (int) x.size(); ++i)
    {
        bool all = true;
        for (int k = 0; k < run && all; ++k)
            all = x[(size_t) (i + k)] == 0.0f;
        if (all)
            return i;
    }
    return -1;
}
} // namespace

// Notes land on the sample their time names, whatever the block size; pitch and level follow
// the note number and velocity.
TEST (HostRender, NoteListPlaysEachNoteAtItsSample)
{
    auto synth = hosttest::load ("QvFixtureSynth");
    ASSERT_NE (synth, nullptr);

    std::vector<Note> notes;
    juce::String error;
    ASSERT_TRUE (parseNotes ("60@0.1:100:0.2, 72@0.5:127:0.1", notes, error)) << error;

    // The sizes put the first note, at sample 4800, in different places: on a block boundary for
    // 64 (75 blocks), but 192 samples into a block for 512, 800 for 1000 and 704 for 4096. With
    // 512 and 4096 the second of audio is no whole number of blocks, so the length check below
    // also covers a short last block.
    for (int block : { 64, 512, 1000, 4096 })
    {
        SCOPED_TRACE (block);
        RenderJob job;
        job.blockSize = block;
        job.midi = toSequence (notes);
        job.seconds = 1.0;
        auto result = render (*synth, job);
        ASSERT_TRUE (result.ok()) << result.error;
        const auto tones = channelOf (result.output, 0);
        ASSERT_EQ ((int) tones.size(), 48000);

        // At 48 kHz the first note starts at 0.1 s = 4800 and lasts 0.2 s = 9600 samples, the
        // second starts at 0.5 s = 24000 and lasts 4800. Because one synth instance renders every
        // block size, a note left hanging by the previous job would show here as an early start.
        EXPECT_EQ (firstNonZero (tones, 0), 4800);
        EXPECT_EQ (firstZeroRun (tones, 4800), 4800 + 9600);
        EXPECT_EQ (firstNonZero (tones, 4800 + 9600), 24000);
        EXPECT_EQ (firstZeroRun (tones, 24000), 24000 + 4800);

        // The note is at full level on its very first sample, 100 / 127 * 0.25 or about 0.197, so
        // a start that is late by one sample can't hide in a fade-in.
        EXPECT_NEAR (tones[4800], 100.0 / 127.0 * 0.25, 1e-6);
        EXPECT_NEAR (qtest::zeroCrossingHz (tones, 48000.0, 4800, 14400), 261.626, 0.5);
        EXPECT_NEAR (qtest::peak (tones, 24000, 28800), 0.25, 1e-3);
        EXPECT_NEAR (qtest::zeroCrossingHz (tones, 48000.0, 24000, 28800), 523.251, 1.0);
        EXPECT_EQ (result.realtime.allocations + result.realtime.locks, 0u);
    }
}

// Controllers reach the plug-in as MIDI through the VST3 wrapper's controller parameters.
TEST (HostRender, MidiControllersArriveThroughTheEmulation)
{
    auto synth = hosttest::load ("QvFixtureSynth");
    ASSERT_NE (synth, nullptr);
    RenderJob job;
    job.seconds = 0.5;
    // The controller is sent before the note, so its value is in force when the note starts. With
    // velocity 127 the note's own factor is 1, and the expected peak of 0.25 * 64 / 127, about
    // 0.126, comes from the controller alone; a lost controller would leave 0.25.
    job.midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 0.0);
    job.midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 127), 0.1);
    job.midi.addEvent (juce::MidiMessage::noteOff (1, 69), 0.4);
    auto result = render (*synth, job);
    ASSERT_TRUE (result.ok()) << result.error;
    EXPECT_NEAR (qtest::peak (channelOf (result.output, 0)), 0.25 * 64.0 / 127.0, 0.01);
}

struct TransportCase
{
    const char* name;
    Transport transport;
    // What the synth should write to channel 1. The cases fit numerator * 1000 + denominator * 10,
    // plus 1 when playing and 2 when looping: 7/8 playing is 7000 + 80 + 1 = 7081.
    double expectedCode;
};

// The plug-in writes the position, tempo and transport flags it is told into its channels 1..3.
TEST (HostRender, PlayHeadReportsTheScriptedTransport)
{
    auto synth = hosttest::load ("QvFixtureSynth");
    ASSERT_NE (synth, nullptr);

    Transport playing;
    playing.bpm = 93.5;
    playing.numerator = 7;
    playing.denominator = 8;
    playing.startPpq = 2.0;
    // Differs from the playing case in the one flag, so tempo and metre must still be reported
    // while the position stays at 2.0.
    Transport stopped = playing;
    stopped.playing = false;
    Transport looped;
    looped.bpm = 120.0;
    looped.startPpq = 5.0;
    looped.looping = true;
    looped.loopStartPpq = 4.0;
    looped.loopEndPpq = 6.0;

    const TransportCase cases[] = {
        { "playing in 7/8", playing, 7081 },
        { "stopped", stopped, 7080 },
        { "looping 4..6", looped, 4043 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RenderJob job;
        job.blockSize = 300;
        job.seconds = 1.5;
        job.transport = c.transport;
        auto result = render (*synth, job);
        ASSERT_TRUE (result.ok()) << result.error;
        const auto code = channelOf (result.output, 1);
        const auto ppq = channelOf (result.output, 2);
        const auto bpm = channelOf (result.output, 3);
        const auto perSample = c.transport.bpm / 60.0 / 48000.0;

        // 97 shares no factor with the block size of 300, so the probed samples move through every
        // offset within a block and not just a few.
        for (int i = 0; i < (int) ppq.size(); i += 97)
        {
            double expected = c.transport.startPpq + (c.transport.playing ? i * perSample : 0.0);
            // The loop end is exclusive. A position that would have reached 6.5 is 0.5 past the
            // end and becomes 4 + 0.5 = 4.5, and 6.0 itself becomes 4.0.
            if (c.transport.looping && expected >= c.transport.loopEndPpq)
                expected = c.transport.loopStartPpq + std::fmod (expected - c.transport.loopEndPpq,
                                                                 c.transport.loopEndPpq - c.transport.loopStartPpq);
            ASSERT_NEAR (ppq[(size_t) i], expected, 2e-4) << "sample " << i;
            ASSERT_EQ (bpm[(size_t) i], (float) c.transport.bpm) << "sample " << i;
            ASSERT_EQ (code[(size_t) i], (float) c.expectedCode) << "sample " << i;
        }
    }

    // The loop end splits a block, so the wrap lands on its sample: 1 ppq after ppq 5 at 120 bpm.
    RenderJob job;
    // With the blocks of 300 above, the wrap at sample 24000 falls on a block boundary (80 * 300).
    // With 512 it falls 448 samples into a block, which is the case that needs the split.
    job.blockSize = 512;
    job.seconds = 1.0;
    job.transport = looped;
    auto result = render (*synth, job);
    const auto ppq = channelOf (result.output, 2);
    EXPECT_NEAR (ppq[23999], 5.0 + 23999 / 24000.0, 1e-4);
    EXPECT_FLOAT_EQ (ppq[24000], 4.0f);
}

// Programs and parameters set by the plug-in's own string id, plain or normalised, reach the
// processor before the first block.
TEST (HostRender, ProgramsAndParametersApplyBeforeTheFirstBlock)
{
    auto effect = hosttest::load ("QvFixtureGood");
    ASSERT_NE (effect, nullptr);
    const int latency = effect->processor().getLatencySamples();
    // Asserted and not just expected, because the value is used as an index offset below.
    ASSERT_EQ (latency, 37);

    struct Case
    {
        const char* name;
        int program;
        std::vector<ParamSetting> params;
        double gain;
    };
    const Case cases[] = {
        { "defaults", -1, {}, 1.0 },
        { "program Quiet", 2, {}, 0.1 },
        { "gain normalised", -1, { { "gain", 0.25, ValueKind::normalised } }, 0.25 },
        { "gain plain", -1, { { "gain", 0.6, ValueKind::plain } }, 0.6 },
        { "by name", -1, { { "Gain", 0.3, ValueKind::normalised } }, 0.3 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case gets a new instance, since a program or gain set by one case would stay in the
        // plug-in and change the next.
        auto fresh = hosttest::load ("QvFixtureGood");
        RenderJob job;
        job.input = qtest::toBuffer (qtest::sine (1000.0, 48000.0, 24000, 0.5));
        job.program = c.program;
        job.params = c.params;
        auto result = render (*fresh, job);
        ASSERT_TRUE (result.ok()) << result.error;
        const auto out = channelOf (result.output, 0);
        // From the first delayed sample on, the output is the input scaled by the gain.
        EXPECT_NEAR (out[(size_t) latency + 100], c.gain * job.input.getSample (0, 100), 1e-5);
        // Starting at sample 1000 leaves out the delayed start. For the program Quiet the expected
        // peak is 0.5 * 0.1 = 0.05.
        EXPECT_NEAR (qtest::peak (out, 1000), 0.5 * c.gain, 1e-3);
    }

    RenderJob bad;
    // A setting that can't be applied fails the whole render: an unknown id is not ignored, and a
    // normalised 1.5 is not clamped to 1.
    bad.params = { { "no-such-parameter", 0.5, ValueKind::normalised } };
    EXPECT_FALSE (render (*effect, bad).ok());
    bad.params = { { "gain", 1.5, ValueKind::normalised } };
    EXPECT_FALSE (render (*effect, bad).ok());
}

// The side-chain bus is enabled by the host and fed from its own input.
TEST (HostRender, SideChainInputReachesThePlugin)
{
    auto effect = hosttest::load ("QvFixtureGood");
    ASSERT_NE (effect, nullptr);
    ASSERT_EQ (effect->sideChainChannels(), 2);
    RenderJob job;
    job.seconds = 0.5;
    job.sideChain = qtest::toBuffer (qtest::sine (440.0, 48000.0, 24000, 0.5));
    // The main input is left unset and the side parameter is at its maximum, so the tone in the
    // output can only have come through the side-chain.
    job.params = { { "side", 1.0, ValueKind::normalised } };
    auto result = render (*effect, job);
    ASSERT_TRUE (result.ok()) << result.error;
    const auto out = channelOf (result.output, 1);
    EXPECT_NEAR (qtest::toneAmplitude (out, 440.0, 48000.0, 4800, 24000), 0.5, 0.01);
    // The side-chain is delayed by the same 37 samples as the main path, so output sample 1037 is
    // side-chain sample 1000.
    EXPECT_NEAR (out[1000 + 37], job.sideChain.getSample (1, 1000), 1e-6);
}

// What render writes is a 32-bit float WAV that reads back sample for sample.
TEST (HostRender, WavWrittenReadsBackExactly)
{
    auto synth = hosttest::load ("QvFixtureSynth");
    ASSERT_NE (synth, nullptr);
    RenderJob job;
    // The fields are in the order of the text form, with velocity before length: note 64 at 0.01
    // s, velocity 90, for 0.2 s. It ends at 0.21 s, inside the 0.3 s rendered.
    job.midi = toSequence ({ { 64, 0.01, 90, 0.2 } });
    job.seconds = 0.3;
    auto result = render (*synth, job);
    ASSERT_TRUE (result.ok());

    const auto file = qtest::outputFolder ("qvhost").getChildFile ("synth-note.wav");
    juce::String error;
    ASSERT_TRUE (writeWav (file, result.output, 48000.0, error)) << error;

    juce::AudioBuffer<float> back;
    double rate = 0;
    ASSERT_TRUE (readAudioFile (file, back, rate, error)) << error;
    EXPECT_EQ (rate, 48000.0);
    // The sizes are asserted first because the loops below index both buffers with the bounds of
    // the one read back.
    ASSERT_EQ (back.getNumChannels(), result.output.getNumChannels());
    ASSERT_EQ (back.getNumSamples(), result.output.getNumSamples());
    for (int c = 0; c < back.getNumChannels(); ++c)
        for (int i = 0; i < back.getNumSamples(); ++i)
            ASSERT_EQ (back.getSample (c, i), result.output.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST (HostRender, NoteListsAreParsedOrRefused)
{
    struct Case
    {
        const char* text;
        bool ok;
        int count;
    };
    // Velocity and length may be left out, and empty text is a valid list of no notes. Refused are
    // a missing time, text where a number belongs, a note above 127, velocity 0, which MIDI treats
    // as a note-off, and a length that is not above zero.
    const Case cases[] = {
        { "36@0.0:127:0.5", true, 1 },
        { "36@0.25", true, 1 },
        { "36@0:100, 38@0.5:90:0.1,40@1", true, 3 },
        { "", true, 0 },
        { "36", false, 0 },
        { "x@0.1", false, 0 },
        { "36@a", false, 0 },
        { "128@0", false, 0 },
        { "36@0:0", false, 0 },
        { "36@0:100:0", false, 0 },
        { "36@0:100:-1", false, 0 },
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        std::vector<Note> notes;
        juce::String error;
        EXPECT_EQ (parseNotes (c.text, notes, error), c.ok) << error;
        if (c.ok)
            EXPECT_EQ ((int) notes.size(), c.count);
        else
            EXPECT_TRUE (error.isNotEmpty());
    }
    // Four different values, so that a parser that mixes up two fields is noticed.
    std::vector<Note> one;
    juce::String error;
    ASSERT_TRUE (parseNotes ("36@0.5:127:0.25", one, error));
    EXPECT_EQ (one[0].note, 36);
    EXPECT_DOUBLE_EQ (one[0].start, 0.5);
    EXPECT_EQ (one[0].velocity, 127);
    EXPECT_DOUBLE_EQ (one[0].length, 0.25);
}
} // namespace qv
