// The audio road as a host drives it: keys become chords on the MIDI out and on the voices, the
// strum places notes at their samples, progressions follow the host's song position, MPE comes in
// through its configuration message, and no note the processor sends is ever left without its
// note-off on the channel it went out on, whatever a host and a player do.

#include "OvlanderTestSupport.h"

#include "chords/Library.h"
#include "testing/Measure.h"
#include "tools/vst3host/PlayHead.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace qv::styleplayer
{
using namespace otest;

namespace
{
int at (double seconds) { return (int) (seconds * rate); }

struct Sent
{
    int sample, channel, note;
    bool on;
};

/** Blocks of MIDI in, a scripted transport, every note the processor sends collected. */
struct Rig
{
    std::unique_ptr<OvlanderProcessor> p = prepared (256);
    host::ScriptedPlayHead head;
    int done = 0;
    std::vector<Sent> notes;
    std::vector<Event> other; // what went out that is not a note
    std::vector<float> left;

    Rig()
    {
        head.set (stopped (0.0), rate);
        p->setPlayHead (&head);
        p->setPlain ("fxbypass", 1.0f);
        // Progressions hold each chord for its whole step, without a bass, round and round.
        p->setPlain ("progfeel", 0.0f);
        p->setPlain ("progbass", 0.0f);
        p->setPlain ("progonce", 0.0f);
        p->setPlain ("progsync", 1.0f);
        p->setPlain ("strum", 0.0f);
        p->setPlain ("humanize", 0.0f);
    }
    ~Rig() { p->setPlayHead (nullptr); }

    static host::Transport stopped (double ppq)
    {
        host::Transport t;
        t.startPpq = ppq;
        t.playing = false;
        return t;
    }

    void block (const std::vector<juce::MidiMessage>& in = {}, int n = 256, int offset = 0)
    {
        juce::AudioBuffer<float> buffer (2, n);
        buffer.clear();
        juce::MidiBuffer midi;
        for (const auto& m : in)
            midi.addEvent (m, offset);
        p->processBlock (buffer, midi);
        for (const auto e : midi)
        {
            const auto m = e.getMessage();
            if (m.isNoteOnOrOff())
                notes.push_back ({ done + e.samplePosition, m.getChannel(), m.getNoteNumber(), m.isNoteOn() });
            else
                other.push_back ({ done + e.samplePosition, m });
        }
        for (int i = 0; i < n; ++i)
            left.push_back (buffer.getSample (0, i));
        head.advance (n);
        done += n;
    }
    void run (double seconds)
    {
        for (const int end = done + at (seconds); done < end;)
            block();
    }
    std::vector<int> onsFrom (size_t first, int channel = 1) const
    {
        std::vector<int> out;
        for (size_t i = first; i < notes.size(); ++i)
            if (notes[i].on && notes[i].channel == channel)
                out.push_back (notes[i].note);
        std::sort (out.begin(), out.end());
        return out;
    }
    std::set<int> pitchClassesBetween (int from, int to) const
    {
        std::set<int> pcs;
        for (const auto& n : notes)
            if (n.on && n.sample >= from && n.sample < to)
                pcs.insert (n.note % 12);
        return pcs;
    }
    /** Note-ons still without their note-off on the same channel, plus note-ons of a note that
        was already on there: each a fault. */
    int unbalanced() const
    {
        std::map<std::pair<int, int>, int> on;
        int faults = 0;
        for (const auto& n : notes)
        {
            auto& c = on[{ n.channel, n.note }];
            if (n.on)
                faults += c++ > 0 ? 1 : 0;
            else
                c = 0;
        }
        for (const auto& [key, count] : on)
            faults += count > 0 ? 1 : 0;
        return faults;
    }
};

juce::MidiMessage key (int note, bool down = true, int channel = 1)
{
    return down ? juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100) : juce::MidiMessage::noteOff (channel, note);
}

chords::prog::Progression fourSteps (double beats = 4.0)
{
    chords::prog::Progression p;
    p.genre = "Yours";
    p.name = "four";
    p.steps = { chords::prog::makeStep (0, "M", beats), chords::prog::makeStep (5, "M", beats),
                chords::prog::makeStep (7, "M", beats), chords::prog::makeStep (9, "m", beats) };
    return p;
}

const std::set<int> stepPitchClasses[4] = { { 0, 4, 7 }, { 5, 9, 0 }, { 7, 11, 2 }, { 9, 0, 4 } };

host::Transport playingAt (double ppq, double bpm = 120.0)
{
    host::Transport t;
    t.startPpq = ppq;
    t.bpm = bpm;
    return t;
}
} // namespace

TEST (OvlanderRoad, KeysBecomeChordsOnTheMidiOut)
{
    const struct
    {
        int mode, type, transpose, split, key;
        std::vector<int> notes;
    } cases[] = {
        { 1, 0, 12, 0, 60, { 60, 64, 67 } },     // One Chord, Major, no shift
        { 1, 1, 12, 0, 40, { 40, 47, 55 } },     // Minor: the low third moves up an octave
        { 1, 0, 14, 0, 60, { 62, 66, 69 } },     // transposed up two
        { 1, 0, 12, 2, 35, { 35 } },             // below the bass split: the key alone
        { 2, 0, 12, 2, 35, { 35 } },
        { 4, 0, 12, 2, 35, { 35 } },
        { 1, 0, 12, 2, 36, { 36, 43, 52 } },     // at the split a chord again, its low third spread
        { 0, 0, 12, 0, 61, { 61 } },             // chords off
        { 3, 0, 12, 0, 61, { 60 } },             // Stay In Key: C sharp moves down into C major
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.p->setPlain ("chordmode", (float) c.mode);
        rig.p->setPlain ("chordtype", (float) c.type);
        rig.p->setPlain ("transpose", (float) c.transpose);
        rig.p->setPlain ("basssplit", (float) c.split);
        rig.p->setPlain ("chordscale", 0.0f);
        rig.p->setPlain ("chordkey", 0.0f);
        rig.p->setPlain ("strum", 0.0f);
        rig.p->setPlain ("humanize", 0.0f);
        rig.block ({ key (c.key) }, 256, 10);
        EXPECT_EQ (rig.onsFrom (0), c.notes) << "mode " << c.mode << " key " << c.key;
        for (const auto& n : rig.notes)
            EXPECT_EQ (n.sample, 10);
        rig.run (0.1);
        EXPECT_GT (qtest::rms (rig.left, at (0.02), at (0.1)), 1.0e-3) << "the voices play the chord";
        EXPECT_EQ (rig.p->soundingNotes().load(), (int) c.notes.size());
        rig.block ({ key (c.key, false) });
        EXPECT_EQ (rig.unbalanced(), 0);
    }
}

TEST (OvlanderRoad, SharedChordNotesGoOutOnceAndEndWithTheirLastKey)
{
    Rig rig;
    rig.p->setPlain ("chordmode", 1.0f);
    rig.p->setPlain ("chordtype", 0.0f);
    rig.p->setPlain ("transpose", 12.0f);
    rig.block ({ key (60) });
    rig.block ({ key (67) }); // G major shares the G of C major
    EXPECT_EQ (rig.onsFrom (0), (std::vector<int> { 60, 64, 67, 71, 74 }));
    const auto first = rig.notes.size();
    rig.block ({ key (60, false) });
    std::vector<int> offs;
    for (size_t i = first; i < rig.notes.size(); ++i)
        offs.push_back (rig.notes[i].note);
    std::sort (offs.begin(), offs.end());
    EXPECT_EQ (offs, (std::vector<int> { 60, 64 })) << "the G is still held by the second key";
    rig.block ({ key (67, false) });
    EXPECT_EQ (rig.unbalanced(), 0);
    EXPECT_EQ (rig.notes.size(), 10u);
}

TEST (OvlanderRoad, IncomingNotesAreNeverEchoedAndEverythingElsePassesAtItsTime)
{
    Rig rig;
    rig.p->setPlain ("chordmode", 3.0f); // Stay In Key: the key played is never the note sent
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    const juce::MidiMessage passed[] = { juce::MidiMessage::controllerEvent (1, 1, 90), juce::MidiMessage::pitchWheel (1, 9000),
                                         juce::MidiMessage::channelPressureChange (2, 40), juce::MidiMessage::programChange (1, 5),
                                         juce::MidiMessage::aftertouchChange (1, 61, 30) };
    int t = 5;
    for (const auto& m : passed)
        midi.addEvent (m, t += 20);
    midi.addEvent (key (61), 3);
    midi.addEvent (key (61, false), 200);
    rig.p->processBlock (buffer, midi);

    std::vector<std::pair<int, juce::String>> seen;
    bool echoed = false;
    for (const auto e : midi)
    {
        const auto m = e.getMessage();
        if (m.isNoteOnOrOff())
            echoed = echoed || m.getNoteNumber() == 61;
        else
            seen.push_back ({ e.samplePosition, juce::String::toHexString (m.getRawData(), m.getRawDataSize()) });
    }
    EXPECT_FALSE (echoed);
    ASSERT_EQ (seen.size(), std::size (passed));
    t = 5;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ (seen[i].first, t += 20);
        EXPECT_EQ (seen[i].second, juce::String::toHexString (passed[i].getRawData(), passed[i].getRawDataSize()));
    }
}

TEST (OvlanderRoad, ALearnedControllerMovesItsParameterAndStillGoesOut)
{
    // The binding is made in memory only: the bindings file is written from the message loop,
    // which this test does not run.
    Rig rig;
    auto& chorus = param (*rig.p, "chorus");
    rig.p->midiLearner().learn (chorus.getParameterIndex());
    const struct
    {
        int value;
        float normalised;
    } moves[] = { { 127, 1.0f }, { 0, 0.0f }, { 64, 64.0f / 127.0f } };
    for (const auto& m : moves)
    {
        const auto sentBefore = rig.other.size();
        rig.block ({ juce::MidiMessage::controllerEvent (3, 21, m.value) });
        EXPECT_NEAR (chorus.getValue(), m.normalised, 1.0e-6f) << m.value;
        EXPECT_NEAR (rig.p->parameters().getRawParameterValue ("chorus")->load(), chorus.convertFrom0to1 (m.normalised), 1.0e-5f);
        ASSERT_EQ (rig.other.size(), sentBefore + 1);
        EXPECT_TRUE (rig.other.back().message.isControllerOfType (21));
    }
}

TEST (OvlanderRoad, StrumPlacesAChordsNotesFortyMillisecondsTimesStrumApart)
{
    Rig rig;
    rig.p->setPlain ("chordmode", 1.0f);
    rig.p->setPlain ("chordtype", 2.0f); // Major 7: four notes
    rig.p->setPlain ("strum", 0.5f);
    rig.p->setPlain ("humanize", 0.0f);
    rig.block ({ key (60) });
    rig.run (0.1);
    std::vector<std::pair<int, int>> ons;
    for (const auto& n : rig.notes)
        if (n.on)
            ons.push_back ({ n.sample, n.note });
    EXPECT_EQ (ons, (std::vector<std::pair<int, int>> { { 0, 60 }, { 960, 64 }, { 1920, 67 }, { 2880, 71 } }));

    // A key let go before its later notes started: they still play, each for at least 20 ms.
    Rig quick;
    quick.p->setPlain ("chordmode", 1.0f);
    quick.p->setPlain ("chordtype", 2.0f);
    quick.p->setPlain ("strum", 0.5f);
    quick.block ({ key (60) }, 240);
    quick.block ({ key (60, false) }, 256);
    quick.run (0.2);
    std::map<int, int> start;
    for (const auto& n : quick.notes)
        if (n.on)
            start[n.note] = n.sample;
        else if (n.note != 60)
        {
            EXPECT_EQ (n.sample - start[n.note], at (0.02)) << n.note;
        }
    EXPECT_EQ (quick.unbalanced(), 0);
}

TEST (OvlanderRoad, SyncedProgressionsFollowTheHostsSongPosition)
{
    // At 120 bpm a 4-beat step is 2 s. The host starting at beat 20 is in the second step.
    {
        Rig rig;
        rig.p->chordPlayer().setProgression (fourSteps());
        rig.p->setPlain ("chordmode", 4.0f);
        rig.p->setPlain ("progsync", 1.0f);
        rig.head.set (playingAt (20.0), rate);
        rig.run (1.0);
        EXPECT_EQ (rig.pitchClassesBetween (0, at (1.0)), stepPitchClasses[1]);
        rig.run (2.0);
        EXPECT_EQ (rig.pitchClassesBetween (at (1.0) + 1, at (3.0)), stepPitchClasses[2]);
    }

    // A host loop of 8 beats over the 16-beat progression walks on through it: 1-2, 3-4, 1-2.
    {
        Rig rig;
        rig.p->chordPlayer().setProgression (fourSteps());
        rig.p->setPlain ("chordmode", 4.0f);
        auto loop = playingAt (0.0);
        loop.looping = true;
        loop.loopStartPpq = 0.0;
        loop.loopEndPpq = 8.0;
        rig.head.set (loop, rate);
        const int stepLength = at (2.0);
        rig.run (12.0 + 0.5);
        const int expected[] = { 0, 1, 2, 3, 0, 1 };
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ (rig.pitchClassesBetween (i * stepLength, (i + 1) * stepLength), stepPitchClasses[expected[i]])
                << "step played " << i;
    }

    // A key pressed while the progression plays on the keys suspends it for 8 beats.
    {
        Rig rig;
        rig.p->chordPlayer().setProgression (fourSteps());
        rig.p->setPlain ("chordmode", 4.0f);
        rig.head.set (playingAt (0.0), rate);
        rig.run (1.0);
        rig.block ({ key (62) }); // D: the second step on the keys
        rig.block ({ key (62, false) });
        const int pressed = rig.done;
        const auto upTo = rig.notes.size();
        rig.run (3.8); // 7.6 beats
        EXPECT_EQ (rig.notes.size(), upTo) << "nothing while suspended";
        rig.run (0.5);
        EXPECT_GT (rig.notes.size(), upTo) << "it comes back 8 beats after the key";
        EXPECT_GT (rig.notes[upTo].sample, pressed + at (3.8));
        rig.head.set (Rig::stopped (rig.head.ppq()), rate);
        rig.run (0.1);
        EXPECT_EQ (rig.unbalanced(), 0) << "the transport's stop ends the progression's notes";
    }
}

TEST (OvlanderRoad, HostTempoOutsideItsRangeIsIgnored)
{
    const struct
    {
        double bpm, taken;
    } cases[] = { { 20.0, 90.0 }, { 400.0, 90.0 }, { 20.5, 20.5 }, { 399.0, 399.0 }, { 133.0, 133.0 } };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.head.set (playingAt (0.0, c.bpm), rate);
        rig.block();
        EXPECT_DOUBLE_EQ (rig.p->chordPlayer().tempo.load(), c.taken) << c.bpm;
    }
}

TEST (OvlanderRoad, AnMpeConfigurationMessageSwitchesMpeOnFromTheNextBlock)
{
    Rig rig;
    ASSERT_LT (rig.p->parameters().getRawParameterValue ("mpe")->load(), 0.5f);
    // RPN 6 on channel 1, 15 member channels: the lower zone.
    rig.block ({ juce::MidiMessage::controllerEvent (1, 101, 0), juce::MidiMessage::controllerEvent (1, 100, 6),
                 juce::MidiMessage::controllerEvent (1, 6, 15) });
    EXPECT_TRUE (rig.p->mpeAutoNotice().load());

    rig.block ({ key (60, true, 2), key (60, true, 3), key (64, true, 1) });
    std::set<std::pair<int, int>> ons;
    for (const auto& n : rig.notes)
        if (n.on)
            ons.insert ({ n.channel, n.note });
    EXPECT_EQ (ons, (std::set<std::pair<int, int>> { { 2, 60 }, { 3, 60 }, { 1, 64 } })) << "each member channel its own note";

    // Pressure on a member channel reaches that channel only.
    rig.block ({ juce::MidiMessage::channelPressureChange (3, 127), juce::MidiMessage::channelPressureChange (1, 127) });
    rig.block ({ key (60, false, 2) });
    ASSERT_FALSE (rig.notes.back().on);
    EXPECT_EQ (rig.notes.back().channel, 2);
    rig.block ({ key (60, false, 3), key (64, false, 1) });
    EXPECT_EQ (rig.unbalanced(), 0);
}

TEST (OvlanderRoad, PrepareProgramChangeBypassAndStopEndEveryNoteSent)
{
    enum class What { prepare, program, bypass, stop };
    for (const auto what : { What::prepare, What::program, What::bypass, What::stop })
    {
        Rig rig;
        rig.p->setPlain ("chordmode", 1.0f);
        rig.block ({ key (60, true, 4), key (48, true, 9) });
        const auto sent = rig.notes.size();
        ASSERT_GE (sent, 6u);
        switch (what)
        {
            case What::prepare: rig.p->prepareToPlay (rate, 256); break;
            case What::program: rig.p->setCurrentProgram (3); break;
            case What::bypass: rig.p->setPlain ("bypass", 1.0f); break;
            case What::stop: rig.p->stopAllSound(); break;
        }
        rig.run (0.1);
        EXPECT_EQ (rig.notes.size(), 2 * sent) << (int) what;
        EXPECT_EQ (rig.unbalanced(), 0) << (int) what;
        // The keys let go later send nothing more of the player's; bypassed, the host's own
        // note-offs pass through.
        rig.block ({ key (60, false, 4), key (48, false, 9) });
        EXPECT_EQ (rig.notes.size(), 2 * sent + (what == What::bypass ? 2 : 0)) << (int) what;
    }
}

TEST (OvlanderRoad, NoNoteSentIsLeftWithoutItsNoteOffWhateverHappens)
{
    for (unsigned seed = 1; seed <= 12; ++seed)
    {
        std::mt19937 random (seed);
        auto pick = [&] (int n) { return (int) (random() % (unsigned) n); };
        Rig rig;
        rig.p->chordPlayer().setProgression (fourSteps (1.0));
        std::set<std::pair<int, int>> held;
        bool playing = false;
        for (int b = 0; b < 400; ++b)
        {
            std::vector<juce::MidiMessage> in;
            switch (pick (14))
            {
                case 0: case 1: case 2: case 3:
                {
                    const int ch = pick (3) == 0 ? 2 + pick (4) : pick (6) == 0 ? 16 : 1;
                    const int k = 30 + pick (60);
                    in.push_back (key (k, true, ch));
                    held.insert ({ ch, k });
                    break;
                }
                case 4: case 5: case 6:
                    if (! held.empty())
                    {
                        auto it = held.begin();
                        std::advance (it, pick ((int) held.size()));
                        in.push_back (key (it->second, false, it->first));
                        held.erase (it);
                    }
                    break;
                case 7: rig.p->setPlain ("chordmode", (float) pick (5)); break;
                case 8: rig.p->setPlain ("strum", pick (2) * 0.8f); rig.p->setPlain ("humanize", pick (2) * 0.7f); break;
                case 9:
                    playing = ! playing;
                    rig.head.set (playing ? playingAt (pick (32) * 0.5, 100.0 + pick (80)) : Rig::stopped (rig.head.ppq()), rate);
                    break;
                case 10: rig.p->setPlain ("transpose", (float) pick (25)); break;
                case 11:
                    if (pick (4) == 0)
                        rig.p->setPlain ("bypass", rig.p->parameters().getRawParameterValue ("bypass")->load() > 0.5f ? 0.0f : 1.0f);
                    else if (pick (3) == 0)
                        rig.p->setCurrentProgram (pick (5));
                    else
                        rig.p->stopAllSound();
                    break;
                case 12:
                    // MPE on or off, by the switch or by a configuration message.
                    if (pick (2) == 0)
                        rig.p->setPlain ("mpe", (float) pick (2));
                    else
                    {
                        const int master = pick (2) == 0 ? 1 : 16; // the lower or the upper zone
                        in = { juce::MidiMessage::controllerEvent (master, 101, 0), juce::MidiMessage::controllerEvent (master, 100, 6),
                               juce::MidiMessage::controllerEvent (master, 6, 15) };
                    }
                    break;
                default:
                    if (pick (8) == 0)
                        rig.p->prepareToPlay (rate, 256);
                    break;
            }
            rig.block (in, 64 + pick (3) * 96, pick (64));
        }
        // Every key up, the transport stopped, bypass off: then long enough for every strum.
        std::vector<juce::MidiMessage> ups;
        for (const auto& [ch, k] : held)
            ups.push_back (key (k, false, ch));
        rig.p->setPlain ("bypass", 0.0f);
        rig.head.set (Rig::stopped (0.0), rate);
        rig.block (ups);
        rig.run (0.5);
        EXPECT_GT (rig.notes.size(), 30u) << seed; // something was played
        EXPECT_EQ (rig.unbalanced(), 0) << "seed " << seed;
    }
}

TEST (OvlanderRoad, VolumeAtMinus60GlidesToExactSilence)
{
    Rig rig;
    rig.block ({ key (60), key (64) });
    rig.run (0.3);
    const double before = qtest::rms (rig.left, rig.done - at (0.05), rig.done);
    ASSERT_GT (before, 1.0e-3);
    const int change = rig.done;
    rig.p->setPlain ("volume", -60.0f);
    rig.run (0.5);
    // A 20 ms glide: about a third left after 20 ms, then exact zero rather than a tiny level.
    const double afterGlide = qtest::rms (rig.left, change + at (0.02), change + at (0.025));
    EXPECT_LT (afterGlide, before * 0.5);
    EXPECT_GT (afterGlide, before * 0.15);
    EXPECT_EQ (qtest::peak (rig.left, change + at (0.3)), 0.0);
}

TEST (OvlanderRoad, BypassFadesOverTenMillisecondsAndStopOverThree)
{
    for (const bool stop : { false, true })
    {
        Rig rig;
        rig.block ({ key (60), key (67) });
        rig.run (0.2);
        const int from = rig.done;
        const int fade = stop ? (int) (0.003 * rate) : (int) (0.01 * rate);
        if (stop)
            rig.p->stopAllSound();
        else
            rig.p->setPlain ("bypass", 1.0f);
        rig.run (0.1);
        EXPECT_GT (qtest::peak (rig.left, from + fade - fade / 4, from + fade - 8), 0.0) << "still fading: " << stop;
        EXPECT_EQ (qtest::peak (rig.left, from + fade, from + at (0.1)), 0.0) << stop;
        // Stop: the note-offs at the last sample of the block in which the fade ended.
        if (stop)
            for (const auto& n : rig.notes)
                if (! n.on)
                {
                    EXPECT_EQ (n.sample, from + 255);
                }
        EXPECT_EQ (rig.unbalanced(), 0);
    }
}

TEST (OvlanderRoad, TakesWriteTheirNotesAsAMidiFile)
{
    // Host stopped: the take runs on the free beat clock at 90 bpm and starts at its first note.
    // Host playing at 120 bpm: it snaps to the bar before its first note, a note at beat 5.6 to
    // the quarter-beat grid (5.5) or, as played, where it was.
    const struct
    {
        bool hostPlays;
        int grid;
        int tempo;        // microseconds per quarter note in the file
        double firstTick; // where the first note lands
    } cases[] = { { false, 1, 666667, 0.0 }, { true, 1, 500000, 1.5 * 960 }, { true, 0, 500000, 1.6 * 960 } };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.p->setPlain ("chordmode", 1.0f);
        rig.p->setPlain ("chordtype", 0.0f);
        rig.p->takeGrid().store (c.grid);
        if (c.hostPlays)
            rig.head.set (playingAt (4.0), rate);
        else
            rig.p->setPlayHead (nullptr); // no host tempo: the processor's own 90 bpm
        rig.run (0.25 + 0.0001); // 0.5 beats in at 120 bpm: beat 4.5
        if (c.hostPlays)
            rig.block ({}, at (0.55)); // beat 5.6
        rig.p->startTake();
        rig.block ({ key (60) });
        rig.run (0.5);
        rig.block ({ key (60, false) });
        EXPECT_EQ (rig.p->stopTake(), 3);

        juce::MemoryOutputStream written;
        ASSERT_TRUE (rig.p->takeToMidiFile().writeTo (written));
        juce::MidiFile file;
        juce::MemoryInputStream in (written.getData(), written.getDataSize(), false);
        ASSERT_TRUE (file.readFrom (in));
        EXPECT_EQ (file.getTimeFormat(), 960);
        ASSERT_EQ (file.getNumTracks(), 1);
        juce::String name;
        int tempo = 0;
        std::vector<int> notes;
        double first = -1.0;
        for (const auto* e : *file.getTrack (0))
        {
            const auto& m = e->message;
            if (m.isTrackNameEvent())
                name = m.getTextFromTextMetaEvent();
            if (m.isTempoMetaEvent())
                tempo = juce::roundToInt (m.getTempoSecondsPerQuarterNote() * 1.0e6);
            if (m.isNoteOn())
            {
                notes.push_back (m.getNoteNumber());
                first = first < 0.0 ? m.getTimeStamp() : std::min (first, m.getTimeStamp());
            }
        }
        EXPECT_EQ (name, "Ovlander take");
        EXPECT_EQ (tempo, c.tempo);
        std::sort (notes.begin(), notes.end());
        EXPECT_EQ (notes, (std::vector<int> { 60, 64, 67 }));
        EXPECT_NEAR (first, c.firstTick, c.grid == 0 ? 2.0 : 1.0e-6) << c.hostPlays << " grid " << c.grid;
    }
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
namespace
{
/** A processor whose first macro, turned full up, opens "bright" all the way; when `stepping`
    its lane takes the macro back down on the odd steps, otherwise it holds it up throughout. */
std::unique_ptr<OvlanderProcessor> laneOnBright (bool stepping, int block)
{
    auto p = prepared (block);
    p->setPlain ("fxbypass", 1.0f);
    p->setPlain ("strum", 0.0f);
    p->setPlain ("humanize", 0.0f);
    auto& m = p->macros();
    p->setPlain ("bright", 0.2f);
    EXPECT_TRUE (m.toggleMacroLink (0, "bright"));
    m.setLinkTo (0, "bright", 1.0f);
    p->setPlain ("macro1", 1.0f);
    auto& lane = m.lanes()[0];
    lane.rate.store (2); // a quarter beat a step
    for (int step = 0; step < 16; ++step)
        lane.setValue (step, 0, stepping && step % 2 == 1 ? 0.0f : 1.0f);
    lane.on.store (true);
    m.publishLanes();
    return p;
}

std::vector<float> renderHeldChord (OvlanderProcessor& p, host::ScriptedPlayHead& head, int block, int total)
{
    head.set (playingAt (0.0), rate);
    p.setPlayHead (&head);
    std::vector<float> out;
    for (int done = 0; done < total; done += block)
    {
        juce::AudioBuffer<float> buffer (2, block);
        buffer.clear();
        juce::MidiBuffer midi;
        if (done == 0)
            for (const int n : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), 0);
        p.processBlock (buffer, midi);
        out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        head.advance (block);
    }
    p.setPlayHead (nullptr);
    return out;
}
} // namespace

TEST (OvlanderRoad, MacroLaneStepsLandWithinThirtyTwoSamplesOfTheirBeatWhateverTheHostBlock)
{
    // At 120 bpm a quarter-beat step is 6000 samples: the lane's first closed step starts there.
    // The sound answers a changed setting a few control steps later, the same in every run, so
    // the reference is a host whose block edge falls on the beat itself.
    const auto firstDifference = [] (int block) {
        host::ScriptedPlayHead headA, headB;
        auto stepping = laneOnBright (true, block);
        auto steady = laneOnBright (false, block);
        const int total = 8000;
        const auto a = renderHeldChord (*stepping, headA, block, total);
        const auto b = renderHeldChord (*steady, headB, block, total);
        EXPECT_GT (qtest::rms (b, at (0.05), at (0.1)), 1.0e-3) << "the chord sounds";
        for (int i = 0; i < total; ++i)
            if (std::abs (a[(size_t) i] - b[(size_t) i]) > 1.0e-7f)
                return i;
        return -1;
    };
    const int onTheBeat = firstDifference (1000);
    ASSERT_GE (onTheBeat, 6000);
    ASSERT_LT (onTheBeat, 6000 + 128) << "the sound answers the step soon after it";
    // Block edges off the beat: without sub-blocks these would land at 6144, 6144 and 6174.
    for (const int block : { 2048, 1024, 441 })
    {
        const int first = firstDifference (block);
        EXPECT_GE (first, onTheBeat) << "block " << block << ": nothing moves before the step's beat";
        EXPECT_LT (first, onTheBeat + 32) << "block " << block;
    }
}

TEST (OvlanderRoad, MidiOutOfASubBlockedBlockKeepsEveryEventsTime)
{
    host::ScriptedPlayHead head;
    auto p = laneOnBright (true, 2048);
    p->setPlain ("chordmode", 1.0f);
    p->setPlain ("chordtype", 0.0f);
    p->setPlain ("transpose", 12.0f);
    p->setPlain ("basssplit", 0.0f);
    p->setPlain ("chordscale", 0.0f);
    p->setPlain ("chordkey", 0.0f);
    head.set (playingAt (0.0), rate);
    p->setPlayHead (&head);
    juce::AudioBuffer<float> buffer (2, 2048);
    juce::MidiBuffer midi;
    const struct
    {
        int sample;
        juce::MidiMessage message;
    } in[] = {
        { 0, juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100) },
        { 31, juce::MidiMessage::controllerEvent (1, 7, 90) },
        { 32, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) },
        { 1001, juce::MidiMessage::pitchWheel (1, 9000) },
        { 1500, juce::MidiMessage::noteOff (1, 48) },
        { 2047, juce::MidiMessage::controllerEvent (1, 11, 5) },
    };
    for (const auto& e : in)
        midi.addEvent (e.message, e.sample);
    buffer.clear();
    p->processBlock (buffer, midi);
    p->setPlayHead (nullptr);

    std::multimap<int, juce::MidiMessage> out;
    for (const auto e : midi)
        out.emplace (e.samplePosition, e.getMessage());
    const auto count = [&] (int sample, auto&& match) {
        int n = 0;
        for (auto [it, end] = out.equal_range (sample); it != end; ++it)
            n += match (it->second) ? 1 : 0;
        return n;
    };
    EXPECT_EQ (count (0, [] (const juce::MidiMessage& m) { return m.isNoteOn(); }), 3) << "the chord of 48";
    EXPECT_EQ (count (32, [] (const juce::MidiMessage& m) { return m.isNoteOn(); }), 3) << "the chord of 60";
    EXPECT_EQ (count (1500, [] (const juce::MidiMessage& m) { return m.isNoteOff(); }), 3) << "48's chord ends";
    EXPECT_EQ (count (31, [] (const juce::MidiMessage& m) { return m.isControllerOfType (7); }), 1);
    EXPECT_EQ (count (1001, [] (const juce::MidiMessage& m) { return m.isPitchWheel(); }), 1);
    EXPECT_EQ (count (2047, [] (const juce::MidiMessage& m) { return m.isControllerOfType (11); }), 1);
    EXPECT_EQ (out.size(), 3u + 3u + 3u + 3u);
}

TEST (OvlanderRoad, TheAuditionShiftMovesProgressionNotesAndEachNoteEndsAsItStarted)
{
    const struct
    {
        int shift;
        int expectedMove; // against no shift
    } cases[] = { { 12, 12 }, { -24, -24 }, { 0, 0 } };
    std::vector<int> plain;
    {
        Rig rig;
        rig.p->chordPlayer().setProgression (fourSteps());
        rig.p->setPlain ("chordmode", 4.0f);
        rig.head.set (playingAt (0.0), rate);
        rig.run (1.0);
        plain = rig.onsFrom (0);
        ASSERT_FALSE (plain.empty());
    }
    for (const auto& c : cases)
    {
        Rig rig;
        rig.p->chordPlayer().setProgression (fourSteps());
        rig.p->setPlain ("chordmode", 4.0f);
        rig.p->auditionShift().store (c.shift);
        rig.head.set (playingAt (0.0), rate);
        rig.run (1.0);
        auto expected = plain;
        for (auto& n : expected)
            n += c.expectedMove;
        EXPECT_EQ (rig.onsFrom (0), expected) << "shift " << c.shift;
        // The shift changes while the chord sounds: the sounding notes still end as they started
        // and the next step's notes take the new shift.
        const size_t before = rig.notes.size();
        rig.p->auditionShift().store (c.shift + 1);
        rig.run (1.5);
        for (const int n : expected)
        {
            int ends = 0;
            for (size_t i = 0; i < rig.notes.size(); ++i)
                ends += ! rig.notes[i].on && rig.notes[i].note == n ? 1 : 0;
            EXPECT_EQ (ends, 1) << "note " << n << " under shift " << c.shift;
        }
        const auto next = rig.onsFrom (before);
        ASSERT_FALSE (next.empty());
        std::set<int> pcs;
        for (const int n : next)
            pcs.insert (((n - c.shift - 1) % 12 + 12) % 12);
        EXPECT_EQ (pcs, stepPitchClasses[1]) << "shift " << c.shift;
    }
}

TEST (OvlanderRoad, TheTailEndsOnlyAfterTheRingOutTimeOfSilenceAndANoteWakesItAtOnce)
{
    const struct
    {
        double bpm;
        int echotime;
        double ringOut; // max (4.5, 2 x echo + 1) seconds
    } cases[] = { { 120.0, 3, 4.5 }, { 40.0, 5, 7.0 } };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.p->setPlain ("echotime", (float) c.echotime);
        auto t = Rig::stopped (0.0);
        t.bpm = c.bpm;
        rig.head.set (t, rate);
        rig.block ({ key (60) });
        rig.run (0.2);
        rig.block ({ key (60, false) });
        int silentFrom = -1, over = -1;
        while (over < 0 && rig.done < at (c.ringOut + 6.0))
        {
            const int start = rig.done;
            rig.block();
            const bool quiet = qtest::peak (rig.left, start, rig.done) < 1.0e-5 && rig.p->soundingNotes().load() == 0;
            if (! quiet)
                silentFrom = -1;
            else if (silentFrom < 0)
                silentFrom = start;
            if (rig.p->tailIsOver())
                over = start;
        }
        ASSERT_GE (silentFrom, 0) << c.bpm;
        ASSERT_GE (over, 0) << c.bpm;
        EXPECT_NEAR ((over - silentFrom) / rate, c.ringOut, 2.0 * 256 / rate) << c.bpm;

        // Over: silence stays exact, and a key plays at its own sample.
        const int quietStart = rig.done;
        rig.run (0.2);
        EXPECT_EQ (qtest::peak (rig.left, quietStart, rig.done), 0.0);
        const int keyAt = rig.done + 100;
        rig.block ({ key (64) }, 256, 100);
        rig.run (0.1);
        EXPECT_FALSE (rig.p->tailIsOver());
        EXPECT_GT (qtest::rms (rig.left, keyAt, keyAt + at (0.1)), 1.0e-3) << c.bpm;
        EXPECT_LT (qtest::peak (rig.left, rig.done - at (0.3), keyAt), 1.0e-5) << "nothing before the key";
    }
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
TEST (OvlanderRoad, AParameterJumpContinuesTheOutputsSlopeAtTheBlockEdge)
{
    // A filter type switched under a held chord changes the sound at once (unguarded, the wave
    // bends there about four times as hard as in the 20 ms before): at the block edge where it
    // moves, the output goes on along the slope of its last two samples, as close as anywhere
    // before it.
    const struct
    {
        const char* id;
        float from, to;
    } cases[] = { { "filter", 0.0f, 3.0f } };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.p->setPlain (c.id, c.from);
        rig.block ({ key (60), key (64), key (67) });
        rig.run (0.3);
        const int edge = rig.done;
        rig.p->setPlain (c.id, c.to);
        rig.run (0.1);
        const auto& y = rig.left;
        const auto bend = [&] (int i) { return std::abs (y[(size_t) i] - (2.0f * y[(size_t) i - 1] - y[(size_t) i - 2])); };
        float usual = 0.0f;
        for (int i = edge - at (0.02); i < edge; ++i)
            usual = std::max (usual, bend (i));
        EXPECT_LE (bend (edge), 2.0f * usual + 1.0e-4f) << c.id;
        ASSERT_GT (usual, 1.0e-4f) << c.id << ": the chord sounds";
        EXPECT_GT (qtest::rms (rig.left, edge + at (0.05), edge + at (0.1)), 1.0e-4) << c.id << ": the chord plays on";
    }
}
} // namespace qv::styleplayer

namespace qv::styleplayer
{
TEST (OvlanderRoad, WhileBypassedTheHostsMidiPassesThroughAndNothingSticks)
{
    Rig rig;
    rig.block ({ key (60) }); // the player's chord sounds
    rig.run (0.05);
    ASSERT_FALSE (rig.onsFrom (0).empty());
    rig.p->setPlain ("bypass", 1.0f);
    rig.run (0.05); // faded out: the player's note-offs went out

    // Bypassed: what the host plays comes out as it came in, controllers and notes alike.
    const size_t from = rig.notes.size();
    rig.block ({ key (60, false), key (64, true, 2), juce::MidiMessage::controllerEvent (1, 1, 90) });
    ASSERT_EQ (rig.notes.size(), from + 2);
    EXPECT_FALSE (rig.notes[from].on);
    EXPECT_EQ (rig.notes[from].note, 60);
    EXPECT_TRUE (rig.notes[from + 1].on);
    EXPECT_EQ (rig.notes[from + 1].note, 64);
    EXPECT_EQ (rig.notes[from + 1].channel, 2);
    ASSERT_FALSE (rig.other.empty());
    EXPECT_TRUE (rig.other.back().message.isControllerOfType (1));

    // Bypass off with the host's note still down: the player takes the keys back and the note
    // that passed through ends, so nothing downstream sticks.
    rig.p->setPlain ("bypass", 0.0f);
    rig.run (0.05);
    EXPECT_EQ (rig.unbalanced(), 0);
}
} // namespace qv::styleplayer
