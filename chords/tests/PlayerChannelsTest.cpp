// Channels of the generated notes: a player that keeps channels sends a key's chord on the key's
// channel, counts MPE member channels apart, and every note-off (a key's, a reset's, a bypass's,
// a stop's) goes out on the channel its note-on used.

#include "PlayerRig.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
juce::MidiBuffer keyOn (int channel, int key)
{
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOn (channel, key, (juce::uint8) 100), 0);
    return in;
}

juce::MidiBuffer keyOff (int channel, int key)
{
    juce::MidiBuffer in;
    in.addEvent (juce::MidiMessage::noteOff (channel, key), 0);
    return in;
}

std::set<std::pair<int, int>> onsByChannel (const std::vector<Note>& out)
{
    std::set<std::pair<int, int>> s;
    for (const auto& n : out)
        if (n.on)
            s.insert ({ n.channel, n.note });
    return s;
}
} // namespace

TEST (ProgressionPlayerChannels, WithoutKeptChannelsEveryNoteGoesOutOnChannelOne)
{
    Rig rig;
    rig.params.set ("chordmode", 1);
    rig.params.set ("chordtype", 0);
    rig.block (keyOn (5, 60), 512);
    rig.block (keyOff (5, 60), 512);
    ASSERT_EQ (rig.out.size(), 6u);
    for (const auto& n : rig.out)
        EXPECT_EQ (n.channel, 1);
    EXPECT_EQ (rig.unbalanced(), 0);
}

TEST (ProgressionPlayerChannels, KeptChannelsEndEveryNoteOnItsOwnChannelWhateverEndsIt)
{
    // Each way a note can end: its key, a reset (prepare, program change), a bypass, a stop.
    enum class End { key, reset, bypass, silence };
    for (const auto end : { End::key, End::reset, End::bypass, End::silence })
    {
        Rig rig;
        rig.player.keepChannels = true;
        rig.params.set ("chordmode", 1);
        rig.params.set ("chordtype", 0);
        rig.block (keyOn (3, 60), 512);
        rig.block (keyOn (9, 72), 512);
        EXPECT_EQ (onsByChannel (rig.out), (std::set<std::pair<int, int>> { { 3, 60 }, { 3, 64 }, { 3, 67 }, { 9, 72 }, { 9, 76 }, { 9, 79 } }));

        const juce::MidiBuffer none;
        switch (end)
        {
            case End::key:
                rig.block (keyOff (3, 60), 512);
                rig.block (keyOff (9, 72), 512);
                break;
            case End::reset:
                rig.player.reset();
                rig.block (none, 512);
                break;
            case End::bypass:
                rig.player.bypass();
                for (const auto m : rig.player.generated)
                {
                    const auto msg = m.getMessage();
                    rig.out.push_back ({ rig.done + m.samplePosition, msg.getNoteNumber(), 0, msg.getChannel(), msg.isNoteOn() });
                }
                break;
            case End::silence:
                rig.player.silence (100);
                for (const auto m : rig.player.generated)
                {
                    const auto msg = m.getMessage();
                    EXPECT_EQ (m.samplePosition, 100);
                    rig.out.push_back ({ rig.done + m.samplePosition, msg.getNoteNumber(), 0, msg.getChannel(), msg.isNoteOn() });
                }
                break;
        }
        EXPECT_EQ (rig.out.size(), 12u) << (int) end;
        EXPECT_EQ (rig.unbalanced(), 0) << (int) end;
        // Nothing more follows: no doubled note-off on another channel.
        rig.run (2048);
        EXPECT_EQ (rig.out.size(), 12u) << (int) end;
    }
}

TEST (ProgressionPlayerChannels, UnderMpeEachMemberChannelCountsItsOwnNotes)
{
    Rig rig;
    rig.player.keepChannels = true;
    rig.player.mpe = true;
    rig.player.mpeMasterChannel = 1;
    // Chords off: one key, one note. The same note on two member channels sounds twice.
    rig.block (keyOn (2, 60), 512);
    rig.block (keyOn (3, 60), 512);
    EXPECT_EQ (onsByChannel (rig.out), (std::set<std::pair<int, int>> { { 2, 60 }, { 3, 60 } }));
    // Releasing channel 2's key ends only channel 2's note.
    rig.block (keyOff (2, 60), 512);
    ASSERT_EQ (rig.out.size(), 3u);
    EXPECT_FALSE (rig.out.back().on);
    EXPECT_EQ (rig.out.back().channel, 2);
    EXPECT_EQ (rig.player.soundingNotes(), std::vector<int> { 60 });
    // The master channel counts with the plain notes, apart from the members.
    rig.block (keyOn (1, 60), 512);
    EXPECT_EQ (rig.out.back().channel, 1);
    EXPECT_TRUE (rig.out.back().on);
    rig.block (keyOff (3, 60), 512);
    rig.block (keyOff (1, 60), 512);
    EXPECT_EQ (rig.unbalanced(), 0);
    EXPECT_TRUE (rig.player.soundingNotes().empty());
}

TEST (ProgressionPlayerChannels, AStopWhileTheHostPlaysHoldsSyncedPlaybackUntilTheTransportStops)
{
    Rig rig;
    rig.player.keepChannels = true;
    rig.player.setProgression (fourBars());
    rig.params.set ("chordmode", 4);
    rig.head.set (at (0.0), 48000.0);
    rig.run (4096);
    ASSERT_FALSE (rig.out.empty());
    rig.player.silence (0);
    for (const auto m : rig.player.generated)
    {
        const auto msg = m.getMessage();
        rig.out.push_back ({ rig.done, msg.getNoteNumber(), 0, msg.getChannel(), msg.isNoteOn() });
    }
    EXPECT_EQ (rig.unbalanced(), 0);
    const auto before = rig.out.size();
    rig.run (48000 * 4);
    EXPECT_EQ (rig.out.size(), before) << "synced playback came back while the host still played";

    auto stopped = at (rig.head.ppq());
    stopped.playing = false;
    rig.head.set (stopped, 48000.0);
    rig.run (4096);
    rig.head.set (at (0.0), 48000.0);
    rig.run (4096);
    EXPECT_GT (rig.out.size(), before) << "a new start of the transport plays again";
}
