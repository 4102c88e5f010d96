// Progressions as MIDI files: the file written for a drag (read back with JUCE's own reader, as
// a host would), chords read from a file into steps in the current key, and a drag whose file
// could not be written never handed over as done.

#include "OvlanderTestSupport.h"

#include "styleplayer/processor/OvlanderMidiFiles.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
namespace
{
// Writes the file to memory and parses those bytes again, so a test sees what a reader of the
// written file gets and not the objects it was built from. fileOf sends each input through here
// before the import calls, and the export test does the same with the processor's result. The
// expectations do not stop the test: after a failed write or read the caller still gets a file and
// goes on with it.
juce::MidiFile readBack (const juce::MidiFile& written)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE (written.writeTo (out));
    // The stream only refers to the buffer of out (false: no copy), so out has to outlive it.
    juce::MemoryInputStream in (out.getData(), out.getDataSize(), false);
    juce::MidiFile file;
    EXPECT_TRUE (file.readFrom (in));
    return file;
}

// One note in quarter-note beats. The second number is a length, unlike in the TimedNote lists
// further down, where it is the end.
struct Note
{
    double start, length;
    int note;
};

/** A one-track file at 960 ticks per quarter of the given notes (in beats) on a channel. */
juce::MidiFile fileOf (const std::vector<Note>& notes, int channel = 1)
{
    juce::MidiMessageSequence seq;
    for (const auto& n : notes)
    {
        // A new message has time 0, so the second argument becomes its tick: a note at beat 2.0
        // that lasts 2.0 goes on at 1920 and off at 3840. The factor has to match the ticks per
        // quarter set on the file below, or the beats come out scaled.
        seq.addEvent (juce::MidiMessage::noteOn (channel, n.note, (juce::uint8) 100), n.start * 960.0);
        seq.addEvent (juce::MidiMessage::noteOff (channel, n.note), (n.start + n.length) * 960.0);
    }
    seq.sort();
    seq.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (seq);
    return readBack (file);
}

// Makes count major triads, each held until the next starts, except that the last gets lastLength.
// Every second one is two semitones higher (60, 64, 67, then 62, 66, 69), because equal neighbours
// would merge into one step and the lengths could no longer be checked one by one.
std::vector<Note> chordsEvery (double apart, int count, double lastLength)
{
    std::vector<Note> notes;
    for (int i = 0; i < count; ++i)
        for (int n : { 60, 64, 67 })
            notes.push_back ({ i * apart, i + 1 < count ? apart : lastLength, n + 2 * (i % 2) });
    return notes;
}

std::vector<double> lengthsOf (const std::vector<chords::prog::Step>& steps)
{
    std::vector<double> lengths;
    for (const auto& s : steps)
        lengths.push_back (s.length);
    return lengths;
}

// Two steps of four beats, so the second chord is due on beat 4. The export test relies on that
// and on the name, which has to come back as the track name.
chords::prog::Progression twoChords()
{
    chords::prog::Progression prog;
    prog.genre = "Yours";
    prog.name = "Two Chords";
    prog.steps = chords::prog::stepsFromText ("4:0,4,7;4:5,9,12");
    return prog;
}

// Reads track 0 only, in the order of its events. getTrack gives null for a track that isn't
// there, so the file needs at least one.
std::vector<int> notesOn (const juce::MidiFile& file)
{
    std::vector<int> notes;
    for (const auto* e : *file.getTrack (0))
        if (e->message.isNoteOn())
            notes.push_back (e->message.getNoteNumber());
    return notes;
}
} // namespace

TEST (OvlanderMidiFiles, ChordStepsAreRoundedToEighthsAndTheLastFillsItsBar)
{
    struct Case
    {
        double apart, last;
        int count;
        std::vector<double> expected;
    };
    // An eighth here is 0.125 of a beat, and the lengths are rounded, not the starts: 3.9 becomes
    // 3.875 each time, while rounding the starts 7.8 and 11.7 to 7.75 and 11.75 would make the
    // third step 4.0. In the first row three steps take 11.625 beats, which leaves 4.375 up to
    // beat 16. In the second row the 0.25 over the bar is kept and not stretched to 12 beats.
    const Case cases[] = {
        { 3.9, 3.9, 4, { 3.875, 3.875, 3.875, 4.375 } },    // lengthened to fill 4 bars
        { 2.0, 2.25, 4, { 2.0, 2.0, 2.0, 2.25 } },          // 8.25 beats: past the bar by less than 0.3
        { 2.0, 1.0, 4, { 2.0, 2.0, 2.0, 2.0 } },            // 7 beats: the last step gets 1 more
    };
    for (const auto& c : cases)
    {
        // Starts at a value no count can have, so a call that leaves it untouched fails below.
        int found = -1;
        const auto steps = stepsFromMidiFile (fileOf (chordsEvery (c.apart, c.count, c.last)), 0, &found);
        EXPECT_EQ (lengthsOf (steps), c.expected) << c.apart << " / " << c.last;
        EXPECT_EQ (found, c.count);
    }
}

TEST (OvlanderMidiFiles, ChordsAreReadInTheKeyAndRepeatsMerge)
{
    // D major twice, then G major, in the key of D: one step of 8 beats, then one of 4.
    std::vector<Note> notes;
    for (double at : { 0.0, 4.0 })
        for (int n : { 62, 66, 69 })
            notes.push_back ({ at, 4.0, n });
    for (int n : { 67, 71, 74 })
        notes.push_back ({ 8.0, 4.0, n });

    int found = 0;
    // The key is given as semitones above C, here 2. The first root, 62, becomes 0, and the second
    // chord is measured from the same 62: 67, 71, 74 give 5, 9, 12, the top note not folded back
    // into the octave.
    const auto steps = stepsFromMidiFile (fileOf (notes), 2, &found);
    ASSERT_EQ (steps.size(), 2u);
    // The count is that of the merged steps: three chords were played, two are reported.
    EXPECT_EQ (found, 2);
    EXPECT_EQ (steps[0].length, 8.0);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (steps[1].notes, (std::vector<int> { 5, 9, 12 }));

    // Two octaves up, the first chord still starts within -5..6 of the key.
    for (auto& n : notes)
        n.note += 24;
    // The root is now 86, two octaves above 62, and still has to come out as 0. The null pointer
    // shows that the count is optional.
    EXPECT_EQ (stepsFromMidiFile (fileOf (notes), 2, nullptr)[0].notes, (std::vector<int> { 0, 4, 7 }));
}

TEST (OvlanderMidiFiles, DrumsAreIgnored)
{
    // Channel 10 is the General MIDI drum channel. The same notes on channel 1 would give four
    // steps, so only the channel makes the result empty.
    int found = -1;
    EXPECT_TRUE (stepsFromMidiFile (fileOf (chordsEvery (2.0, 4, 2.0), 10), 0, &found).empty());
    EXPECT_EQ (found, 0);

    juce::MidiFile both = fileOf (chordsEvery (4.0, 2, 4.0), 10);
    // The drum track comes first and sounds at the same time as the A minor chord, which shows
    // that later tracks are read too and that drum notes don't leak into a chord. In key 9 the
    // notes 57, 60, 64 become 0, 3, 7.
    both.addTrack (*fileOf ({ { 0.0, 4.0, 57 }, { 0.0, 4.0, 60 }, { 0.0, 4.0, 64 } }).getTrack (0));
    const auto steps = stepsFromMidiFile (both, 9, &found);
    ASSERT_EQ (steps.size(), 1u);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 3, 7 }));
}

TEST (OvlanderMidiFiles, TimedNotesGroupIntoChords)
{
    // The first two numbers are start and end: the second chord runs from 2.0 to 4.0, which is why
    // the lengths add up to 4. Starts up to 0.15 beats apart still make one chord, and two notes
    // are enough for one.
    std::vector<chords::prog::TimedNote> notes { { 0.0, 2.0, 60, 90 }, { 0.1, 2.0, 64, 90 }, { 0.15, 2.0, 67, 90 },
                                                 { 2.0, 4.0, 65, 90 }, { 2.05, 4.0, 69, 90 } };
    int found = 0;
    const auto steps = stepsFromTimedNotes (notes, 0, &found);
    ASSERT_EQ (steps.size(), 2u);
    EXPECT_EQ (found, 2);
    EXPECT_EQ (steps[0].notes, (std::vector<int> { 0, 4, 7 }));
    EXPECT_EQ (steps[1].notes, (std::vector<int> { 5, 9 }));
    // Only the sum is checked, so where exactly the border between the two steps falls is left
    // open.
    EXPECT_EQ (steps[0].length + steps[1].length, 4.0);
}

TEST (OvlanderMidiFiles, AnExportedProgressionCarriesTheTempoKeyAndTranspose)
{
    OvlanderProcessor p;
    const auto setPlain = [&p] (const char* id, float value)
    {
        auto& q = otest::param (p, id);
        // The host side of a parameter takes 0 to 1, so the plain value is converted first.
        q.setValueNotifyingHost (q.convertTo0to1 (value));
    };
    setPlain ("chordkey", 0.0f);
    setPlain ("transpose", 12.0f);
    // Exported before transpose changes, as the settings are taken from the processor at the time
    // of the call. Only the difference between the two files, 14 - 12 = 2 semitones, is compared
    // later.
    const auto plainFile = readBack (p.progressionToMidiFile (twoChords()));
    setPlain ("transpose", 14.0f);
    const auto upFile = readBack (p.progressionToMidiFile (twoChords()));

    EXPECT_EQ (plainFile.getTimeFormat(), 960);
    ASSERT_EQ (plainFile.getNumTracks(), 1);
    const auto* track = plainFile.getTrack (0);
    bool tempoSeen = false, nameSeen = false;
    for (const auto* e : *track)
    {
        const auto& m = e->message;
        if (m.isTempoMetaEvent())
        {
            tempoSeen = true;
            // 60 / 90 = 0.666667 s. A tempo event stores whole microseconds per quarter, hence the
            // tolerance.
            EXPECT_NEAR (m.getTempoSecondsPerQuarterNote(), 0.666667, 1.0e-6); // 90 bpm
        }
        if (m.isTrackNameEvent())
            nameSeen = m.getTextFromTextMetaEvent() == "Two Chords";
        if (m.isNoteOnOrOff())
        {
            EXPECT_EQ (m.getChannel(), 1);
        }
    }
    EXPECT_TRUE (tempoSeen);
    EXPECT_TRUE (nameSeen);

    const auto low = notesOn (plainFile), high = notesOn (upFile);
    // Without notes the loop below would pass having compared nothing; the equal sizes keep its
    // index in range for both lists.
    ASSERT_FALSE (low.empty());
    ASSERT_EQ (low.size(), high.size());
    for (size_t i = 0; i < low.size(); ++i)
        EXPECT_EQ (high[i] - low[i], 2);

    // Every note-on has its note-off, the second chord starting on beat 4.
    juce::MidiMessageSequence seq (*track);
    // Pairing changes the sequence, so it is done on a copy of the const track. A note that is
    // never released keeps a null noteOffObject.
    seq.updateMatchedPairs();
    double lastStart = 0.0;
    for (const auto* e : seq)
    {
        if (e->message.isNoteOn())
        {
            EXPECT_NE (e->noteOffObject, nullptr);
            lastStart = std::max (lastStart, e->message.getTimeStamp());
        }
    }
    EXPECT_GE (lastStart, 4.0 * 960.0);
}

TEST (OvlanderMidiFiles, ADragFileIsWrittenWholeOrReportedAsFailed)
{
    OvlanderProcessor p;
    const auto folder = qtest::testHome().getChildFile ("drag test");
    // Clears what an earlier run that stopped half way may have left. It also means the first
    // write has to create the folder itself.
    folder.deleteRecursively();
    const auto target = folder.getChildFile ("Two Chords.mid");
    // An empty string means success; anything else is the text of the problem.
    EXPECT_TRUE (p.writeProgressionMidiFile (twoChords(), target).isEmpty());
    juce::FileInputStream in (target);
    juce::MidiFile file;
    ASSERT_TRUE (file.readFrom (in));
    EXPECT_EQ (file.getTimeFormat(), 960);
    EXPECT_FALSE (notesOn (file).empty());

    // A file standing where the folder should be, a folder where the file should be, no steps.
    ASSERT_TRUE (folder.getChildFile ("blocked").replaceWithText ("x"));
    ASSERT_TRUE (folder.getChildFile ("taken.mid").createDirectory().wasOk());
    const juce::File bad[] = { folder.getChildFile ("blocked/Two Chords.mid"), folder.getChildFile ("taken.mid") };
    for (const auto& f : bad)
    {
        const auto problem = p.writeProgressionMidiFile (twoChords(), f);
        EXPECT_TRUE (problem.isNotEmpty()) << f.getFullPathName();
        EXPECT_EQ (problem, problem.toLowerCase());
        // existsAsFile is false for a folder as well, so taken.mid passes here while it is still a
        // directory.
        EXPECT_FALSE (f.existsAsFile());
    }
    auto empty = twoChords();
    empty.steps.clear();
    EXPECT_TRUE (p.writeProgressionMidiFile (empty, folder.getChildFile ("Empty.mid")).isNotEmpty());
    EXPECT_FALSE (folder.getChildFile ("Empty.mid").exists());
    folder.deleteRecursively();
}
} // namespace qv::styleplayer
