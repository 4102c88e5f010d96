/*
 * Follows a loop from cut points to a playable MIDI file, using generated sine samples instead of
 * audio files. findSlices returns slice starts as fractions of the sample's length; sliceOnKeys
 * turns them into a plan whose first zone is the hidden source, followed by one zone per key
 * upwards from chopKey. That zone list, with the index of one of its zones, is then what
 * slicesMidiFile and writeSlicesMidi work from. The tests share no state, and their expected
 * values follow from the loop length and tempo.
 */
#include "sampler/kits/Slicing.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include <gtest/gtest.h>

namespace qv::sampler::kits
{
namespace
{
using kitstest::makeSample;

// A loop of the given length with its chop settings; id 5 on key 60.
Zone loop (double seconds, ChopBy method, ChopStep step = ChopStep::sixteenth, int firstKey = 36)
{
    // The zone spans the whole keyboard. Its id of 5 is what the slices must later carry as
    // parent.
    auto z = kitstest::zoneOn (0, 127, 5, "/loops/Break.wav");
    z.sample = makeSample (seconds, 48000.0, [] (int, double t) { return kitstest::sine (100.0, t); });
    z.chopBy = method;
    z.chopStep = step;
    z.chopKey = firstKey;
    return z;
}

TEST (Slicing, BeatStepsOfAOneBarLoopAt120LandOnSixteenKeys)
{
    auto z = loop (2.0, ChopBy::beatSteps, ChopStep::sixteenth);
    z.bpm = 120.0f;
    // The zone's own 120 bpm wins over the song's 90, at which a sixteenth lasts 1/6 s and the
    // loop would give 12 points.
    const auto points = findSlices (z, 90.0);
    ASSERT_EQ (points.size(), 16u);
    // Multiplying by the 2 s length turns a fraction into seconds; a sixteenth at 120 bpm is 0.125
    // s.
    for (size_t i = 0; i < points.size(); ++i)
        EXPECT_NEAR (points[i] * 2.0, 0.125 * (double) i, 1e-9) << i;

    const auto plan = sliceOnKeys ({ z }, 0, 90.0);
    EXPECT_EQ (plan.count, 16);
    EXPECT_EQ (plan.status, "16 slices on C1 to D#2");
    ASSERT_EQ (plan.zones.size(), 17u);
    EXPECT_TRUE (plan.zones[0].source) << "the loop stays as the slices' hidden source";
    // Cuts are the borders between slices, so 16 slices have 15; the loop's start is not one.
    EXPECT_EQ (plan.zones[0].cuts.size(), 15u);
    for (int m = 0; m < 16; ++m)
    {
        // Zone 0 is the source, so slice m sits at m + 1, and slice numbers also count from 1. A
        // length of 0.0625 is 0.125 s of 2 s.
        const auto& s = plan.zones[(size_t) m + 1];
        EXPECT_EQ (s.keyLow, 36 + m);
        EXPECT_EQ (s.keyHigh, 36 + m);
        EXPECT_EQ (s.slice, m + 1);
        EXPECT_EQ (s.parent, 5);
        EXPECT_NEAR (s.end - s.start, 0.0625, 1e-6) << m;
    }
}

TEST (Slicing, TheSongTempoIsKeptTo20To999BeforeItDivides)
{
    // Quarter notes (step 0) of a 4 s loop: at 20 bpm one every 3 s, at 999 one every 60 ms.
    struct Case { double song; size_t points; };
    // At 20 bpm the points are 0 and 3 s. At 999 a quarter is about 60.06 ms, and 4 / 0.06006 is
    // 66.6, giving points 0 to 66. Zero is clamped to 20 like the other low values, while NaN,
    // which no clamp can order, acts as 120 bpm: eight steps of 0.5 s.
    const Case cases[] = { { 0.0, 2 }, { -50.0, 2 }, { 5.0, 2 }, { 1e9, 67 }, { std::nan (""), 8 } };
    for (const auto& c : cases)
    {
        const auto z = loop (4.0, ChopBy::beatSteps, ChopStep::quarter);
        EXPECT_EQ (findSlices (z, c.song).size(), c.points) << c.song;
    }
}

TEST (Slicing, FirstKeysNearTheTopPlaceOnlyWhatFits)
{
    auto z = loop (2.0, ChopBy::beatSteps, ChopStep::sixteenth, 120);
    z.bpm = 120.0f;
    // Sixteen slices are found, but keys 120 to 127 hold only eight; the rest are left out of the
    // plan.
    const auto plan = sliceOnKeys ({ z }, 0, 120.0);
    EXPECT_EQ (plan.count, 8);
    EXPECT_EQ (plan.zones.back().keyLow, 127);
    EXPECT_EQ (plan.status, "8 slices on C8 to G8");
}

TEST (Slicing, HitsCloserThanTenMillisecondsCountOnce)
{
    // With a length of 1 s, a position has the same number as a fraction and in seconds.
    auto z = loop (1.0, ChopBy::hits);
    z.chopSensitivity = 1.0f;
    z.sample->onsets = { { 0.2f, 0.9f }, { 0.205f, 0.9f }, { 0.5f, 0.9f }, { 0.995f, 0.9f } };
    const auto points = findSlices (z, 120.0);
    ASSERT_EQ (points.size(), 3u) << "the start, 0.2 and 0.5; 0.205 is 5 ms after 0.2, 0.995 within 10 ms of the end";
    EXPECT_NEAR (points[1], 0.2, 1e-6);
    EXPECT_NEAR (points[2], 0.5, 1e-6);
}

TEST (Slicing, EqualPartsAreAtLeastTwoAndAtMost128)
{
    const std::pair<int, size_t> cases[] = { { 1, 2 }, { 0, 2 }, { 4, 4 }, { 500, 128 } };
    for (const auto& [parts, expected] : cases)
    {
        // Even 128 parts of 10 s last 78 ms each, so the limit on the count decides here and not a
        // shortest slice length.
        auto z = loop (10.0, ChopBy::equalParts);
        z.chopCount = parts;
        EXPECT_EQ (findSlices (z, 120.0).size(), expected) << parts;
    }
}

TEST (Slicing, SlicingASliceReplacesTheSlicesOfItsSource)
{
    auto z = loop (2.0, ChopBy::equalParts);
    z.chopCount = 4;
    // Four slices from key 36 take 36 to 39, which includes the drum's 38.
    auto first = sliceOnKeys ({ z, kitstest::zoneOn (38, 38, 9) }, 0, 120.0);
    ASSERT_EQ (first.count, 4);
    EXPECT_EQ (first.zones.size(), 5u) << "the drum on 38 made way for a slice";
    // Ids as the install would give them.
    for (size_t i = 1; i < first.zones.size(); ++i)
        first.zones[i].id = 100 + (int) i;
    first.zones[0].chopCount = 2;

    // Index 3 is a slice, not the loop. Its parent id leads back to the source, whose chopCount
    // was just set to 2, and the four old slices give way to two.
    const auto again = sliceOnKeys (first.zones, 3, 120.0);
    EXPECT_EQ (again.count, 2);
    ASSERT_EQ (again.zones.size(), 3u) << "the source and its two new slices, none nested";
    EXPECT_EQ (again.zones[1].parent, 5);
    EXPECT_EQ (again.zones[2].parent, 5);
}

TEST (Slicing, MarksTheWrongWayRoundSliceTheStretchBetweenThem)
{
    auto z = loop (2.0, ChopBy::equalParts);
    z.chopCount = 2;
    // Start lies after end, so the marks are taken in order as 0.25 to 0.75. Halving that stretch
    // puts the points at 0.25 and 0.5.
    z.start = 0.75f;
    z.end = 0.25f;
    const auto points = findSlices (z, 120.0);
    ASSERT_EQ (points.size(), 2u);
    EXPECT_NEAR (points[0], 0.25, 1e-6);
    EXPECT_NEAR (points[1], 0.5, 1e-6);
    const auto plan = sliceOnKeys ({ z }, 0, 120.0);
    ASSERT_EQ (plan.count, 2);
    EXPECT_NEAR (plan.zones[2].end, 0.75f, 1e-6) << "the last slice ends at the later mark";
}

TEST (Slicing, ASoundTooShortForASliceStaysOnItsKeys)
{
    // The whole sound lasts 5 ms, less than the 10 ms that must separate two hits.
    auto z = loop (0.005, ChopBy::equalParts);
    const auto plan = sliceOnKeys ({ z }, 0, 120.0);
    EXPECT_EQ (plan.count, 0);
    EXPECT_TRUE (plan.zones.empty()) << "nothing to install: the sound is not hidden as the source of no slices";

    auto silent = kitstest::zoneOn (60, 60, 3);
    EXPECT_EQ (sliceOnKeys ({ silent }, 0, 120.0).count, 0) << "no sample yet";
    // Index 4 is past the end of a list of one, which gives -1 and not a read out of bounds.
    EXPECT_EQ (parentZoneIndex ({ silent }, 4), -1);
}

// The note-on times and note numbers of the one track.
std::vector<std::pair<double, int>> notesOf (const juce::MidiFile& file)
{
    std::vector<std::pair<double, int>> notes;
    // A file without tracks gives an empty list, so callers see a wrong count and not a null
    // track.
    if (file.getNumTracks() < 1)
        return notes;
    // Times are in ticks. JUCE does not count a note-on of velocity 0 as a note-on, so note ends
    // written that way are left out.
    for (const auto* e : *file.getTrack (0))
        if (e->message.isNoteOn())
            notes.emplace_back (e->message.getTimeStamp(), e->message.getNoteNumber());
    return notes;
}

// Gives the first tempo event in microseconds per quarter, the unit MIDI files store, or -1 if
// there is none. Track 0 must exist. Rounding matters because the value passes through seconds as
// a double, and truncation could lose one.
int tempoOf (const juce::MidiFile& file)
{
    for (const auto* e : *file.getTrack (0))
        if (e->message.isTempoMetaEvent())
            return (int) std::lround (e->message.getTempoSecondsPerQuarterNote() * 1e6);
    return -1;
}

TEST (Slicing, TheSlicesMidiFilePlaysEverySliceInTheLoopsRhythm)
{
    struct Case { float bpm; double song; int microseconds; };
    // The zone's bpm counts if above 0, otherwise the song's, and both are kept to 20 to 999: 5
    // becomes 20, or 3 s a quarter, and 4000 becomes 999, or 60060 microseconds.
    const Case cases[] = { { 90.0f, 120.0, 666667 }, { 0.0f, 120.0, 500000 }, { 0.0f, 5.0, 3000000 }, { 4000.0f, 120.0, 60060 } };
    for (const auto& c : cases)
    {
        auto z = loop (2.0, ChopBy::equalParts);
        z.chopCount = 4;
        z.bpm = c.bpm;
        auto plan = sliceOnKeys ({ z }, 0, c.song);
        ASSERT_EQ (plan.count, 4);
        // Index 2 names a slice, yet the file covers all four.
        const auto file = slicesMidiFile (plan.zones, 2, c.song);
        EXPECT_EQ (file.getTimeFormat(), 960);
        EXPECT_EQ (tempoOf (file), c.microseconds) << c.bpm << " " << c.song;

        // Quarter of a 2 s loop is 0.5 s: at tempo T that is 0.5 * T / 60 quarters of 960 ticks.
        const double tempo = c.bpm > 0.0f ? juce::jlimit (20.0, 999.0, (double) c.bpm) : juce::jlimit (20.0, 999.0, c.song);
        const auto notes = notesOf (file);
        ASSERT_EQ (notes.size(), 4u);
        for (int m = 0; m < 4; ++m)
        {
            EXPECT_EQ (notes[(size_t) m].second, 36 + m);
            // The slices stay 0.5 s apart whatever the tempo, so the ticks must scale with it:
            // slice 1 falls on tick 720 at 90 bpm and on 960 at 120.
            EXPECT_NEAR (notes[(size_t) m].first, std::round (m * 0.5 * tempo / 60.0 * 960.0), 0.5) << m;
        }
    }
    EXPECT_EQ (slicesMidiFile ({ kitstest::zoneOn (1, 1, 1) }, 0, 120.0).getNumTracks(), 0) << "no sample, no track";
}

TEST (Slicing, TheWrittenSlicesFileReadsBack)
{
    kitstest::Folder folder;
    auto z = loop (2.0, ChopBy::equalParts);
    z.chopCount = 3;
    // The colon and slash cannot stand in a file name. Dropping them leaves the spaces on both
    // sides of the slash, hence the double space expected below.
    z.label = "Break: 90 / dusty";
    const auto plan = sliceOnKeys ({ z }, 0, 120.0);
    const auto path = writeSlicesMidi (plan.zones, 1, 120.0, folder / "Tembrix MIDI");
    ASSERT_TRUE (path.isNotEmpty());
    EXPECT_EQ (juce::File (path).getFileName(), "Break 90  dusty slices.mid");
    // Braces are needed: with parentheses this would declare a function.
    juce::FileInputStream in { juce::File (path) };
    juce::MidiFile back;
    ASSERT_TRUE (back.readFrom (in));
    EXPECT_EQ (notesOf (back).size(), 3u);
    // A second write replaces the first.
    EXPECT_EQ (writeSlicesMidi (plan.zones, 1, 120.0, folder / "Tembrix MIDI"), path);
    // One file in the folder shows that the second write took the same name and did not add a
    // numbered copy.
    EXPECT_EQ ((folder / "Tembrix MIDI").getNumberOfChildFiles (juce::File::findFiles), 1);
}
} // namespace
} // namespace qv::sampler::kits
