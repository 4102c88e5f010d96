// The player driven the way a processor drives it: blocks of MIDI in, a scripted host transport,
// and its generated MIDI measured (which notes, at which samples, on which channel).

#include "PlayerRig.h"

#include <gtest/gtest.h>

#include <random>

using namespace playertest;


TEST (ProgressionPlayer, SyncedProgressionStartsWithTheStepUnderTheHostPosition)
{
    Rig r;
    r.params.set ("chordmode", 4);
    r.player.setProgression (fourBars());
    // Beat 8 over four-beat steps is 8 / 4 = 2, the third step.
    r.head.set (at (8.0), 48000.0);
    r.run (512);
    EXPECT_EQ (r.pitchClassesOnFrom (0), stepPcs[2]);

    // One bar later (two seconds at 120 bpm) the fourth step plays.
    const auto before = r.out.size();
    // The first 512 samples are already out, so this run ends at 96512 and takes in the step
    // change at 96000.
    r.run (48000 * 2);
    std::set<int> later;
    for (size_t i = before; i < r.out.size(); ++i)
        if (r.out[i].on && r.out[i].sample >= 48000 * 2)
            later.insert (r.out[i].note % 12);
    EXPECT_EQ (later, stepPcs[3]);
}

TEST (ProgressionPlayer, TempoOutsideTheRangeIsIgnoredAndBarsFollowTheTimeSignature)
{
    Rig r;
    // One rig serves the whole list, so its order matters: 10 and 450 must leave the earlier 90 in
    // place, and 20 must leave 399.
    for (auto [bpm, expected] : std::initializer_list<std::pair<double, double>> { { 90, 90 }, { 10, 90 }, { 450, 90 }, { 399, 399 }, { 20, 399 } })
    {
        r.head.set (at (0.0, bpm), 48000.0);
        r.run (64);
        EXPECT_DOUBLE_EQ (r.player.tempo.load(), expected) << bpm;
    }
    // The expected count is the bar's length in quarter notes, with halves going to the even
    // number: 7/8 is 3.5 and gives 4, 5/8 is 2.5 and gives 2, 9/8 is 4.5 and gives 4.
    for (auto [num, den, beats] : std::initializer_list<std::tuple<int, int, int>> { { 6, 8, 3 }, { 7, 8, 4 }, { 5, 8, 2 }, { 3, 4, 3 }, { 9, 8, 4 } })
    {
        r.head.set (at (0.0, 120, num, den), 48000.0);
        r.run (64);
        EXPECT_EQ (r.player.beatsPerBar, beats) << num << "/" << den;
    }
}

TEST (ProgressionPlayer, KeysSelectStepsInProgressionMode)
{
    // White keys count through the steps from C and wrap after four: G is the fifth, so 4 % 4
    // gives step 0, and B gives 6 % 4 = 2. Key 61 shares the step of the C below it.
    const std::pair<int, int> keyToStep[] = { { 60, 0 }, { 61, 0 }, { 62, 1 }, { 64, 2 }, { 65, 3 }, { 67, 0 }, { 69, 1 }, { 71, 2 } };
    for (auto [key, step] : keyToStep)
    {
        Rig r;
        r.params.set ("chordmode", 4);
        r.player.setProgression (fourBars());
        r.run (512, 512, false); // takes the table over
        r.keys ({ key }, true, false);
        EXPECT_EQ (r.pitchClassesOnFrom (0), stepPcs[step]) << key;
    }
}

TEST (ProgressionPlayer, BassSplitPlaysLowKeysAlone)
{
    Rig r;
    r.params.set ("chordmode", 1);
    r.params.set ("basssplit", 2); // C1: below note 36
    r.keys ({ 35 }, true, false);
    // One event at the key's own pitch: neither a chord nor the default transpose of 12 may touch
    // a key below the split.
    ASSERT_EQ (r.out.size(), 1u);
    EXPECT_EQ (r.out[0].note, 35);
    r.out.clear();
    r.keys ({ 36 }, true, false);
    EXPECT_GE (r.out.size(), 3u);
}

TEST (ProgressionPlayer, AuditionPlaysAtVelocity102OnChannelOneAndReleasesOnANewVersion)
{
    Rig r;
    const int notes[] = { 60, 64, 67 };
    for (int i = 0; i < 3; ++i)
        r.player.audition.notes[i] = notes[i];
    r.player.audition.count = 3;
    r.player.audition.on = true;
    r.player.audition.version++;
    r.run (512, 512, false);
    ASSERT_EQ (r.out.size(), 3u);
    for (const auto& n : r.out)
    {
        EXPECT_TRUE (n.on);
        EXPECT_EQ (n.velocity, 102);
        EXPECT_EQ (n.channel, 1);
    }
    r.player.audition.on = false;
    r.player.audition.version++;
    r.run (512, 512, false);
    // The list isn't cleared in between, so the three note-ons stay in front and the release adds
    // entries 3 to 5.
    ASSERT_EQ (r.out.size(), 6u);
    for (size_t i = 3; i < 6; ++i)
        EXPECT_FALSE (r.out[i].on);
}

TEST (ProgressionPlayer, FullStrumSpreadsAFourNoteInstant40MsPerNote)
{
    Rig r;
    r.params.set ("strum", 1.0f);
    r.keys ({ 60, 64, 67, 71 }, true, false);
    r.run (48000, 512, false);
    std::vector<juce::int64> starts;
    for (const auto& n : r.out)
        if (n.on)
            starts.push_back (n.sample);
    // 40 ms is 1920 samples at 48 kHz. The key press fills one block of 512, so the last three
    // notes come out of the blocks run after it.
    EXPECT_EQ (starts, (std::vector<juce::int64> { 0, 1920, 3840, 5760 }));
}

TEST (ProgressionPlayer, HumanizeIsReproducibleFromItsSeedAndStaysInItsBounds)
{
    // Every render builds a new player, so nothing random carries over from the one before. Each
    // key takes 5120 samples: 512 for the press, 4096 held and 512 for the release.
    auto render = [] (float humanize) {
        auto r = std::make_unique<Rig>();
        r->params.set ("humanize", humanize);
        r->params.set ("chordmode", 1);
        for (int i = 0; i < 4; ++i)
        {
            r->keys ({ 60 + i }, true, false);
            r->run (4096, 512, false);
            r->keys ({ 60 + i }, false, false);
        }
        return r->out;
    };
    const auto a = render (1.0f), b = render (1.0f), plain = render (0.0f);
    // Stops the test on unequal lengths, because the loop below indexes b by the length of a.
    ASSERT_EQ (a.size(), b.size());
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].sample, b[i].sample);
        EXPECT_EQ (a[i].velocity, b[i].velocity);
        EXPECT_EQ (a[i].note, b[i].note);
        // Guards against a humanize that does nothing, which would pass the comparison of a with
        // b.
        if (i < plain.size() && (a[i].sample != plain[i].sample || a[i].velocity != plain[i].velocity))
            differs = true;
        if (a[i].on)
        {
            EXPECT_GE (a[i].velocity, 100 * 0.8 - 1);
        }
    }
    EXPECT_TRUE (differs);
    for (const auto& n : a)
        if (n.on)
        {
            // The remainder is the delay after the key press, since presses are 5120 samples
            // apart. The limit is 45 ms, or 2160 samples, plus one for rounding. A note one sample
            // early would leave 5119 and fail.
            EXPECT_LE (n.sample % (4096 + 1024), (juce::int64) (0.045 * 48000) + 1);
        }
}

TEST (ProgressionPlayer, RandomEditsAgainstARunningPlayerLeaveNoNoteHanging)
{
    Rig r;
    std::mt19937 rng (7);
    auto pick = [&] (int n) { return (int) (rng() % (unsigned) n); };
    std::set<int> held;
    int onCount[16][128] {};
    // onCount carries over between calls while from skips the events already counted, so a note
    // may start in one round and end in another.
    auto account = [&] (size_t from) {
        for (size_t i = from; i < r.out.size(); ++i)
        {
            auto& c = onCount[r.out[i].channel - 1][r.out[i].note];
            if (r.out[i].on)
            {
                EXPECT_EQ (c, 0) << "note-on of a note already on: " << r.out[i].note;
                c = 1;
            }
            else
                c = 0;
        }
    };
    r.head.set (at (0.0), 48000.0);
    for (int round = 0; round < 600; ++round)
    {
        const auto from = r.out.size();
        // Draws 9 to 11 fall to the default case, so a quarter of the rounds play keys and the
        // rest change something under them.
        switch (pick (12))
        {
            case 0: { auto p = fourBars(); p.steps.resize ((size_t) (1 + pick (4))); r.player.setProgression (p); break; }
            case 1: r.params.set ("chordkey", (float) pick (12)); break;
            case 2: r.params.set ("transpose", (float) pick (25)); break;
            case 3: r.params.set ("chordmode", (float) pick (5)); break;
            case 4: r.params.set ("strum", pick (2) * 1.0f); r.params.set ("humanize", pick (2) * 0.7f); break;
            case 5: { auto t = at (pick (32) * 0.5, 60 + pick (120)); t.playing = pick (3) != 0; r.head.set (t, 48000.0); break; }
            case 6: r.player.uiPlay = pick (2) != 0; r.params.set ("progfeel", (float) pick (2)); r.params.set ("progonce", (float) pick (2)); break;
            case 7:
                // Each draw happens when the one before it fails: prepare 4 in 32, reset 7, bypass
                // 7, and nothing for the other 14. No output is read right after prepare or reset,
                // so a note they end needs its note-off in a later block.
                if (pick (8) == 0)
                    r.player.prepare (48000.0);
                else if (pick (4) == 0)
                    r.player.reset();
                else if (pick (3) == 0)
                {
                    // A bypassed block: what the player sends instead goes downstream too.
                    r.player.bypass();
                    for (const auto m : r.player.generated)
                    {
                        const auto msg = m.getMessage();
                        if (msg.isNoteOnOrOff())
                            r.out.push_back ({ r.done + m.samplePosition, msg.getNoteNumber(), msg.getVelocity(), msg.getChannel(), msg.isNoteOn() });
                    }
                    // Rig::block isn't used for a bypassed block, so the head and the sample count
                    // are moved on by hand.
                    r.head.advance (512);
                    r.done += 512;
                    held.clear();
                }
                break;
            // Keys are played on channel 1, yet held is cleared whichever channel is drawn. They
            // get no note-off later, so the player has to let go of them on any channel's message.
            case 8: { juce::MidiBuffer in; in.addEvent (juce::MidiMessage::allNotesOff (1 + pick (16)), pick (512)); r.block (in, 512); held.clear(); break; }
            default:
            {
                // Events in rising time order, so that what the test holds is what the player
                // was told last (a buffer plays an earlier-placed release first).
                juce::MidiBuffer in;
                int when = 0;
                for (int e = 0, events = 1 + pick (4); e < events; ++e)
                {
                    const int k = 30 + pick (60);
                    // Kept to 511, the last sample of the block, as four steps of up to 169 could
                    // reach 676.
                    when = std::min (511, when + pick (170));
                    if (held.count (k) && pick (2))
                    {
                        in.addEvent (juce::MidiMessage::noteOff (1, k), when);
                        held.erase (k);
                    }
                    else
                    {
                        // Also reached for a key already held, which is then struck again.
                        // Velocity starts at 1 because 0 would read as a note-off.
                        in.addEvent (juce::MidiMessage::noteOn (1, k, (juce::uint8) (1 + pick (127))), when);
                        held.insert (k);
                    }
                }
                r.block (in, 512);
                break;
            }
        }
        r.run (pick (3000));
        account (from);
    }
    // Let go of everything: keys up, page play off, host stopped, strummed notes drained.
    const auto from = r.out.size();
    juce::MidiBuffer in;
    for (int k : held)
        in.addEvent (juce::MidiMessage::noteOff (1, k), 0);
    r.player.uiPlay = false;
    auto t = at (0.0);
    t.playing = false;
    r.head.set (t, 48000.0);
    r.block (in, 512);
    r.run (48000 * 2);
    account (from);
    for (int ch = 0; ch < 16; ++ch)
        for (int n = 0; n < 128; ++n)
            EXPECT_EQ (onCount[ch][n], 0) << "stuck note " << n << " on channel " << ch + 1;
    EXPECT_TRUE (r.player.soundingNotes().empty());
}

TEST (ProgressionPlayer, BlockProcessingNeverAllocatesOrLocks)
{
    // Without a working watch the zero counts at the end would prove nothing.
    ASSERT_TRUE (rtwatch::available());
    Rig r;
    r.params.set ("chordmode", 4);
    r.params.set ("strum", 0.6f);
    r.params.set ("humanize", 0.5f);
    r.params.set ("progfeel", 1);
    r.player.setProgression (fourBars());
    r.player.clearTake(); // the take ring is written on the audio thread too
    r.head.set (at (6.0), 48000.0);
    // Filled before the watch begins, since adding events to a buffer can allocate.
    juce::MidiBuffer in, off, none;
    in.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 90), 10);
    in.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 10);
    in.addEvent (juce::MidiMessage::controllerEvent (1, 7, 64), 20);
    off.addEvent (juce::MidiMessage::noteOff (1, 60), 5);
    off.addEvent (juce::MidiMessage::noteOff (1, 64), 5);
    int produced = 0;
    const auto counts = rtwatch::watch (nullptr, false, [&] {
        for (int b = 0; b < 400; ++b)
        {
            // Calls the player directly because Rig::block appends to a vector, and that growth
            // would be counted. Keys go down at blocks 0, 50, 100 and so on, and come up 25 blocks
            // later.
            r.player.process (b % 50 == 0 ? in : b % 50 == 25 ? off : none, 512, &r.head);
            produced += r.player.generated.getNumEvents();
            r.head.advance (512);
            // Block 200 has just pressed both keys, so this release runs while they are down.
            if (b == 200)
                r.player.releaseAllNotes (true);
        }
    });
    // Shows that the player did real work under the watch, so the zeros below aren't those of an
    // idle player.
    EXPECT_GT (produced, 20);
    EXPECT_EQ (counts.counts.allocations, 0u);
    EXPECT_EQ (counts.counts.frees, 0u);
    EXPECT_EQ (counts.counts.locks, 0u);
}
