// The progression against a host transport: loops that wrap inside a longer progression, a single
// pass, and the pause a played key makes. Steps are told apart by the pitch classes they sound;
// four one-bar steps at 120 bpm and 48 kHz give a step every 96000 samples.

#include "PlayerRig.h"

#include <gtest/gtest.h>

using namespace playertest;

namespace
{
constexpr juce::int64 barSamples = 96000; // 4 beats at 120 bpm
constexpr int blockSize = 480;           // divides a bar, so no block straddles a loop end

/** The step each bar of the output played, -1 for a bar with no note-on, -2 for an unknown set. */
std::vector<int> stepsPerBar (const Rig& r, int bars)
{
    std::vector<int> steps;
    for (int b = 0; b < bars; ++b)
    {
        const auto pcs = r.pitchClassesOnBetween (b * barSamples, (b + 1) * barSamples);
        int found = pcs.empty() ? -1 : -2;
        for (int s = 0; s < 4; ++s)
            if (pcs == stepPcs[s])
                found = s;
        steps.push_back (found);
    }
    return steps;
}
} // namespace

TEST (ProgressionPlayerTransport, AHostLoopInsideTheProgressionCarriesOnWhereItWas)
{
    // A 16-beat progression under loops of several lengths: a loop shorter than the progression
    // moves the phase on by its length at every wrap, so the progression continues instead of
    // replaying its start; a loop as long as the progression or longer starts it again.
    const struct
    {
        double loopBeats;
        std::vector<int> expected;
    } cases[] = {
        { 4.0, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { 8.0, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { 12.0, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { 16.0, { 0, 1, 2, 3, 0, 1, 2, 3 } },
        { 20.0, { 0, 1, 2, 3, 0, 0, 1, 2 } },
    };
    for (const auto& c : cases)
    {
        Rig r;
        r.params.set ("chordmode", 4);
        r.player.setProgression (fourBars());
        auto t = at (0.0);
        t.looping = true;
        t.loopStartPpq = 0.0;
        t.loopEndPpq = c.loopBeats;
        r.head.set (t, 48000.0);
        r.run ((int) (8 * barSamples), blockSize);
        EXPECT_EQ (stepsPerBar (r, 8), c.expected) << "loop of " << c.loopBeats << " beats";
        EXPECT_EQ (r.unbalanced() - (int) r.player.soundingNotes().size(), 0) << "loop of " << c.loopBeats;
    }
}

TEST (ProgressionPlayerTransport, ALoopStartingMidSongCountsTheProgressionFromTheLoopStart)
{
    Rig r;
    r.params.set ("chordmode", 4);
    r.player.setProgression (fourBars());
    auto t = at (24.0); // bar 7: from beat 0 this would be the third step
    t.looping = true;
    t.loopStartPpq = 24.0;
    t.loopEndPpq = 32.0;
    r.head.set (t, 48000.0);
    r.run ((int) (4 * barSamples), blockSize);
    EXPECT_EQ (stepsPerBar (r, 4), (std::vector<int> { 0, 1, 2, 3 }));
}

TEST (ProgressionPlayerTransport, OncePlaysOnePassFromTheBarWherePlaybackBegan)
{
    for (const bool once : { true, false })
    {
        Rig r;
        r.params.set ("chordmode", 4);
        r.params.set ("progonce", once ? 1.0f : 0.0f);
        r.player.setProgression (fourBars());
        r.head.set (at (8.0), 48000.0);
        r.run ((int) (6 * barSamples), blockSize);
        if (once)
        {
            EXPECT_EQ (stepsPerBar (r, 6), (std::vector<int> { 0, 1, 2, 3, -1, -1 }));
            // Every note of the pass has ended, at the progression's end.
            EXPECT_EQ (r.unbalanced(), 0);
            EXPECT_TRUE (r.player.soundingNotes().empty());
            juce::int64 lastOff = 0;
            for (const auto& n : r.out)
                if (! n.on)
                    lastOff = std::max (lastOff, n.sample);
            EXPECT_LE (lastOff, 4 * barSamples);
            EXPECT_GE (lastOff, 4 * barSamples - blockSize);
        }
        else
        {
            EXPECT_EQ (stepsPerBar (r, 6), (std::vector<int> { 2, 3, 0, 1, 2, 3 }));
        }
    }
}

TEST (ProgressionPlayerTransport, OnceStartedOffTheBarLineStartsFromThatBar)
{
    // Playback begins at beat 9: the pass is counted from bar 3 (beat 8), a beat into step one.
    Rig r;
    r.params.set ("chordmode", 4);
    r.params.set ("progonce", 1.0f);
    r.player.setProgression (fourBars());
    r.head.set (at (9.0), 48000.0);
    r.run ((int) (5 * barSamples), blockSize);
    EXPECT_EQ (r.pitchClassesOnBetween (0, blockSize), stepPcs[0]);
    EXPECT_EQ (r.pitchClassesOnBetween (3 * barSamples / 4, 7 * barSamples / 4), stepPcs[1]);
    EXPECT_TRUE (r.pitchClassesOnBetween (15 * barSamples / 4, 5 * barSamples).empty());
    EXPECT_EQ (r.unbalanced(), 0);
}

TEST (ProgressionPlayerTransport, APlayedKeyPausesTheSyncedProgressionForEightBeats)
{
    Rig r;
    r.params.set ("chordmode", 4);
    r.params.set ("basssplit", 1); // keys below 24 play alone, far under the progression's notes
    r.player.setProgression (fourBars());
    r.head.set (at (0.0), 48000.0);
    constexpr juce::int64 beat = 24000;
    r.run ((int) (2 * beat), blockSize);
    const auto pressAt = r.done; // beat 2
    juce::MidiBuffer press, release;
    press.addEvent (juce::MidiMessage::noteOn (1, 20, (juce::uint8) 100), 0);
    release.addEvent (juce::MidiMessage::noteOff (1, 20), 0);
    r.block (press, blockSize);
    r.block (release, blockSize);
    r.run ((int) (12 * beat), blockSize);

    // The block that brings the key still plays the progression; the step's chord ends at the
    // start of the next one.
    for (int pc : stepPcs[0])
    {
        bool ended = false;
        for (const auto& n : r.out)
            ended = ended || (! n.on && n.note % 12 == pc && n.note != 20 && n.sample == pressAt + blockSize);
        EXPECT_TRUE (ended) << pc;
    }
    // Nothing of the progression until more than 8 beats after the key (beat 10), then the
    // step under that position (the third: beats 8 to 12) comes back at once.
    juce::int64 firstAfter = -1;
    std::set<int> resumed;
    for (const auto& n : r.out)
        if (n.on && n.note != 20 && n.sample > pressAt)
        {
            if (firstAfter < 0)
                firstAfter = n.sample;
            if (n.sample == firstAfter)
                resumed.insert (n.note % 12);
        }
    EXPECT_GT (firstAfter, 10 * beat);
    EXPECT_LE (firstAfter, 10 * beat + 2 * blockSize);
    EXPECT_EQ (resumed, stepPcs[2]);
    EXPECT_EQ (r.unbalanced() - (int) r.player.soundingNotes().size(), 0);
}

TEST (ProgressionPlayerTransport, StoppingTheHostEndsThePageFlagAndEveryStepNote)
{
    Rig r;
    r.params.set ("chordmode", 0);
    r.player.setProgression (fourBars());
    r.player.uiPlay = true;
    r.head.set (at (0.0), 48000.0);
    r.run ((int) (barSamples * 3 / 2), blockSize);
    ASSERT_FALSE (r.player.soundingNotes().empty());
    auto stopped = at (4.0);
    stopped.playing = false;
    r.head.set (stopped, 48000.0);
    r.run (blockSize * 2, blockSize);
    EXPECT_FALSE (r.player.uiPlay.load());
    EXPECT_TRUE (r.player.stoppedSignal.load());
    EXPECT_TRUE (r.player.soundingNotes().empty());
    EXPECT_EQ (r.unbalanced(), 0);
}

TEST (ProgressionPlayerTransport, AHugeBlockOfShortStepsLeavesNoNoteOn)
{
    // An offline render in very large blocks: 64 eighth-beat steps of eight-note chords over a
    // bass at 399 bpm pass within one 65536-sample block, more notes than a block's schedule
    // holds; the progression is handed over again while a step sounds, so the block begins with
    // that step's note-offs. Notes that do not fit are left out whole: none starts without its end.
    Rig r;
    prog::Progression p;
    p.genre = "Yours";
    p.name = "dense";
    for (int i = 0; i < 64; ++i)
    {
        prog::Step s;
        s.notes = { 0, 2, 4, 5, 7, 9, 11, 14 };
        for (auto& n : s.notes)
            n += i % 5;
        s.length = 0.125;
        p.steps.push_back (s);
    }
    r.params.set ("progbass", 1); // a bass under each chord: nine notes a step
    r.player.setProgression (p);
    r.player.uiPlay = true;
    auto t = at (0.0, 399.0);
    t.playing = false;
    r.head.set (t, 48000.0);
    r.run (480, 480);
    ASSERT_EQ (r.player.soundingNotes().size(), 9u);
    r.player.setProgression (p);
    r.run (65536 * 3, 65536);
    int ons = 0;
    for (const auto& n : r.out)
        ons += n.on ? 1 : 0;
    EXPECT_GT (ons, 1000) << "the schedule was filled";
    r.player.uiPlay = false;
    r.run (65536, 65536);
    std::set<int> stuck;
    EXPECT_EQ (r.unbalanced (&stuck), 0) << "first stuck note: " << (stuck.empty() ? -1 : *stuck.begin());
    EXPECT_TRUE (r.player.soundingNotes().empty());
}

namespace
{
/** A host whose beat position is summed block by block in floating point and lands a hair off
    the exact value, the way long sessions drift: short of it, or past it. */
class RoundingPlayHead : public juce::AudioPlayHead
{
public:
    double exactBeats = 0.0, error = 0.0;
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (120.0);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
        info.setPpqPosition (exactBeats + error);
        info.setPpqPositionOfLastBarStart (std::floor (exactBeats / 4.0 + 1e-9) * 4.0);
        return info;
    }
};
} // namespace

TEST (ProgressionPlayerTransport, APositionAHairOffAStepBoundaryPlaysEachStepOnce)
{
    // Blocks that end exactly on the bar lines, the host's position a hair short of (or past)
    // each block's exact beat: every bar plays its own step once, the wrap to the first step
    // included, and no step fires a second time at the block's first sample.
    for (const double error : { -1.0e-12, -1.0e-9, -2.0e-7, 0.0, 1.0e-12, 1.0e-9 })
    {
        SCOPED_TRACE (error);
        Rig r;
        r.params.set ("chordmode", 4);
        r.player.setProgression (fourBars());
        RoundingPlayHead head;
        head.error = error;
        const juce::MidiBuffer none;
        for (juce::int64 done = 0; done < 8 * barSamples; done += blockSize)
        {
            head.exactBeats = (double) done / 24000.0;
            r.player.process (none, blockSize, &head);
            for (const auto m : r.player.generated)
                if (const auto msg = m.getMessage(); msg.isNoteOnOrOff())
                    r.out.push_back ({ done + m.samplePosition, msg.getNoteNumber(), msg.getVelocity(), msg.getChannel(), msg.isNoteOn() });
        }
        EXPECT_EQ (stepsPerBar (r, 8), (std::vector<int> { 0, 1, 2, 3, 0, 1, 2, 3 }));
        for (int bar = 0; bar < 8; ++bar)
        {
            int ons = 0;
            for (const auto& n : r.out)
                ons += n.on && n.sample >= bar * barSamples && n.sample < (bar + 1) * barSamples ? 1 : 0;
            EXPECT_EQ (ons, (int) stepPcs[bar % 4].size()) << "bar " << bar;
        }
        EXPECT_EQ (r.unbalanced() - (int) r.player.soundingNotes().size(), 0);
    }
}
