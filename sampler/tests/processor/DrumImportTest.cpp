// MIDI drum files put into the shown pattern through the processor: which sound each note finds,
// what the pattern and the status line say, and that the hits play on their sounds at their steps.

#include "sampler/kits/tests/KitsTestSupport.h"
#include "sampler/tests/TembrixTestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
using namespace gtest;

// One note of a test file. The tick counts from the start of the track, and the defaults let most
// lists give just a tick and a key: { 59, 38 } is key 38 at tick 59 with velocity 100 on channel
// 10.
struct Note
{
    double tick;
    int note, velocity = 100, channel = 10;
};

// Builds a one-track MIDI file. Each note ends 20 ticks after it starts, well inside a sixteenth
// of 120 ticks at 480 a quarter. The ASSERTs leave this helper alone on failure: the calling test
// is marked failed but runs on.
void writeMidi (const juce::File& file, const std::vector<Note>& notes, int ticksPerQuarter = 480)
{
    juce::MidiMessageSequence seq;
    for (const auto& n : notes)
    {
        // The cast picks the overload that takes a velocity from 0 to 127, not the one that takes
        // a float from 0 to 1. Velocity 0 is written as it stands, and in MIDI such a note-on
        // means a note-off, which is how the tests make a file without notes.
        seq.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity), n.tick);
        seq.addEvent (juce::MidiMessage::noteOff (n.channel, n.note), n.tick + 20);
    }
    seq.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (seq);
    // FileOutputStream appends to a file that exists, so a name used again, as "notes.mid" is in
    // the case loop, must be deleted first or the new data would land behind the old.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (midi.writeTo (out, 1));
}

/** A one-shot sine sound on one key, its sample in memory. */
Zone toneOn (int key, int32_t id, const juce::String& path, double hz, double seconds = 0.04)
{
    // Low and high key are the same, so the zone answers to one key. At the default 0.04 s the
    // sample is 1920 samples long at 48 kHz, the same as the window in which the first test
    // measures levels.
    auto z = kitstest::zoneOn (key, key, id, path);
    z.sample = kitstest::makeSample (seconds, rate, [hz] (int, double t) { return kitstest::sine (hz, t); });
    z.mode = PlayMode::beats;
    return z;
}

// A kit with one sound on each of three keys. The snare sits on 40 and not 38, so a 38 note can't
// reach it by key alone, and a second kick on 60 shows which of two kicks a kick note picks. Three
// distinct tones let the rendered audio tell which sound played.
struct DrumImport : ::testing::Test
{
    void SetUp() override
    {
        p = prepared();
        std::vector<Zone> kit { toneOn (36, 1, "/drums/Kick.wav", 100.0), toneOn (40, 2, "/drums/Snare.wav", 1500.0),
                                toneOn (60, 3, "/drums/Kick Two.wav", 400.0) };
        p->editing().setZones (std::move (kit));
        p->modes().setMode (PlayMode::beats);
    }
    juce::File file (const juce::String& name) const { return folder / name; }
    // Rows belong to sounds by id, not by key, so the row has to be searched for. The result is -1
    // when the sound holds no row.
    int rowOf (int32_t id) const
    {
        for (int r = 0; r < steps::StepPlayer::numRows; ++r)
            if (p->steps().rowSound[(size_t) r] == id)
                return r;
        return -1;
    }
    // Reads the pattern that is showing. A sound without a row gives 0, the same as an empty step,
    // so a check for 0 passes in both cases.
    int velocityAt (int32_t id, int step) const
    {
        const int r = rowOf (id);
        return r < 0 ? 0 : p->steps().getStep (p->steps().showing.load(), r, step).velocity;
    }

    // Declared before the processor, so it is destroyed after it: members go in reverse order.
    kitstest::Folder folder { "drum-import" };
    std::unique_ptr<TembrixProcessor> p;
};

// Ticks are rounded to the nearest sixteenth of 120 ticks, with the halfway point going up: 59 /
// 120 is 0.49 and gives step 0, 60 / 120 is 0.5 and gives step 1.
TEST_F (DrumImport, NotesLandOnTheirSixteenthsAndPlayOnTheirSoundsAtTheStepTimes)
{
    // 480 ticks a quarter: ticks 0 and 59 are step 0, 60 and 120 are step 1. The kick notes find
    // the sound on key 36; the snare notes (38) find the snare on key 40 by their kind.
    writeMidi (file ("two steps.mid"), { { 0, 36 }, { 59, 38 }, { 60, 36 }, { 120, 38 } });
    ASSERT_EQ (p->grooves().importMidiDrums (file ("two steps.mid")), 4);
    EXPECT_EQ (p->statusText(), "two steps: 4 notes on your sounds");
    EXPECT_EQ (p->steps().grooveName, "two steps");
    EXPECT_EQ (p->steps().lengths[0].load(), 16);
    for (int32_t id : { 1, 2 })
    {
        EXPECT_EQ (velocityAt (id, 0), 100) << id;
        EXPECT_EQ (velocityAt (id, 1), 100) << id;
        EXPECT_EQ (velocityAt (id, 2), 0) << id;
    }
    EXPECT_EQ (rowOf (3), -1) << "the other sound took no row";

    // 120 bpm: a sixteenth is 0.125 s, 6000 samples. Each sound's tone is heard at both step
    // starts and nowhere between.
    Transport t;
    t.playing = true;
    p->setPlayHead (&t);
    Output out;
    juce::AudioBuffer<float> buffer (2, 256);
    // Runs 47 blocks of 256, 12032 samples, which covers both steps and the gap after each.
    for (int pos = 0; pos < 12000; pos += 256)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        p->processBlock (buffer, midi);
        // Moved on after the block is rendered, so the processor sees the position of the block's
        // first sample.
        t.samples += 256;
        for (int i = 0; i < 256; ++i)
            out.left.push_back (buffer.getSample (0, i));
    }
    // The play head is a local of this test while the processor lives until the fixture goes, so
    // it must be detached before the test returns.
    p->setPlayHead (nullptr);

    // Amplitude of one frequency over n samples: the signal is correlated with a cosine and a sine
    // and the two sums are combined, so the phase of the tone doesn't matter. A sine of amplitude
    // 1 gives about 1. The window must hold whole cycles: 1920 samples are 4 cycles of 100 Hz, 16
    // of 400 Hz and 60 of 1500 Hz.
    auto toneLevel = [&] (double hz, int from, int n)
    {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i)
        {
            const double w = 2.0 * juce::MathConstants<double>::pi * hz * i / rate;
            re += out.left[(size_t) (from + i)] * std::cos (w);
            im += out.left[(size_t) (from + i)] * std::sin (w);
        }
        return std::sqrt (re * re + im * im) * 2.0 / n;
    };
    for (double hz : { 100.0, 1500.0 })
    {
        SCOPED_TRACE (hz);
        // Windows of 1920 samples hold whole cycles of all three tones, so each is measured alone.
        EXPECT_GT (toneLevel (hz, 0, 1920), 0.05) << "step 0";
        EXPECT_LT (toneLevel (hz, 3200, 1920), 0.01) << "nothing between the steps";
        EXPECT_GT (toneLevel (hz, 6000, 1920), 0.05) << "step 1";
        EXPECT_LT (toneLevel (400.0, 6000, 1920), 0.01) << "the sound on key 60 stays silent";
    }
    // Index of the first sample louder than 0.001 from the given place on, or -1 if all is silent,
    // which the lower bounds below turn into a failure.
    auto firstSoundAfter = [&] (int from)
    {
        for (int i = from; i < (int) out.left.size(); ++i)
            if (std::abs (out.left[(size_t) i]) > 1e-3f)
                return i;
        return -1;
    };
    const int first = firstSoundAfter (0);
    EXPECT_GE (first, 0);
    EXPECT_LT (first, 64) << "the first step starts the pattern";
    // The search starts at 3000 because the first hit, 1920 samples long, is over by then and the
    // second is not due before 6000.
    const int second = firstSoundAfter (3000);
    EXPECT_GE (second, 6000 - 4);
    EXPECT_LE (second, 6000 + 64);
}

// All cases run on one processor and one file name, so each import also has to clear what the case
// before left behind.
TEST_F (DrumImport, EachNoteFindsItsKeyThenItsKindOrIsCountedWithoutASound)
{
    // The length is the shortest of 16, 32 and 64 that holds the last step: tick 16 * 120 is step
    // 16 and needs 32. Step 70 doesn't fit in 64, so that note is counted with those that found no
    // sound, yet the length still grows to 64. In the two-note case the louder note is on channel
    // 1: a placed count of 2 and a velocity of 110 show that the channel is not filtered.
    const struct
    {
        const char* what;
        std::vector<Note> notes;
        int placed;
        int32_t id; // the sound that must hold the first note's step (0: none)
        int step, velocity, length;
        const char* status;
    } cases[] = {
        { "a kick note finds the first kick", { { 0, 35 } }, 1, 1, 0, 100, 16, "notes: 1 notes on your sounds" },
        { "key 60 holds a sound: it takes the note, whatever its kind", { { 480, 60, 77 } }, 1, 3, 4, 77, 16,
          "notes: 1 notes on your sounds" },
        { "no tom in the kit", { { 0, 36 }, { 0, 45 } }, 1, 1, 0, 100, 16, "notes: 1 notes on your sounds, 1 with no sound to go on" },
        { "two notes on one sixteenth make the loudest step", { { 0, 36, 90 }, { 10, 36, 110, 1 } }, 2, 1, 0, 110, 16,
          "notes: 2 notes on your sounds" },
        { "step 16 makes the pattern 32 long", { { 16 * 120, 36 } }, 1, 1, 16, 100, 32, "notes: 1 notes on your sounds" },
        { "step 40 makes it 64 long", { { 40 * 120, 36 } }, 1, 1, 40, 100, 64, "notes: 1 notes on your sounds" },
        { "step 70 is past any pattern", { { 0, 36 }, { 70 * 120, 36 } }, 1, 1, 0, 100, 64,
          "notes: 1 notes on your sounds, 1 with no sound to go on" },
        { "velocity 0 is no note", { { 0, 38, 0 }, { 120, 38, 60 } }, 1, 2, 1, 60, 16, "notes: 1 notes on your sounds" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // An earlier step in the pattern must not survive the import.
        p->steps().setStep (0, p->steps().rowForSound (2, 40), 9, { 120 });
        writeMidi (file ("notes.mid"), c.notes);
        EXPECT_EQ (p->grooves().importMidiDrums (file ("notes.mid")), c.placed);
        EXPECT_EQ (p->statusText(), c.status);
        EXPECT_EQ (velocityAt (c.id, c.step), c.velocity);
        EXPECT_EQ (velocityAt (2, 9), 0) << "the pattern was replaced";
        EXPECT_EQ (p->steps().lengths[0].load(), c.length);
    }

    // Without any kick in the kit a kick note has nowhere to go, but the pattern is still emptied.
    p->editing().setZones ({ toneOn (40, 2, "/drums/Snare.wav", 1500.0) });
    p->steps().setStep (0, p->steps().rowForSound (2, 40), 9, { 120 });
    writeMidi (file ("kicks only.mid"), { { 0, 36 } });
    // The return value is 0 here as it is for an unreadable file. What differs is the status line
    // and the emptied pattern.
    EXPECT_EQ (p->grooves().importMidiDrums (file ("kicks only.mid")), 0);
    EXPECT_EQ (p->statusText(), "kicks only: 0 notes on your sounds, 1 with no sound to go on");
    EXPECT_EQ (velocityAt (2, 9), 0);
}

// A failed import must change nothing: the marker step of velocity 99 and the groove name "before"
// have to outlast all four files.
TEST_F (DrumImport, FilesWithoutNotesOrThatCannotBeReadLeaveThePatternAlone)
{
    const auto row = p->steps().rowForSound (1, 36);
    p->steps().setStep (0, row, 5, { 99 });
    p->steps().grooveName = "before";

    writeMidi (file ("silent.mid"), { { 0, 36, 0 } });
    ASSERT_TRUE (file ("text.mid").replaceWithText ("not a midi file"));
    juce::MemoryBlock big;
    big.setSize ((size_t) (2 << 20), true);
    ASSERT_TRUE (file ("huge.mid").replaceWithData (big.getData(), big.getSize()));
    const struct
    {
        const char* name;
        const char* status;
    } cases[] = {
        { "silent.mid", "no notes in that midi file" },
        { "text.mid", "we can't read that midi file" },
        { "huge.mid", "we can't read that midi file" },
        { "missing.mid", "we can't read that midi file" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Three cases in a row expect the same text, so the status is emptied to prove that this
        // import wrote it.
        p->setStatus ({});
        EXPECT_EQ (p->grooves().importMidiDrums (file (c.name)), 0);
        EXPECT_EQ (p->statusText(), c.status);
        EXPECT_EQ (p->steps().getStep (0, row, 5).velocity, 99);
        EXPECT_EQ (p->steps().grooveName, "before");
    }

    // A long file name is cut to 24 characters in the status line.
    writeMidi (file ("my very long drum groove file name.mid"), { { 0, 36 } });
    p->grooves().importMidiDrums (file ("my very long drum groove file name.mid"));
    EXPECT_EQ (p->statusText(), "my very long drum groove: 1 notes on your sounds");
}

// Two hits go in, at steps 0 and 2 (240 / 120), and a single undo must take out both.
TEST_F (DrumImport, AnImportIsOneUndoStep)
{
    writeMidi (file ("undo.mid"), { { 0, 36 }, { 240, 36 } });
    p->history().clear();
    ASSERT_EQ (p->grooves().importMidiDrums (file ("undo.mid")), 2);
    // The undo step is not there as soon as the import returns, so the test pumps until it shows
    // up. The history was emptied before the import, so an undo step can't be left from the setup.
    ASSERT_TRUE (qtest::pumpUntil ([this] { return p->history().canUndo(); }, 20000));
    p->history().undo();
    EXPECT_EQ (velocityAt (1, 0), 0);
    EXPECT_EQ (velocityAt (1, 2), 0);
    p->history().redo();
    EXPECT_EQ (velocityAt (1, 2), 100);
}
} // namespace
} // namespace qv::sampler
