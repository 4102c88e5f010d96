// The notes the player sounds for played keys, drained on the message thread into its two
// catchers: the key listener always, the catch list only while catching.

#include "PlayerRig.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
/** One block of 480 samples (10 ms at 48 kHz) with the keys at offset. */
void keys (Rig& r, std::initializer_list<int> notes, bool on, int offset = 0)
{
    juce::MidiBuffer in;
    for (int k : notes)
        in.addEvent (on ? juce::MidiMessage::noteOn (1, k, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k), offset);
    r.block (in, 480, false);
}

const std::vector<std::vector<int>> cMajor { { 60, 64, 67 } };
} // namespace

TEST (CatcherFeed, WhatTheCatchersHearFollowsCatchingAndTheIgnoreList)
{
    const struct
    {
        bool catching;
        std::vector<int> ignore;
        std::vector<std::vector<int>> caught, listened;
    } cases[] = {
        { true, {}, cMajor, cMajor },
        { false, {}, {}, cMajor },
        { true, { 64 }, { { 60, 67 } }, { { 60, 67 } } },
        { true, { 60, 64, 67 }, {}, {} },
    };
    for (const auto& c : cases)
    {
        Rig r;
        r.player.catching = c.catching;
        r.player.ignoreNotes = c.ignore;
        keys (r, { 60, 64, 67 }, true);
        // The gesture closes 70 ms after it opened, on the clock alone: no further key comes.
        r.run (480 * 10, 480, false);
        const bool changed = r.player.pollCatchers();
        EXPECT_EQ (changed, ! c.caught.empty());
        EXPECT_EQ (r.player.catchList.caught, c.caught);
        EXPECT_EQ (r.player.keyListener.caught, c.listened);
        EXPECT_EQ (r.player.catchChanges, c.caught.empty() ? 0 : 1);
        EXPECT_EQ (r.player.listenerChanges, c.listened.empty() ? 0 : 1);
        // Nothing new: a second poll changes nothing.
        EXPECT_FALSE (r.player.pollCatchers());
        EXPECT_EQ (r.player.catchChanges, c.caught.empty() ? 0 : 1);

        // Switched on later, the catch list starts from what is played then: nothing it missed
        // lingers in it to be caught with the next chord.
        r.player.catching = true;
        r.player.ignoreNotes.clear();
        keys (r, { 60, 64, 67 }, false);
        r.run (480 * 10, 480, false);
        keys (r, { 62, 65, 69 }, true);
        r.run (480 * 10, 480, false);
        EXPECT_TRUE (r.player.pollCatchers());
        auto expected = c.caught;
        expected.push_back ({ 62, 65, 69 });
        EXPECT_EQ (r.player.catchList.caught, expected);
    }
}

TEST (CatcherFeed, NotesCarryTheirTimeInProcessedAudio)
{
    Rig r;
    r.run (48000, 480, false); // one second
    keys (r, { 62 }, true, 240);    // 5 ms into the block
    r.run (480 * 4, 480, false);
    keys (r, { 62 }, false, 48);
    r.player.pollCatchers();
    ASSERT_EQ (r.player.keyListener.history.size(), 1u);
    EXPECT_NEAR (r.player.keyListener.history[0].onMs, 1005.0, 1e-6);
    EXPECT_NEAR (r.player.keyListener.history[0].offMs, 1000.0 + 10 + 40 + 1, 1e-6);
}

TEST (CatcherFeed, AKeyInAChordModeIsHeardAsItsChord)
{
    // One key in "One Chord" mode sounds a chord; the catch list catches the notes that sounded.
    Rig r;
    r.params.set ("chordmode", 1);
    r.params.set ("chordtype", 0); // Major
    r.player.catching = true;
    keys (r, { 62 }, true);
    r.run (480 * 10, 480, false);
    ASSERT_TRUE (r.player.pollCatchers());
    ASSERT_EQ (r.player.catchList.caught.size(), 1u);
    std::set<int> pcs;
    for (int n : r.player.catchList.caught[0])
        pcs.insert (n % 12);
    EXPECT_EQ (pcs, (std::set<int> { 2, 6, 9 }));
    // Holding the chord and adding a key soon after grows the caught chord in place.
    keys (r, { 69 }, true);
    r.run (480 * 10, 480, false);
    r.player.pollCatchers();
    EXPECT_EQ (r.player.catchList.caught.size(), 1u);
    EXPECT_EQ (r.player.catchChanges, 2);
}

TEST (CatcherFeed, ReleasingEverythingTellsTheCatchersTheKeysAreUp)
{
    Rig r;
    r.player.catching = true;
    keys (r, { 60, 64 }, true);
    r.run (480 * 10, 480, false);
    r.player.releaseAllNotes (true);
    r.run (480, 480, false);
    r.player.pollCatchers();
    EXPECT_TRUE (r.player.keyListener.held.empty());
    EXPECT_TRUE (r.player.catchList.held.empty());
    for (const auto& e : r.player.keyListener.history)
        EXPECT_GE (e.offMs, e.onMs) << e.note;
}
