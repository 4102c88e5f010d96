// Played keys through the player: counted notes shared between keys, strummed notes released
// early, the humanize ranges measured over many chords, and the edges of the key bookkeeping.

#include "PlayerRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace playertest;

namespace
{
/** Plays the keys in one block at offset (0 = its first sample), at the given velocity. */
void press (Rig& r, std::initializer_list<int> keys, bool on, int offset = 0, int velocity = 100, int size = 512)
{
    juce::MidiBuffer in;
    for (int k : keys)
        in.addEvent (on ? juce::MidiMessage::noteOn (1, k, (juce::uint8) velocity) : juce::MidiMessage::noteOff (1, k), offset);
    r.block (in, size, false);
}

std::set<int> notesOf (const std::vector<Note>& out, bool on)
{
    std::set<int> notes;
    for (const auto& n : out)
        if (n.on == on)
            notes.insert (n.note);
    return notes;
}
} // namespace

TEST (ProgressionPlayerKeys, TwoKeysSharingANoteSoundItOnceUntilBothAreUp)
{
    auto chordOf = [] (int key) {
        Rig r;
        r.params.set ("chordmode", 1);
        r.params.set ("chordtype", 0); // Major
        press (r, { key }, true);
        return notesOf (r.out, true);
    };
    const auto low = chordOf (60), high = chordOf (64);
    std::set<int> shared;
    std::set_intersection (low.begin(), low.end(), high.begin(), high.end(), std::inserter (shared, shared.end()));
    ASSERT_FALSE (shared.empty()) << "C major and E major share E";

    Rig r;
    r.params.set ("chordmode", 1);
    r.params.set ("chordtype", 0);
    press (r, { 60 }, true);
    press (r, { 64 }, true);
    for (int n : shared)
    {
        EXPECT_EQ (std::count_if (r.out.begin(), r.out.end(), [n] (const Note& x) { return x.on && x.note == n; }), 1) << n;
    }

    r.out.clear();
    press (r, { 60 }, false);
    std::set<int> lowOnly;
    std::set_difference (low.begin(), low.end(), shared.begin(), shared.end(), std::inserter (lowOnly, lowOnly.end()));
    EXPECT_EQ (notesOf (r.out, false), lowOnly); // the shared note goes on sounding
    EXPECT_TRUE (notesOf (r.out, true).empty());

    r.out.clear();
    press (r, { 64 }, false);
    EXPECT_EQ (notesOf (r.out, false), high);
    EXPECT_TRUE (r.player.soundingNotes().empty());
}

TEST (ProgressionPlayerKeys, AStrummedNoteReleasedBeforeItStartsLastsAsLongAsTheKeyWasHeldButAtLeast20Ms)
{
    // Four keys in one instant, strum 1: starts at 0, 1920, 3840, 5760 samples (40 ms apart).
    // Released after release samples, the first note ends then; each later one still starts on
    // time and lasts the time the key was held, or 960 samples (20 ms at 48 kHz) if longer.
    for (const int release : { 240, 1500 })
    {
        Rig r;
        r.params.set ("strum", 1.0f);
        juce::MidiBuffer in;
        for (int k : { 60, 64, 67, 71 })
        {
            in.addEvent (juce::MidiMessage::noteOn (1, k, (juce::uint8) 100), 0);
            in.addEvent (juce::MidiMessage::noteOff (1, k), release);
        }
        r.block (in, 2048, false);
        r.run (48000, 512, false);

        std::map<int, juce::int64> on, off;
        for (const auto& n : r.out)
            (n.on ? on : off)[n.note] = n.sample;
        const int order[] = { 60, 64, 67, 71 };
        for (int i = 0; i < 4; ++i)
        {
            const int note = order[i];
            ASSERT_TRUE (on.count (note) && off.count (note)) << note;
            EXPECT_EQ (on[note], 1920 * i) << note;
            const juce::int64 length = i == 0 ? release : std::max (release, 960);
            EXPECT_EQ (off[note] - on[note], length) << "note " << note << ", released after " << release;
        }
        EXPECT_EQ (r.unbalanced(), 0);
    }
}

TEST (ProgressionPlayerKeys, HumanizeStaysWithinItsVelocityAndTimingRanges)
{
    // humanize 1, strum 0, three keys in one instant at full velocity: the first note loses up to
    // 8 % of its velocity and starts on time, the later ones lose up to 20 % and come 5 to 13 ms
    // (the second) and 10 to 18 ms (the third) late. Over many chords the ranges are filled.
    Rig r;
    r.params.set ("humanize", 1.0f);
    constexpr int chords = 300, spacing = 4096;
    for (int c = 0; c < chords; ++c)
    {
        press (r, { 60, 64, 67 }, true, 0, 127);
        r.run (spacing - 1024, 512, false);
        press (r, { 60, 64, 67 }, false);
    }
    struct Range
    {
        int minVelocity = 200, maxVelocity = -1;
        juce::int64 minDelay = 1 << 30, maxDelay = -1;
    } seen[3];
    int counted = 0;
    for (const auto& n : r.out)
    {
        if (! n.on)
            continue;
        const int index = n.note == 60 ? 0 : n.note == 64 ? 1 : 2;
        const auto delay = n.sample % spacing;
        auto& s = seen[index];
        s.minVelocity = std::min (s.minVelocity, n.velocity);
        s.maxVelocity = std::max (s.maxVelocity, n.velocity);
        s.minDelay = std::min (s.minDelay, delay);
        s.maxDelay = std::max (s.maxDelay, delay);
        ++counted;
    }
    ASSERT_EQ (counted, chords * 3);

    // Velocity 127 x (1 - 0.08 r) lies in (116.84, 127]; x (1 - 0.2 r) in (101.6, 127].
    EXPECT_GE (seen[0].minVelocity, 117);
    EXPECT_LE (seen[0].minVelocity, 119);
    EXPECT_EQ (seen[0].maxVelocity, 127);
    EXPECT_EQ (seen[0].minDelay, 0);
    EXPECT_EQ (seen[0].maxDelay, 0);
    const struct
    {
        int index;
        juce::int64 earliest, latest; // samples at 48 kHz
    } timing[] = { { 1, 240, 624 }, { 2, 480, 864 } };
    for (const auto& t : timing)
    {
        const auto& s = seen[t.index];
        EXPECT_GE (s.minVelocity, 102) << t.index;
        EXPECT_LE (s.minVelocity, 106) << t.index;
        EXPECT_GE (s.maxVelocity, 125) << t.index;
        EXPECT_GE (s.minDelay, t.earliest) << t.index;
        EXPECT_LT (s.maxDelay, t.latest) << t.index;
        // The jitter spreads over its whole 8 ms.
        EXPECT_LE (s.minDelay, t.earliest + 40) << t.index;
        EXPECT_GE (s.maxDelay, t.latest - 40) << t.index;
    }
    EXPECT_EQ (r.unbalanced(), 0);
}

TEST (ProgressionPlayerKeys, HumanizeNeverGoesBelowItsFloorOrPast45Ms)
{
    // Ten keys at once: the tenth's jitter (9 x 5 ms and more) is held at 45 ms; a key at
    // velocity 1 comes out at the floor of 0.05 (6 of 127).
    Rig r;
    r.params.set ("humanize", 1.0f);
    juce::MidiBuffer in;
    for (int k = 0; k < 10; ++k)
        in.addEvent (juce::MidiMessage::noteOn (1, 50 + k, (juce::uint8) 1), 0);
    r.block (in, 512, false);
    r.run (48000, 512, false);
    juce::int64 latest = 0;
    for (const auto& n : r.out)
        if (n.on)
        {
            EXPECT_EQ (n.velocity, 6) << n.note;
            latest = std::max (latest, n.sample);
        }
    EXPECT_EQ (std::count_if (r.out.begin(), r.out.end(), [] (const Note& n) { return n.on; }), 10);
    EXPECT_GE (latest, 2159);
    EXPECT_LE (latest, 2160);
}

TEST (ProgressionPlayerKeys, KeyBookkeepingEdges)
{
    // Pressing a key again while its chord sounds ends the old chord first.
    {
        Rig r;
        r.params.set ("chordmode", 1);
        press (r, { 60 }, true);
        const auto first = notesOf (r.out, true);
        r.out.clear();
        press (r, { 60 }, true);
        EXPECT_EQ (notesOf (r.out, false), first);
        EXPECT_EQ (notesOf (r.out, true), first);
        ASSERT_FALSE (r.out.empty());
        EXPECT_FALSE (r.out.front().on) << "the old chord ends before the new one starts";
        EXPECT_EQ (r.unbalanced(), (int) first.size());
    }
    // A key above 127 is ignored on press and on release.
    {
        Rig r;
        const juce::MidiBuffer none;
        r.player.process (none, 512, nullptr);
        r.player.noteOn (128, 0.8f);
        r.player.noteOff (128);
        EXPECT_EQ (r.player.generated.getNumEvents(), 0);
        EXPECT_TRUE (r.player.soundingNotes().empty());
    }
    // releaseAllNotes (false) sends nothing, forgets the held keys and the strum queue.
    {
        Rig r;
        r.params.set ("chordmode", 1);
        r.params.set ("strum", 1.0f);
        press (r, { 60 }, true);
        ASSERT_FALSE (r.player.soundingNotes().empty());
        r.player.releaseAllNotes (false);
        EXPECT_TRUE (r.player.soundingNotes().empty());
        const auto before = r.out.size();
        r.run (48000, 512, false);
        press (r, { 60 }, false);
        EXPECT_EQ (r.out.size(), before) << "no queued note starts and the key's release sends nothing";
    }
    // A controller 123 on any channel ends every generated note and is passed on after them.
    {
        Rig r;
        r.params.set ("chordmode", 1);
        press (r, { 60, 72 }, true);
        juce::MidiBuffer in;
        in.addEvent (juce::MidiMessage::allNotesOff (9), 100);
        r.player.process (in, 512, nullptr);
        int offs = 0;
        bool controllerLast = false;
        for (const auto m : r.player.generated)
        {
            const auto msg = m.getMessage();
            offs += msg.isNoteOff() ? 1 : 0;
            controllerLast = msg.isAllNotesOff() && msg.getChannel() == 9 && m.samplePosition == 100;
        }
        EXPECT_GE (offs, 6);
        EXPECT_TRUE (controllerLast);
        EXPECT_TRUE (r.player.soundingNotes().empty());
    }
}
