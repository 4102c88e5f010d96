// MIDI drum files read as hits on sixteenths, the General MIDI drum map's kinds, and the listing
// of a grooves folder.

#include "steps/DrumFiles.h"
#include "steps/GrooveList.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace qv::steps
{
namespace
{
// A note to write into a test file. The tick counts from the start of the track in the file's own
// resolution; channel 10 is the General MIDI drum channel.
struct Note
{
    double tick;
    int note, velocity, channel = 10;
};

// Each inner list becomes one track. Every note gets its note-off 30 ticks later, on the same
// channel, and the result is the whole file in memory, so the reader can be tested without
// touching the disk.
juce::MemoryBlock midiBytes (const std::vector<std::vector<Note>>& tracks, int ticksPerQuarter = 480)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    for (const auto& notes : tracks)
    {
        juce::MidiMessageSequence seq;
        for (const auto& n : notes)
        {
            seq.addEvent (juce::MidiMessage::noteOn (n.channel, n.note, (juce::uint8) n.velocity), n.tick);
            seq.addEvent (juce::MidiMessage::noteOff (n.channel, n.note), n.tick + 30);
        }
        seq.updateMatchedPairs();
        file.addTrack (seq);
    }
    juce::MemoryOutputStream out;
    // Type 1 keeps the tracks apart while they all run from the same start.
    file.writeTo (out, 1);
    return out.getMemoryBlock();
}

DrumRead readBytes (const juce::MemoryBlock& bytes) { return readDrumNotes (bytes.getData(), bytes.getSize()); }

TEST (DrumFiles, NotesLandOnTheNearestSixteenthOfTheFilesOwnGrid)
{
    // 120 ticks a sixteenth at 480 per quarter: 59 rounds down to step 0, 60 (a half) up to 1.
    const auto read = readBytes (midiBytes ({ { { 0, 36, 100 }, { 59, 38, 90 }, { 60, 42, 80 }, { 120, 46, 70 } } }));
    ASSERT_TRUE (read.readable);
    ASSERT_EQ (read.notes.size(), 4u);
    const int expected[][3] = { { 0, 36, 100 }, { 0, 38, 90 }, { 1, 42, 80 }, { 1, 46, 70 } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (read.notes[i].step, expected[i][0]) << i;
        EXPECT_EQ (read.notes[i].note, expected[i][1]) << i;
        EXPECT_EQ (read.notes[i].velocity, expected[i][2]) << i;
    }

    // Another resolution, notes on channel 1 and 10 alike, velocity 0 left out, track after track.
    const auto other = readBytes (midiBytes ({ { { 96, 36, 0, 1 }, { 96, 36, 64, 1 } }, { { 24, 38, 50, 10 } } }, 96));
    // At 96 ticks per quarter a sixteenth is 24 ticks, so tick 96 is step 4 and tick 24 is step 1.
    // Step 4 still comes first because the notes stay in track order and are not sorted by time.
    ASSERT_EQ (other.notes.size(), 2u);
    EXPECT_EQ (other.notes[0].step, 4);
    EXPECT_EQ (other.notes[0].velocity, 64);
    EXPECT_EQ (other.notes[1].step, 1);
    EXPECT_EQ (other.notes[1].note, 38);
}

TEST (DrumFiles, FilesThatAreNotTickTimedMidiOrAreTooLargeAreUnreadable)
{
    auto smpte = midiBytes ({ { { 0, 36, 100 } } });
    // Bytes 12 and 13 of a MIDI header hold the time division. A set top bit turns it from ticks
    // per quarter into frames a second, with the ticks per frame in the second byte, so steps
    // can't be worked out from quarters.
    static_cast<std::uint8_t*> (smpte.getData())[12] = 0xE7; // -25 frames a second in the header
    static_cast<std::uint8_t*> (smpte.getData())[13] = 40;

    auto huge = midiBytes ({ { { 0, 36, 100 } } });
    // The added bytes are zeroed and the start remains a proper MIDI file, so it is the size, one
    // byte over the cap, that gets it refused.
    huge.ensureSize ((size_t) maxDrumFileBytes + 1, true);

    const juce::String text ("just some text, not a midi file");
    const struct
    {
        const char* what;
        juce::MemoryBlock bytes;
    } cases[] = {
        { "smpte timing", smpte },
        { "past the size cap", huge },
        { "text", { text.toRawUTF8(), text.getNumBytesAsUTF8() } },
        { "empty", {} },
    };
    for (const auto& c : cases)
    {
        const auto read = readBytes (c.bytes);
        EXPECT_FALSE (read.readable) << c.what;
        EXPECT_TRUE (read.notes.empty()) << c.what;
    }

    // Readable and empty are separate answers: a note-on with velocity 0 counts as a note-off in
    // MIDI, so nothing sounds here, yet the file itself was understood.
    const auto silent = readBytes (midiBytes ({ { { 0, 36, 0 } } }));
    EXPECT_TRUE (silent.readable) << "a file with no sounding notes is still a midi file";
    EXPECT_TRUE (silent.notes.empty());
    EXPECT_FALSE (readDrumFile (juce::File ("/no/such/drums.mid")).readable);

    // A link to a device reports no size and never ends: the read stops at the cap.
    const juce::File device ("/dev/zero");
    if (device.exists())
    {
        const auto link = juce::File::getSpecialLocation (juce::File::tempDirectory)
                              .getChildFile ("qv-endless-" + juce::String (juce::Random::getSystemRandom().nextInt()) + ".mid");
        ASSERT_TRUE (device.createSymbolicLink (link, true));
        EXPECT_FALSE (readDrumFile (link).readable);
        link.deleteFile();
    }
}

TEST (DrumFiles, ADrumFileThatIsAPipeIsRefusedWithoutWaitingOnIt)
{
    // A pipe is there by path and of size 0: opened by path, it held the reader until some
    // program wrote to it.
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-drum-pipes");
    // The folder's name is the same in every run, so what an earlier run left behind has to go
    // before the pipe is made.
    dir.deleteRecursively();
    ASSERT_TRUE (dir.createDirectory().wasOk());
    const auto pipe = dir.getChildFile ("Beat.mid"), link = dir.getChildFile ("Link.mid");
    ASSERT_TRUE (qtest::makePipe (pipe));
    ASSERT_TRUE (qtest::makeLink (link, pipe.getFullPathName()));
    // The pipe is tried directly and through a link, since a check on the path alone could miss
    // what the link leads to.
    for (const auto& f : { pipe, link })
    {
        SCOPED_TRACE (f.getFileName());
        const qtest::PipeWatch watch ({ pipe });
        EXPECT_FALSE (readDrumFile (f).readable);
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
    }
    dir.deleteRecursively();
}

TEST (DrumFiles, PatternLengthFollowsTheLastStep)
{
    const struct
    {
        // Steps count from 0, so 15 is the last that fits in 16 and 16 already needs 32. The
        // length goes from 32 straight to 64 and stops there: a hit at step 70 still gives 64.
        int last, length;
    } cases[] = { { 0, 16 }, { 15, 16 }, { 16, 32 }, { 31, 32 }, { 32, 64 }, { 40, 64 }, { 70, 64 } };
    for (const auto& c : cases)
        EXPECT_EQ (drumPatternLength ({ { 3, 36, 100 }, { c.last, 38, 100 } }), c.length) << c.last;
}

TEST (DrumFiles, GeneralMidiDrumNotesHaveTheirKinds)
{
    // Kind 7 takes what lies outside the drum map's 35 to 81, including -1 and 128, which are not
    // MIDI notes at all, so callers need no range check of their own.
    const struct
    {
        std::vector<int> notes;
        int kind;
    } cases[] = {
        { { 35, 36 }, 0 },
        { { 37, 38, 39, 40 }, 1 },
        { { 42, 44 }, 2 },
        { { 46 }, 3 },
        { { 49, 51, 52, 53, 55, 57, 59 }, 4 },
        { { 41, 43, 45, 47, 48, 50 }, 5 },
        { { 54, 56, 58, 60, 70, 81 }, 6 },
        { { 0, 34, 82, 127, -1, 128 }, 7 },
    };
    for (const auto& c : cases)
        for (int note : c.notes)
            EXPECT_EQ (gmDrumKind (note), c.kind) << note;
}

TEST (GrooveList, AFolderListsItsGroovesAndGrooveKitsInNaturalOrder)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qv-groove-list-" + juce::String (juce::Random::getSystemRandom().nextInt()));
    // Created out of order, to show that 2 sorts before 10. The hidden file and the text file must
    // not be listed, the groove in the subfolder must be, and a folder with a kit.tbkit in it
    // counts as one entry under the folder's name.
    for (const auto* name : { "beat 10.tbgroove", "beat 2.tbgroove", ".hidden.tbgroove", "sub/x.tbgroove", "my kit/kit.tbkit", "notes.txt" })
    {
        const auto f = root.getChildFile (name);
        // The folders have to exist before the files inside them can be written.
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithText ("<GROOVE/>"));
    }
    std::vector<GrooveEntry> out { { "kept", "before", {}, 3, false } };
    listGrooveFolder (root, "yours", out);
    ASSERT_EQ (out.size(), 5u);
    EXPECT_EQ (out[0].name, "kept") << "a list is appended to";
    const char* names[] = { "beat 2", "beat 10", "my kit", "x" };
    for (size_t i = 0; i < 4; ++i)
    {
        // Entry 0 is the one that was there before the call, so the listed ones start at 1.
        const auto& e = out[i + 1];
        EXPECT_EQ (e.name, names[i]);
        EXPECT_EQ (e.group, "yours");
        // An entry from disk has index -1 and a path; a built-in one has its place in the list as
        // index and an empty path, as checked further down.
        EXPECT_EQ (e.index, -1);
        EXPECT_EQ (e.isKit, i == 2) << e.name;
    }
    // A kit's path is its folder, not the kit.tbkit inside, while a plain groove's path is the
    // file itself.
    EXPECT_EQ (out[3].path, root.getChildFile ("my kit").getFullPathName());
    EXPECT_EQ (out[4].path, root.getChildFile ("sub/x.tbgroove").getFullPathName());

    std::vector<GrooveEntry> none;
    // A folder that doesn't exist adds nothing and is no error.
    listGrooveFolder (root.getChildFile ("missing"), "yours", none);
    EXPECT_TRUE (none.empty());
    root.deleteRecursively();

    const auto builtIn = builtinGrooveEntries();
    ASSERT_FALSE (builtIn.empty());
    for (size_t i = 0; i < builtIn.size(); ++i)
    {
        EXPECT_EQ (builtIn[i].index, (int) i);
        EXPECT_TRUE (builtIn[i].path.isEmpty());
        EXPECT_TRUE (builtIn[i].name.isNotEmpty());
    }
}
} // namespace
} // namespace qv::steps
