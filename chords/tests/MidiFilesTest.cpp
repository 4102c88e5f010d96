// The MIDI files we write, read back through juce::MidiFile as a receiving program would.

#include "chords/player/MidiFiles.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

using namespace qv::chords;

namespace
{
juce::MidiFile roundTrip (const juce::MidiFile& file)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (file.writeTo (out));
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    juce::MidiFile back;
    EXPECT_TRUE (back.readFrom (in));
    return back;
}

int tempoMicros (const juce::MidiMessageSequence& seq)
{
    for (const auto* e : seq)
        if (e->message.isTempoMetaEvent())
            return (int) std::lround (e->message.getTempoSecondsPerQuarterNote() * 1e6);
    return -1;
}
} // namespace

TEST (ChordMidiFiles, ChordsFillOneBarEachAtVelocity100)
{
    const auto back = roundTrip (chordsToMidiFile ({ { 60, 64, 67 }, { 62, 65, 69 }, { 59, 62, 67 } }, 90.0, "Chords"));
    EXPECT_EQ (back.getTimeFormat(), 960);
    ASSERT_EQ (back.getNumTracks(), 1);
    const auto& seq = *back.getTrack (0);
    EXPECT_EQ (tempoMicros (seq), 666667);
    int ons = 0;
    for (const auto* e : seq)
    {
        if (e->message.isTrackNameEvent())
        {
            EXPECT_EQ (e->message.getTextFromTextMetaEvent(), "Chords");
        }
        if (! e->message.isNoteOn())
            continue;
        ++ons;
        const auto t = (int) e->message.getTimeStamp();
        EXPECT_TRUE (t == 0 || t == 3840 || t == 7680) << t;
        EXPECT_EQ (e->message.getVelocity(), 100);
        EXPECT_EQ (e->message.getChannel(), 1);
        ASSERT_NE (e->noteOffObject, nullptr);
        EXPECT_EQ ((int) e->noteOffObject->message.getTimeStamp() - t, 3839);
    }
    EXPECT_EQ (ons, 9);
}

TEST (ChordMidiFiles, TempoIsClampedTo20To400Bpm)
{
    for (auto [bpm, micros] : std::initializer_list<std::pair<double, int>> { { 120, 500000 }, { 5, 3000000 }, { 1000, 150000 }, { 133, 451128 } })
        EXPECT_EQ (tempoMicros (*roundTrip (chordsToMidiFile ({ { 60 } }, bpm, "x")).getTrack (0)), micros) << bpm;
}

TEST (ChordMidiFiles, ProgressionFilePlaysEveryStepWithPairedNotes)
{
    std::map<juce::String, std::unique_ptr<std::atomic<float>>> values;
    values["transpose"] = std::make_unique<std::atomic<float>> (12.0f);
    values["chordkey"] = std::make_unique<std::atomic<float>> (2.0f); // D
    ProgressionPlayer player ([&] (const juce::String& id) -> std::atomic<float>* {
        auto it = values.find (id);
        return it == values.end() ? nullptr : it->second.get();
    });
    prog::Progression p;
    p.genre = "Yours";
    p.name = "Mine";
    p.steps = { prog::makeStep (0, "M", 4), prog::makeStep (7, "M", 4) };
    const auto back = roundTrip (prog::progressionToMidiFile (player, p));
    const auto& seq = *back.getTrack (0);
    std::set<int> firstBar, secondBar;
    for (const auto* e : seq)
        if (e->message.isNoteOn())
        {
            ASSERT_NE (e->noteOffObject, nullptr);
            EXPECT_GT (e->noteOffObject->message.getTimeStamp(), e->message.getTimeStamp());
            (e->message.getTimeStamp() < 3840 ? firstBar : secondBar).insert (e->message.getNoteNumber() % 12);
        }
    EXPECT_EQ (firstBar, (std::set<int> { 2, 6, 9 }));   // D major
    EXPECT_EQ (secondBar, (std::set<int> { 9, 1, 4 }));  // A major
}

TEST (ChordMidiFiles, TakeIsQuantisedToItsGridAndWrittenFromItsStart)
{
    ProgressionPlayer player ([] (const juce::String&) -> std::atomic<float>* { return nullptr; });
    player.prepare (48000.0);
    player.clearTake();
    // Free-running at 120 bpm: 24000 samples a beat. A key at 0.1 beats, held about one beat.
    const juce::MidiBuffer none;
    juce::MidiBuffer on, off;
    on.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 2400);
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 0);
    player.process (none, 24000 * 2, nullptr); // the take starts at beat 2
    player.process (on, 24000, nullptr);
    player.process (off, 24000, nullptr);
    player.collectTakeEvents();
    ASSERT_EQ (player.take.notes.size(), 1u);
    EXPECT_NEAR (player.take.notes[0].start, 2.1, 1e-9);
    EXPECT_NEAR (player.take.notes[0].end, 3.0, 1e-9);
    const auto q = player.quantizedTakeNotes();
    ASSERT_EQ (q.size(), 1u);
    // A free take is quantised from its own first note: 0.9 beats held rounds to a whole beat.
    EXPECT_DOUBLE_EQ (q[0].end - q[0].start, 1.0);
    const auto back = roundTrip (player.takeToMidiFile());
    int ons = 0;
    for (const auto* e : *back.getTrack (0))
        if (e->message.isNoteOn())
        {
            ++ons;
            EXPECT_EQ (e->message.getTimeStamp(), 0.0);
            EXPECT_EQ (e->message.getVelocity(), 90);
            ASSERT_NE (e->noteOffObject, nullptr);
            EXPECT_EQ (e->noteOffObject->message.getTimeStamp(), 959.0);
        }
    EXPECT_EQ (ons, 1);
}

TEST (ChordMidiFiles, ProgressionVelocitiesFollowTheFeel)
{
    // Hold strikes every note at 0.8 (100); Chops strikes its first chord note at 0.85 (106), the
    // others at 0.75 (94) and the walking bass at 0.7 (88).
    const struct
    {
        float feel;
        std::set<int> velocities;
    } cases[] = { { 0.0f, { 100 } }, { 1.0f, { 106, 94, 88 } } };
    for (const auto& c : cases)
    {
        std::map<juce::String, std::unique_ptr<std::atomic<float>>> values;
        values["transpose"] = std::make_unique<std::atomic<float>> (12.0f);
        values["progfeel"] = std::make_unique<std::atomic<float>> (c.feel);
        values["progbass"] = std::make_unique<std::atomic<float>> (1.0f); // Root
        ProgressionPlayer player ([&] (const juce::String& id) -> std::atomic<float>* {
            auto it = values.find (id);
            return it == values.end() ? nullptr : it->second.get();
        });
        prog::Progression p;
        p.genre = "Pop";
        p.name = "Feel";
        p.steps = { prog::makeStep (0, "M", 4), prog::makeStep (9, "m", 4), prog::makeStep (5, "M", 4), prog::makeStep (7, "M", 4) };
        const auto back = roundTrip (prog::progressionToMidiFile (player, p));
        std::set<int> velocities;
        for (const auto* e : *back.getTrack (0))
            if (e->message.isNoteOn())
            {
                velocities.insert (e->message.getVelocity());
                ASSERT_NE (e->noteOffObject, nullptr);
                EXPECT_EQ (e->noteOffObject->message.getChannel(), 1);
            }
        EXPECT_EQ (velocities, c.velocities) << "feel " << c.feel;
    }
}

namespace
{
/** A one-track standard MIDI file at 480 ticks a beat: the track's bytes as given. */
juce::MemoryBlock midiWithTrack (const std::string& track, int division = 480)
{
    juce::MemoryOutputStream out;
    out.write ("MThd", 4);
    out.writeIntBigEndian (6);
    out.writeShortBigEndian (0);
    out.writeShortBigEndian (1);
    out.writeShortBigEndian ((short) division);
    out.write ("MTrk", 4);
    out.writeIntBigEndian ((int) track.size());
    out.write (track.data(), track.size());
    return out.getMemoryBlock();
}

/** note-ons on one key, a beat apart, never let go: running status after the first. */
std::string noteOnsOnOneKey (int count)
{
    std::string track;
    track.reserve ((size_t) count * 4 + 8);
    for (int i = 0; i < count; ++i)
    {
        track += i == 0 ? std::string ("\x00\x90", 2) : std::string ("\x83\x60", 2); // delta 480
        track += "\x3c\x64";
    }
    track += std::string ("\x00\xff\x2f\x00", 4);
    return track;
}

juce::File written (const juce::String& name, const juce::MemoryBlock& bytes)
{
    const auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("midi-" + name + ".mid");
    EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
    return f;
}
} // namespace

// The ends found in one pass are the ends JUCE's own matching gives: a file read with JUCE's
// pairing and the same file read without it give the same chords, with overlapping notes on one
// key, a velocity-0 note-on as the end, a note-off with no note, another channel and the drums.
TEST (ChordMidiFiles, NotesPairedInOnePassEndWhereJucesMatchingEndsThem)
{
    juce::MidiMessageSequence seq;
    auto at = [&seq] (double beat, const juce::MidiMessage& m) { seq.addEvent (m, beat * 480.0); };
    at (0.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90));
    at (0.0, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
    at (1.0, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90)); // again before its end: ends the first
    at (2.5, juce::MidiMessage::noteOn (1, 64, (juce::uint8) 0));  // velocity 0: an end
    at (3.0, juce::MidiMessage::noteOff (1, 67));                  // no note to end
    at (4.0, juce::MidiMessage::noteOn (2, 67, (juce::uint8) 80));
    at (4.0, juce::MidiMessage::noteOn (10, 36, (juce::uint8) 80));
    at (4.1, juce::MidiMessage::controllerEvent (2, 67, 10));      // same number, not a note
    at (7.0, juce::MidiMessage::noteOff (2, 67));
    at (8.0, juce::MidiMessage::noteOn (1, 71, (juce::uint8) 80)); // never let go
    seq.sort();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    file.addTrack (seq);
    juce::MemoryOutputStream out;
    ASSERT_TRUE (file.writeTo (out));
    const auto f = written ("pairs", out.getMemoryBlock());

    juce::FileInputStream in (f);
    juce::MidiFile paired;
    ASSERT_TRUE (paired.readFrom (in, true));
    juce::MidiFile unpaired;
    juce::String problem;
    ASSERT_TRUE (prog::readMidiFile (f, unpaired, problem)) << problem;
    EXPECT_EQ (problem, "");

    int foundPaired = 0, foundUnpaired = 0;
    const auto expected = prog::stepsFromMidiFile (paired, 0, &foundPaired);
    const auto steps = prog::stepsFromMidiFile (unpaired, 0, &foundUnpaired);
    ASSERT_GE (expected.size(), 3u);
    EXPECT_EQ (foundUnpaired, foundPaired);
    ASSERT_EQ (steps.size(), expected.size());
    for (size_t i = 0; i < steps.size(); ++i)
    {
        EXPECT_EQ (steps[i].notes, expected[i].notes) << i;
        EXPECT_EQ (steps[i].length, expected[i].length) << i;
    }
    f.deleteFile();
}

// MIDI files too big to keep, made here: over a cap they are refused at once with a sentence;
// just inside, the reading and the chords take less than the budget.
TEST (ChordMidiFiles, HostileFilesAreRefusedAtOnceAndFilesInsideTheCapsReadInsideTheBudget)
{
    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock()> make;
        bool refused;
    };
    const std::vector<Case> cases {
        { "a 64 MB track", [] { return midiWithTrack (std::string ((size_t) 64 << 20, '\0')); }, true },
        { "200000 note-ons on one key", [] { return midiWithTrack (noteOnsOnOneKey (200000)); }, true },
        { "no time division", [] { return midiWithTrack (noteOnsOnOneKey (4), 0); }, true },
        { "frame timing with no ticks in a frame", [] { return midiWithTrack (noteOnsOnOneKey (4), 0x8000); }, true },
        { "frame timing at 128 frames of one tick", [] { return midiWithTrack (noteOnsOnOneKey (4), 0x8001); }, false },
        { "note-ons on one key just inside the cap", [] { return midiWithTrack (noteOnsOnOneKey (prog::maxMidiEvents - 1)); }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = written ("hostile", c.make());
        std::vector<prog::Step> steps;
        juce::String problem;
        const auto cost = qv::qtest::costOf ([&]
        {
            juce::MidiFile file;
            if (prog::readMidiFile (f, file, problem))
                steps = prog::stepsFromMidiFile (file, 0, nullptr);
        });
        juce::String spent;
        EXPECT_TRUE (qv::qtest::keeps (cost, {}, spent)) << spent;
        if (c.refused)
        {
            EXPECT_TRUE (steps.empty());
            EXPECT_TRUE (problem.isNotEmpty() && problem == problem.toLowerCase() && problem.endsWithChar ('.')) << problem;
        }
        else
        {
            EXPECT_EQ (problem, "");
            // One key struck again and again is one chord held on.
            ASSERT_EQ (steps.size(), 1u);
            EXPECT_EQ (steps[0].notes.size(), 1u);
        }
        f.deleteFile();
    }
}

TEST (ChordMidiFiles, ADeviceOrAPipeInPlaceOfAMidiFileIsRefusedAtOnceWithItsSentence)
{
    // Each is "there" by path and of size 0: read by path, the first grew until memory ran out
    // and the last blocked its reader.
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("midi-devices");
    dir.deleteRecursively();
    ASSERT_TRUE (dir.createDirectory().wasOk());
    const auto pipe = dir.getChildFile ("Pipe.mid");
    ASSERT_TRUE (qv::qtest::makePipe (pipe));
    const std::vector<std::pair<const char*, juce::File>> cases {
        { "/dev/urandom", juce::File ("/dev/urandom") },
        { "/dev/zero", juce::File ("/dev/zero") },
        { "a named pipe", pipe },
    };
    for (const auto& [what, target] : cases)
    {
        SCOPED_TRACE (what);
        const auto link = dir.getChildFile ("Link.mid");
        ASSERT_TRUE (qv::qtest::makeLink (link, target.getFullPathName()));
        for (const auto& f : { link, target })
        {
            const qv::qtest::PipeWatch watch ({ pipe });
            juce::String problem;
            bool read = true;
            const auto cost = qv::qtest::costOf ([&]
            {
                juce::MidiFile file;
                read = prog::readMidiFile (f, file, problem);
            }, (juce::int64) 1 << 30);
            juce::String spent;
            EXPECT_TRUE (qv::qtest::keeps (cost, {}, spent)) << spent;
            EXPECT_FALSE (watch.released()) << "it waited on the pipe";
            EXPECT_FALSE (read);
            EXPECT_EQ (problem, "the midi file is not a regular file.");
        }
    }
    dir.deleteRecursively();
}
