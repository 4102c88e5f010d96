/*
 * Exports step patterns as MIDI and checks the resulting bytes, events and files. Most tests set
 * up a StepPlayer, pass it to buildStepsMidi and send the result through writeAndRead, which
 * writes it to memory and parses it again. One test compares the file with what the player sounds
 * live, and the last one writes and copies real files below the test home folder. Expected ticks
 * rest on 960 per quarter: a sixteenth is 240 and a pattern of 16 steps is 3840.
 */
#include "steps/Feels.h"
#include "steps/MidiExport.h"
#include "steps/tests/StepsTestSupport.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv::steps;

namespace
{
// What a reader gets from one exported file: header values, the events of the first track and the
// raw bytes.
struct Read
{
    int type = -1, ticksPerQuarter = 0, tracks = 0;
    std::vector<juce::MidiMessage> events;
    juce::MemoryBlock bytes;

    // A negative key selects all keys. By JUCE's defaults a note-on with velocity 0 counts as a
    // note-off here.
    std::vector<std::pair<int, int>> notes (bool on, int key = -1) const // tick, velocity
    {
        std::vector<std::pair<int, int>> out;
        for (auto& m : events)
            if ((on ? m.isNoteOn() : m.isNoteOff()) && (key < 0 || m.getNoteNumber() == key))
                out.push_back ({ (int) m.getTimeStamp(), m.getVelocity() });
        return out;
    }
    // Gives -1 when the track has no end event, which no expected tick can equal.
    int endTick() const
    {
        for (auto& m : events)
            if (m.isEndOfTrackMetaEvent())
                return (int) m.getTimeStamp();
        return -1;
    }
};

/** Writes the file through JUCE's writer and reads it back as a host would. */
Read writeAndRead (const juce::MidiFile& file)
{
    Read r;
    juce::MemoryOutputStream out;
    EXPECT_TRUE (file.writeTo (out));
    r.bytes = out.getMemoryBlock();
    const auto* b = static_cast<const std::uint8_t*> (r.bytes.getData());
    // The file type and track count are big-endian 16-bit numbers at bytes 8 and 10 of the 14-byte
    // header. They are taken from the bytes directly, so bytes 0 and 1 give type 1.
    if (r.bytes.getSize() >= 14)
    {
        r.type = (b[8] << 8) | b[9];
        r.tracks = (b[10] << 8) | b[11];
    }
    // With false the stream reads r.bytes in place instead of copying it, so the block must not
    // change until parsing is done.
    juce::MemoryInputStream in (r.bytes, false);
    juce::MidiFile back;
    int type = -1;
    EXPECT_TRUE (back.readFrom (in, true, &type));
    r.ticksPerQuarter = back.getTimeFormat();
    // Timestamps stay in ticks because they are not converted to seconds. The messages are copied,
    // as the track's events die with the local MidiFile.
    if (back.getNumTracks() > 0)
        for (auto* e : *back.getTrack (0))
            r.events.push_back (e->message);
    return r;
}

std::unique_ptr<StepPlayer> oneStep (Step step = { 100 }, int at = 0)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { at }, step);
    return p;
}
} // namespace

TEST (StepsMidi, OneStepIsAQuarterOfItsTicksWithTempoAndEnd)
{
    auto p = oneStep();
    const auto r = writeAndRead (buildStepsMidi (*p, "pattern", -1, 120.0));
    EXPECT_EQ (r.type, 1);
    EXPECT_EQ (r.tracks, 1);
    EXPECT_EQ (r.ticksPerQuarter, 960);
    ASSERT_EQ (r.notes (true).size(), 1u);
    EXPECT_EQ (r.notes (true)[0], std::make_pair (0, 100));
    ASSERT_EQ (r.notes (false).size(), 1u);
    // A plain note lasts 0.9 of its sixteenth: 0.9 x 240 = 216 ticks.
    EXPECT_EQ (r.notes (false)[0].first, 216);
    // The track ends with the full pattern length, not with its last note at tick 216.
    EXPECT_EQ (r.endTick(), 16 * 240);
    bool tempo = false, signature = false;
    for (auto& m : r.events)
    {
        // 120 bpm is 0.5 seconds per quarter. MIDI stores this as 500000 whole microseconds, so
        // the tight tolerance holds.
        if (m.isTempoMetaEvent())
            tempo = m.getTimeStamp() == 0 && std::abs (m.getTempoSecondsPerQuarterNote() - 0.5) < 1e-9;
        if (m.isTimeSignatureMetaEvent())
        {
            int n = 0, d = 0;
            m.getTimeSignatureInfo (n, d);
            signature = m.getTimeStamp() == 0 && n == 4 && d == 4;
        }
        // JUCE reports channel 0 for meta events, so this requires the notes to be on channel 1.
        EXPECT_EQ (m.getChannel() == 0 || m.getChannel() == 1, true);
    }
    EXPECT_TRUE (tempo);
    EXPECT_TRUE (signature);

    // An empty pattern: tempo, time signature and end of track only.
    auto empty = test::makePlayer();
    const auto e = writeAndRead (buildStepsMidi (*empty, "pattern", -1, 90.0));
    EXPECT_EQ (e.events.size(), 3u);
    EXPECT_EQ (e.endTick(), 3840);
}

TEST (StepsMidi, RollsFlamsAndSwingLandOnTheirTicks)
{
    struct Case
    {
        const char* what;
        Step step;
        int at;
        float swing;
        std::vector<int> ons, offs;
    };
    // Two rolls split 240 ticks into 120 each, and each sounds for 108. Swing 0.6 puts the odd
    // sixteenth at 0.6 x 480 = 288. An own swing of 75 also delays an even step: step 2 moves from
    // 480 to 600, which leaves a slot of 120 ticks and a note of 108.
    const Case cases[] {
        { "two rolls", { 100, false, 2, 100, 0 }, 0, 0.5f, { 0, 120 }, { 108, 228 } },
        { "swing 0.6 at sixteenth 1", { 100 }, 1, 0.6f, { 288 }, { 288 + 173 } }, // lasts 0.9 x 0.2 beat = 172.8 ticks
        { "own swing 75 on step 2", { 100, false, 1, 100, 75 }, 2, 0.5f, { 600 }, { 600 + 108 } },
        // The grace hit wraps to the end of the span: 30 and 6 ticks before it.
        { "flam on step 0", { 100, true, 1, 100, 0 }, 0, 0.5f, { 0, 3840 - 30 }, { 216, 3840 - 6 } },
    };
    for (const auto& c : cases)
    {
        auto p = oneStep (c.step, c.at);
        p->swing = c.swing;
        const auto r = writeAndRead (buildStepsMidi (*p, "pattern", -1, 120.0));
        std::vector<int> ons, offs;
        for (auto [t, v] : r.notes (true))
            ons.push_back (t);
        for (auto [t, v] : r.notes (false))
            offs.push_back (t);
        EXPECT_EQ (ons, c.ons) << c.what;
        EXPECT_EQ (offs, c.offs) << c.what;
    }
    auto flam = oneStep ({ 100, true, 1, 100, 0 });
    const auto r = writeAndRead (buildStepsMidi (*flam, "pattern", -1, 120.0));
    // The grace hit has 0.6 of the step's velocity. It is the second note-on, since it wrapped to
    // the end of the span.
    EXPECT_EQ (r.notes (true)[1].second, 60);
}

TEST (StepsMidi, NothingEndsAfterTheEndOfTrack)
{
    // A feel that pushes the next bar's downbeat late, and a step of the last sixteenth with its own
    // swing and rolls: its notes reach past the span and a roll starts beyond it.
    auto p = oneStep ({ 100, true, 4, 100, 75 }, 15);
    Feel f;
    f.name = "late one";
    // Shifts are in sixteenths, so 0.75 is 180 ticks. On row 1, step 15 moves from 3600 to 3780,
    // just 60 ticks before the end.
    f.shift[0] = 0.75f;
    f.shift[15] = 0.75f;
    p->setFeel (f);
    test::hitsOnRow (*p, 1, 40, { 0, 15 }, { 90, false, 3, 100, 0 });
    const auto r = writeAndRead (buildStepsMidi (*p, "pattern", -1, 120.0));
    const auto end = r.endTick();
    ASSERT_EQ (end, 3840);
    ASSERT_FALSE (r.events.empty());
    EXPECT_TRUE (r.events.back().isEndOfTrackMetaEvent());
    for (auto& m : r.events)
        EXPECT_LE (m.getTimeStamp(), end) << m.getDescription();
    // Every note-on is matched by its own note-off on the same key, after it.
    for (int key : { 36, 40 })
    {
        const auto ons = r.notes (true, key), offs = r.notes (false, key);
        ASSERT_EQ (ons.size(), offs.size()) << key;
        // Counts the open notes of one key in file order. When a note ends on the tick where the
        // next one starts, the off has to come first, or the count reaches 2.
        int sounding = 0;
        std::vector<std::pair<int, int>> all; // tick, +1 on / -1 off, offs first on a tick
        for (auto& m : r.events)
            if (m.isNoteOnOrOff() && m.getNoteNumber() == key)
            {
                sounding += m.isNoteOn() ? 1 : -1;
                EXPECT_GE (sounding, 0);
                EXPECT_LE (sounding, 1) << "overlapping notes on key " << key;
            }
        EXPECT_EQ (sounding, 0);
    }
    const auto bytes = static_cast<const std::uint8_t*> (r.bytes.getData());
    const auto n = r.bytes.getSize();
    // With a single track, the end-of-track event must also be the last three bytes of the file.
    EXPECT_EQ (bytes[n - 3], 0xff);
    EXPECT_EQ (bytes[n - 2], 0x2f);
    EXPECT_EQ (bytes[n - 1], 0x00);
}

TEST (StepsMidi, ChainRowsMuteAndSolo)
{
    auto p = test::makePlayer();
    test::hitsOnRow (*p, 0, 36, { 0 });
    test::hitsOnRow (*p, 1, 38, { 4 });
    p->setStep (1, 0, 31, { 80 });
    p->setChainText ("ABA");
    p->lengths[1] = 32;
    const auto chain = writeAndRead (buildStepsMidi (*p, "chain", -1, 120.0));
    // The chain is 16 + 32 + 16 = 64 sixteenths long.
    EXPECT_EQ (chain.endTick(), 64 * 240);
    std::vector<int> kickOns;
    for (auto [t, v] : chain.notes (true, 36))
        kickOns.push_back (t);
    // Step 31 of B follows the 16 steps of the first A, and the second A starts after 16 + 32 =
    // 48.
    EXPECT_EQ (kickOns, (std::vector<int> { 0, (16 + 31) * 240, 48 * 240 }));
    EXPECT_TRUE (stepsMidiFileName (*p, "chain", "My Kit").endsWith (" chain ABA.mid"));
    EXPECT_EQ (stepsMidiFileName (*p, "pattern", "My Kit"), "My Kit pattern A.mid");

    // "chain" without a chain is the shown pattern.
    p->setChainText ("");
    p->showing = 1;
    // The leading space and the slash are removed from the kit name, so the slash can't act as a
    // folder separator.
    EXPECT_EQ (stepsMidiFileName (*p, "chain", " Kit/Name"), "KitName pattern B.mid");
    EXPECT_EQ (writeAndRead (buildStepsMidi (*p, "chain", -1, 120.0)).endTick(), 32 * 240);
    p->showing = 0;

    p->mute[1] = true;
    EXPECT_TRUE (writeAndRead (buildStepsMidi (*p, "pattern", -1, 120.0)).notes (true, 38).empty());
    // Exporting a single row ignores its mute and leaves the other rows out.
    const auto row = writeAndRead (buildStepsMidi (*p, "row", 1, 120.0));
    EXPECT_EQ (row.notes (true, 38).size(), 1u);
    EXPECT_TRUE (row.notes (true, 36).empty());
    // Unmuted first, so that solo alone explains why row 1 is silent.
    p->mute[1] = false;
    p->solo[0] = true;
    const auto solo = writeAndRead (buildStepsMidi (*p, "pattern", -1, 120.0));
    EXPECT_TRUE (solo.notes (true, 38).empty());
    EXPECT_EQ (solo.notes (true, 36).size(), 1u);

    // The tempo as the owner last saw it.
    bool tempo = false;
    // 60 / 90 seconds is no whole number of microseconds and gets rounded in the file, hence the
    // wider tolerance than at 120 bpm.
    for (auto& m : writeAndRead (buildStepsMidi (*p, "pattern", -1, 90.0)).events)
        tempo |= m.isTempoMetaEvent() && std::abs (m.getTempoSecondsPerQuarterNote() - 60.0 / 90.0) < 1e-6;
    EXPECT_TRUE (tempo);
}

TEST (StepsMidi, TheFileHoldsWhatTheFirstPassOfPlaybackSounds)
{
    auto p = test::makePlayer();
    // The fixed seed gives the same pattern on every run.
    std::mt19937 rng (11);
    for (int r = 0; r < 6; ++r)
    {
        p->rowSound[(size_t) r] = r + 1;
        p->setRowKey (r, 36 + r);
        // Each step has about a one in three chance of being set, with velocity 30 to 119, 1 to 4
        // rolls and chance 50 or 100. The braces make the rng calls run from left to right, which
        // keeps the sequence the same across compilers.
        for (int s = 0; s < 16; ++s)
            if (rng() % 3 == 0)
                p->setStep (0, r, s, { 30 + (int) (rng() % 90), false, 1 + (int) (rng() % 4), rng() % 2 ? 50 : 100, 0 });
    }
    // Row 4 has its own swing and so ignores the feel set next; the other rows follow it.
    p->rowSwing[4] = 0.66f;
    p->setFeel (feelTable()[10]);

    test::PlayHead head { *p };
    // One block of four beats from beat 0 covers the 16 steps exactly once.
    head.block (true, 0.0, (int) (4 * head.samplesPerBeat));
    std::vector<std::pair<int, int>> played; // tick, key
    for (auto& e : head.ons())
        played.push_back ({ (int) std::lround ((double) e.sample / head.samplesPerBeat * 960.0), e.key });

    const auto r = writeAndRead (buildStepsMidi (*p, "pattern", -1, 120.0));
    std::vector<std::pair<int, int>> written;
    for (auto& m : r.events)
        if (m.isNoteOn())
            written.push_back ({ (int) m.getTimeStamp(), m.getNoteNumber() });
    // Notes on the same tick may come in a different order from the two sources, so both lists are
    // sorted before they are compared.
    std::sort (played.begin(), played.end());
    std::sort (written.begin(), written.end());
    ASSERT_EQ (played.size(), written.size());
    // Keeps the comparison from passing on two empty or nearly empty lists.
    EXPECT_GT (played.size(), 10u);
    for (size_t i = 0; i < played.size(); ++i)
    {
        // Played starts are rounded to a sample and then to a tick, so they may differ by one tick
        // from the written ones.
        EXPECT_NEAR (played[i].first, written[i].first, 1) << i;
        EXPECT_EQ (played[i].second, written[i].second) << i;
    }
}

TEST (StepsMidi, WrittenFilesReplaceEarlierOnesAndExportsNeverOverwrite)
{
    auto p = oneStep();
    const auto temp = qv::qtest::testHome().getChildFile ("tmp/Steps MIDI");
    const auto path = writeStepsMidi (*p, "pattern", -1, 120.0, "Kit", temp);
    ASSERT_EQ (path, temp.getChildFile ("Kit pattern A.mid").getFullPathName());
    p->setStep (0, 0, 4, { 100 });
    ASSERT_EQ (writeStepsMidi (*p, "pattern", -1, 120.0, "Kit", temp), path);
    juce::MidiFile back;
    juce::FileInputStream in { juce::File (path) };
    ASSERT_TRUE (back.readFrom (in));
    int ons = 0;
    for (auto* e : *back.getTrack (0))
        ons += e->message.isNoteOn();
    // Steps 0 and 4 make two notes; a file left over from the first write would hold one.
    EXPECT_EQ (ons, 2) << "the second write replaced the first";

    const auto desktop = qv::qtest::testHome().getChildFile ("Desktop");
    // The last argument picks the status text: true gives the hint about the DAW, false says where
    // the copy is.
    const auto first = exportStepsMidi (path, desktop, true);
    EXPECT_EQ (first.path, desktop.getChildFile ("Kit pattern A.mid").getFullPathName());
    EXPECT_EQ (first.status, "dropped in your DAW? turn WITH DAW off so it doesn't play twice");
    const auto second = exportStepsMidi (path, desktop, false); // JUCE's numbered sibling
    EXPECT_EQ (second.path, desktop.getChildFile ("Kit pattern A(2).mid").getFullPathName());
    EXPECT_EQ (second.status, "on your desktop: Kit pattern A(2).mid. Drag it onto a track");

    const auto longPath = writeStepsMidi (*p, "pattern", -1, 120.0, "A very long kit name indeed", temp);
    const auto third = exportStepsMidi (longPath, desktop, false);
    // The status keeps only the first 30 characters of the long file name, followed by "..mid".
    EXPECT_EQ (third.status, "on your desktop: A very long kit name indeed pa..mid. Drag it onto a track");

    // Neither an empty path nor a folder is a file that can be exported.
    EXPECT_EQ (exportStepsMidi ({}, desktop, false).path, "");
    EXPECT_EQ (exportStepsMidi (temp.getFullPathName(), desktop, false).status, "");

    // A desktop that cannot be made: the copy fails and says so.
    const auto blocker = qv::qtest::testHome().getChildFile ("blocked");
    // A plain file takes the place of the parent folder, so nothing can be created below it,
    // whatever the user's permissions are.
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    const auto failed = exportStepsMidi (path, blocker.getChildFile ("Desktop"), false);
    EXPECT_EQ (failed.path, "");
    EXPECT_EQ (failed.status, "couldn't save the midi file");
    // A folder it cannot write into gives no path either.
    EXPECT_EQ (writeStepsMidi (*p, "pattern", -1, 120.0, "Kit", blocker.getChildFile ("sub")), "");
}
