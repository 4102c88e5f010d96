// The take: recorded from played keys in host or free time, ended with its held notes closed,
// snapped to its grid, and written as a MIDI file read back the way a receiving program reads it.

#include "PlayerRig.h"

#include <gtest/gtest.h>

using namespace playertest;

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

ProgressionPlayer::ParameterLookup noParameters()
{
    return [] (const juce::String&) -> std::atomic<float>* { return nullptr; };
}
} // namespace

TEST (Take, SyncedTakesStartAtTheirBarFreeTakesAtTheirFirstNote)
{
    const struct
    {
        bool hostPlays;
        double at, start;
    } cases[] = { { true, 13.2, 12.0 }, { false, 2.1, 2.1 } };
    for (const auto& c : cases)
    {
        Rig r;
        r.player.clearTake();
        const int blocksBefore = (int) std::lround (c.at * 24000.0 / 480.0);
        auto t = at (c.hostPlays ? c.at : 0.0);
        t.playing = c.hostPlays;
        r.head.set (t, 48000.0);
        if (! c.hostPlays)
            r.run (blocksBefore * 480, 480); // free beats run on while the host stands
        juce::MidiBuffer in;
        in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 0);
        r.block (in, 480);
        r.run (480 * 20, 480);
        r.player.collectTakeEvents();
        ASSERT_EQ (r.player.take.notes.size(), 1u);
        EXPECT_EQ (r.player.take.synced, c.hostPlays);
        EXPECT_NEAR (r.player.take.notes[0].start, c.at, 1e-9);
        EXPECT_NEAR (r.player.take.startTime(), c.start, 1e-9);
        EXPECT_LT (r.player.take.notes[0].end, 0.0) << "still held";

        // Ending the take closes the held note at the end of the latest block, in the take's time.
        EXPECT_EQ (r.player.stopTake(), 1);
        EXPECT_FALSE (r.player.recording.load());
        const double end = c.hostPlays ? r.player.hostEndPosition.load() : r.player.endPosition.load();
        EXPECT_NEAR (r.player.take.notes[0].end, end, 1e-9);
        EXPECT_NEAR (end - c.at, 21 * 0.02, 1e-9); // 21 blocks of 480 samples, 0.02 beats each

        // Nothing more is recorded once the take has ended.
        juce::MidiBuffer more;
        more.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90), 0);
        r.block (more, 480);
        r.player.collectTakeEvents();
        EXPECT_EQ (r.player.take.notes.size(), 1u);
    }
}

TEST (Take, AStoppedTakeClosesAVeryShortNoteAHundredthOfABeatOn)
{
    ProgressionPlayer player (noParameters());
    player.clearTake();
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 479);
    player.process (in, 480, nullptr);
    const auto t = player.stopTake();
    ASSERT_EQ (t, 1);
    EXPECT_NEAR (player.take.notes[0].end, player.take.notes[0].start + 0.01, 1e-9);
}

TEST (Take, QuantisationSnapsToTheGridFromTheTakeStart)
{
    // Each case's note follows a note at beat 0 (the take's start) on another pitch.
    const struct
    {
        int grid;
        double start, end, qStart, qEnd;
    } cases[] = {
        { 1, 1.10, 1.20, 1.0, 1.25 },   // the end held one grid step past the start
        { 1, 2.0, -1.0, 2.0, 2.25 },    // still open: one grid step
        { 1, 0.875, 1.6, 1.0, 1.5 },    // halves away from zero
        { 2, 0.3, 0.9, 0.5, 1.0 },
        { 3, 0.06, 0.07, 0.0, 0.125 },
        { 0, 1.13, 1.41, 1.13, 1.41 },  // no grid: unchanged
        { 7, 1.13, 1.41, 1.13, 1.41 },
    };
    for (const auto& c : cases)
    {
        ProgressionPlayer player (noParameters());
        player.takeGrid = c.grid;
        player.take.notes = { { 0.0, 1.0, 40, 90 }, { c.start, c.end, 60, 90 } };
        const auto q = player.quantizedTakeNotes();
        ASSERT_EQ (q.size(), 2u);
        const auto& n = q[0].note == 60 ? q[0] : q[1];
        EXPECT_DOUBLE_EQ (n.start, c.qStart) << "grid " << c.grid << " start " << c.start;
        EXPECT_DOUBLE_EQ (n.end, c.qEnd) << "grid " << c.grid << " start " << c.start;
    }
}

TEST (Take, QuantisedNotesOfOnePitchMergeOrGetCut)
{
    ProgressionPlayer player (noParameters());
    player.takeGrid = 1;
    // Two notes that snap to one start merge into the longer; an earlier note overlapping a later
    // one is cut at the later one's start. Other pitches are left alone.
    player.take.notes = { { 0.0, 0.5, 72, 90 }, { 1.0, 1.5, 60, 90 }, { 1.05, 2.0, 60, 80 },
                          { 0.0, 2.0, 64, 90 }, { 1.0, 1.5, 64, 90 } };
    const auto q = player.quantizedTakeNotes();
    std::vector<std::tuple<int, double, double>> got;
    for (const auto& n : q)
        got.emplace_back (n.note, n.start, n.end);
    std::sort (got.begin(), got.end());
    const std::vector<std::tuple<int, double, double>> expected { { 60, 1.0, 2.0 }, { 64, 0.0, 1.0 }, { 64, 1.0, 1.5 }, { 72, 0.0, 0.5 } };
    EXPECT_EQ (got, expected);
    for (size_t i = 1; i < q.size(); ++i)
        EXPECT_LE (q[i - 1].start, q[i].start) << "sorted by start";
}

TEST (Take, MidiFileOfATakeCarriesItsTempoMetreAndNotesFromItsStart)
{
    ProgressionPlayer player (noParameters());
    player.tempo = 90.0;
    player.takeGrid = 0;
    player.take.synced = true;
    player.take.beatsPerBar = 3;
    // A synced take from beat 7.5 in 3/4 starts at beat 6.
    player.take.notes = { { 7.5, 8.0, 60, 0 }, { 8.0, -1.0, 64, 127 } };
    const auto back = roundTrip (player.takeToMidiFile());
    EXPECT_EQ (back.getTimeFormat(), 960);
    ASSERT_EQ (back.getNumTracks(), 1);
    const auto& seq = *back.getTrack (0);
    bool named = false, metre = false;
    int tempo = -1;
    std::vector<std::tuple<int, int, int, int>> notes; // note, on tick, off tick, velocity
    for (const auto* e : seq)
    {
        const auto& m = e->message;
        if (m.isTrackNameEvent())
            named = m.getTextFromTextMetaEvent() == "Tembrix take" && m.getTimeStamp() == 0.0;
        if (m.isTempoMetaEvent())
            tempo = (int) std::lround (m.getTempoSecondsPerQuarterNote() * 1e6);
        if (m.isTimeSignatureMetaEvent())
        {
            int num = 0, den = 0;
            m.getTimeSignatureInfo (num, den);
            metre = num == 3 && den == 4;
        }
        if (m.isNoteOn())
        {
            ASSERT_NE (e->noteOffObject, nullptr);
            EXPECT_EQ (m.getChannel(), 1);
            notes.emplace_back (m.getNoteNumber(), (int) m.getTimeStamp(), (int) e->noteOffObject->message.getTimeStamp(), m.getVelocity());
        }
    }
    EXPECT_TRUE (named);
    EXPECT_TRUE (metre);
    EXPECT_EQ (tempo, 666667);
    // Velocity 0 is written as 1; the open note lasts a quarter beat (240 ticks, one tick short).
    const std::vector<std::tuple<int, int, int, int>> expected { { 60, 1440, 1919, 1 }, { 64, 1920, 2159, 127 } };
    EXPECT_EQ (notes, expected);
}
