// NebbitProcessor's frame around the engine, measured on rendered audio: buses and layouts, the
// latency-aligned dry path, the 10 ms bypass fade, the bass after bypass ends, the idle short-cut
// on silence, mono, and learning and matching as the window drives them.

#include "NebbitTestSupport.h"

#include "ducker/processor/Profiles.h"

#include <gtest/gtest.h>

namespace qv::ducker
{
using ntest::Rig;

TEST (NebbitProcessor, BusesAndTheLayoutsItTakes)
{
    // A processor fresh from its constructor is enough here: buses, name and layout answers are
    // read without a render.
    NebbitProcessor p;
    ASSERT_EQ (p.getBusCount (true), 2);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getBus (true, 1)->getName(), "Sidechain (kick)");
    // The side chain has to start out enabled as well, since it is a regular input bus that a host
    // may later switch off.
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE (p.getBus (true, i)->isEnabled());
    EXPECT_EQ (p.getName(), "Nebbit");
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_EQ (p.getBypassParameter(), p.parameters().getParameter ("bypass"));

    const auto mono = juce::AudioChannelSet::mono(), stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();
    struct Case
    {
        juce::AudioChannelSet in, side, out;
        bool accepted;
    };
    // The accepted rows have a mono or stereo main input with an output of the same width, and a
    // side chain that is mono, stereo or off, whatever the main width. Each refused row breaks one
    // of these rules: a width change in either direction, a main pair wider than stereo, or a
    // three-channel side chain.
    for (const auto& c : { Case { stereo, stereo, stereo, true }, Case { mono, mono, mono, true },
                           Case { mono, stereo, mono, true }, Case { stereo, off, stereo, true },
                           Case { mono, off, mono, true }, Case { stereo, stereo, mono, false },
                           Case { mono, stereo, stereo, false },
                           Case { juce::AudioChannelSet::create5point1(), stereo, juce::AudioChannelSet::create5point1(), false },
                           Case { stereo, juce::AudioChannelSet::createLCR(), stereo, false } })
    {
        // The order of adding is the bus index: main input first, side chain second. Swapped, the
        // mono/stereo rows would test a different layout.
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (c.in);
        l.inputBuses.add (c.side);
        l.outputBuses.add (c.out);
        EXPECT_EQ (p.checkBusesLayoutSupported (l), c.accepted) << c.in.getDescription() << " / " << c.side.getDescription();
    }
}

TEST (NebbitProcessor, ReportsTheBandSplitsLatencyAtEveryRate)
{
    // The latency is not a fixed time, so it can't be scaled from one rate to the others: 1120
    // samples at 48000 are about 23.3 ms, 980 at 44100 about 22.2 ms, and 140 at 8000 only 17.5
    // ms.
    for (const auto& [rate, latency] : { std::pair { 48000.0, 1120 }, { 44100.0, 980 }, { 96000.0, 2240 }, { 8000.0, 140 } })
    {
        Rig r (rate, 256);
        EXPECT_EQ (r.p->getLatencySamples(), latency) << rate;
        // The reported figure is held against the audio. At 48000 the first output sample above
        // 0.25, half the impulse's height, has to be number 1000 + 1120 = 2120. Ringing of that
        // size ahead of the peak would fail this as surely as a wrong delay.
        const auto in = qtest::impulse (4 * latency + 2000, 1000, 0.5f);
        const auto out = r.render (in);
        EXPECT_EQ (qtest::firstAbove (out[0], 0.25), 1000 + latency) << rate;
    }
}

TEST (NebbitProcessor, BypassFadesInTenMillisecondsThenPassesTheDelayedInputExactly)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        Rig r (rate, 128);
        r.set ("depth", 20.0f);
        r.set ("lowsonly", 0.0f);
        const int n = (int) rate;
        const auto bass = qtest::noise (n, 0.5, 7);
        const auto kick = qtest::sine (50.0, rate, n, 0.7);
        const int latency = r.p->getLatencySamples();
        // A whole number of 128-sample blocks, because the callback compares for equality and
        // would miss a position inside a block.
        const int switchAt = 128 * 100;
        const auto out = r.render (bass, kick, [&] (int pos) {
            if (pos == switchAt)
                r.set ("bypass", 1.0f);
        });

        // Ducked before the switch, the dry input after the fade.
        EXPECT_LT (qtest::rms (out[0], switchAt - 2000, switchAt), 0.5 * qtest::rms (bass, switchAt - 2000 - latency, switchAt - latency));
        // At 44100 the fade takes 441 samples, so exactness is demanded from 12800 + 441 + 1 =
        // 13242 on; at 96000 from 12800 + 960 + 1 = 13761.
        const int exactFrom = switchAt + (int) std::ceil (0.01 * rate) + 1;
        // Compared without tolerance, since the bypassed signal must be the input's own samples.
        // Counting the differences gives one failure per rate rather than one for thousands of
        // samples.
        int mismatches = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = exactFrom; i < n; ++i)
                mismatches += out[(size_t) c][(size_t) i] == bass[(size_t) (i - latency)] ? 0 : 1;
        EXPECT_EQ (mismatches, 0) << rate;
        // Still fading a little before 10 ms.
        const int during = switchAt + (int) (0.005 * rate);
        EXPECT_NE (out[0][(size_t) during], bass[(size_t) (during - latency)]);
        // The kick sounds to the end of the render, so a zero meter comes from the bypass and not
        // from a missing kick.
        EXPECT_EQ (r.p->engine().duckMeter.load(), 0.0f);
    }
}

TEST (NebbitProcessor, EndingBypassBringsBackTheBassAsItIsNowNotWhatWasHeldWhenBypassBegan)
{
    Rig r (48000.0, 256);
    // Bypass begins at 10240, the bass stops at 15360 and bypass ends at 64000. By then the input
    // has been silent for 48640 samples, about a second, so bass heard after that could only have
    // been held over from before the bypass.
    const int n = 96000, bypassAt = 256 * 40, silenceFrom = 256 * 60, resumeAt = 256 * 250;
    auto bass = qtest::noise (n, 0.8, 4);
    std::fill (bass.begin() + silenceFrom, bass.end(), 0.0f);
    const auto out = r.render (bass, {}, [&] (int pos) {
        if (pos == bypassAt)
            r.set ("bypass", 1.0f);
        if (pos == resumeAt)
            r.set ("bypass", 0.0f);
    });
    // The bass stopped long before bypass ended: nothing may sound when the engine comes back.
    EXPECT_EQ (qtest::peak (out[0], silenceFrom + 1120 + 10, n), 0.0);
    EXPECT_EQ (qtest::peak (out[1], silenceFrom + 1120 + 10, n), 0.0);
    // The render runs on for 32000 samples after bypass is switched off, so the fade back must
    // have finished.
    EXPECT_EQ (r.p->getBypassMix(), 0.0f);
}

TEST (NebbitProcessor, LongSilenceIdlesWithExactZerosAndTheFirstSoundWakesIt)
{
    Rig r (48000.0, 512);
    // The gap is 200192 samples, about 4.2 s. With up to 2 s allowed before the engine idles,
    // about 2 s remain in which to watch it rest.
    const int loud = 24000, quietFor = 48000 * 4 + 8192;
    auto bass = qtest::noise (loud + quietFor + 24000, 0.5, 2);
    std::fill (bass.begin() + loud, bass.begin() + loud + quietFor, 0.0f);
    auto kick = ntest::kickTrack ((int) bass.size(), 48000.0, 12000);
    std::fill (kick.begin() + loud, kick.begin() + loud + quietFor, 0.0f);

    // -2 marks that no reading has been taken yet; the first callback inside the idle window
    // replaces it.
    int cellWhenIdle = -2;
    bool cellMovedWhileIdle = false;
    // Idle within 2 s of the last audible output (the bass's tail out of the split).
    const int idleFrom = loud + 1120 + 4800 + 48000 * 2;
    const auto out = r.render (bass, kick, [&] (int pos) {
        if (pos >= idleFrom && pos < loud + quietFor - 512)
        {
            // The last cell is used as a sign of life. It moves on while the engine processes, so
            // one that stays put throughout the window means the engine was not run.
            const int cell = r.p->engine().lastCell.load();
            if (cellWhenIdle == -2)
                cellWhenIdle = cell;
            cellMovedWhileIdle = cellMovedWhileIdle || cell != cellWhenIdle;
        }
    });
    // The window opens before idling may begin and closes where the sound returns, so the change
    // to idle must not leave a trace in the output either.
    EXPECT_EQ (qtest::peak (out[0], loud + 1120 + 4800, loud + quietFor), 0.0);
    EXPECT_FALSE (cellMovedWhileIdle) << "the engine ran on silence";
    // Sound again: the engine runs and the bass comes out delayed by the latency.
    const int back = loud + quietFor;
    EXPECT_GT (qtest::rms (out[0], back + 1120 + 2400, back + 24000 - 100), 0.1);
    EXPECT_NE (r.p->engine().lastCell.load(), cellWhenIdle);
}

TEST (NebbitProcessor, ATrimStillGlidingKeepsTheEngineRunningOnSilence)
{
    Rig r (48000.0, 480);
    // Four seconds of silence outlast the wait before idling. The further second then shows that
    // the cell stands still, without which a later change would prove nothing about the trim.
    const int settle = 48000 * 4;
    r.render (qtest::silence (settle));
    const int idleCell = r.p->engine().lastCell.load();
    r.render (qtest::silence (48000));
    ASSERT_EQ (r.p->engine().lastCell.load(), idleCell) << "idle before the move";

    // The 30 ms glide runs in the engine (the cells move on); once it is over, idle again.
    r.set ("trim", 6.0f);
    std::vector<int> cells;
    // Blocks of 480 samples last 10 ms, so the 30 ms glide spans three of them and the third
    // reading already has to differ.
    r.render (qtest::silence (48000), {}, [&] (int) { cells.push_back (r.p->engine().lastCell.load()); });
    ASSERT_GE (cells.size(), 10u);
    EXPECT_NE (cells[2], idleCell) << "the engine ran while the trim glided";
    // These are readings 99 and 95 of 100, so the engine must be at rest again about 0.95 s after
    // the change.
    EXPECT_EQ (cells[cells.size() - 1], cells[cells.size() - 5]) << "and rests once it has arrived";
}

TEST (NebbitProcessor, OneMainChannelUsesThatChannelThroughout)
{
    Rig r (48000.0, 512, 1, 1);
    ASSERT_TRUE (r.ok);
    // Switched on ahead of the render, as the ring is read back once the audio has gone through.
    r.p->bassInRing().enabled.store (true);
    const auto bass = qtest::noise (24000, 0.5, 8);
    const auto out = r.render (bass, {}, [&] (int pos) {
        if (pos == 512 * 20)
            r.set ("bypass", 1.0f);
    });
    ASSERT_EQ (out.size(), 1u);
    // At 48000 the fade is 480 samples, so 600 leaves a margin of 120. Exact equality also rules
    // out a gain picked up by treating the single channel as a pair.
    for (int i = 512 * 20 + 600; i < 24000; ++i)
        ASSERT_EQ (out[0][(size_t) i], bass[(size_t) (i - 1120)]) << i;
    // The ring keeps the one channel unchanged: the newest input, delayed by the latency.
    float newest[16];
    // The values arrive oldest first and in step with the output, not with the raw input:
    // newest[0] is bass[22864] and newest[15] is bass[22879].
    r.p->bassInRing().readLatest (newest, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (newest[i], bass[(size_t) (24000 - 16 + i - 1120)]);
}

TEST (NebbitProcessor, ASideChainThatIsOffLeavesTheBassDelayedOnly)
{
    // Zero side-chain channels stand for the bus being off, while the main pair stays stereo.
    Rig r (48000.0, 480, 2, 0);
    ASSERT_TRUE (r.ok);
    r.p->bassInRing().enabled.store (true);
    const auto bass = qtest::noise (48000, 0.5, 12);
    const auto out = r.render (bass);
    // Bypass is not engaged, so this holds the normal path to the exact delayed input when there
    // is no kick to duck by, from the first sample after the latency.
    for (int i = 1120; i < 48000; ++i)
        ASSERT_EQ (out[0][(size_t) i], bass[(size_t) (i - 1120)]);
    float newest[64];
    r.p->kickRing().readLatest (newest, 64);
    EXPECT_EQ (qtest::peak (newest, 64), 0.0);
}

TEST (NebbitProcessor, LearnReportsItsTextAndTheMatchMovesTrimAndDepthThroughTheHost)
{
    Rig r (48000.0, 512);
    const int n = 48000 * 12;
    auto bass = qtest::sine (45.0, 48000.0, n, 0.3);
    const auto kick = ntest::kickTrack (n, 48000.0, 24000);

    r.p->requestLearn();
    // The request alone yields no reference; that takes rendered audio.
    EXPECT_FALSE (r.p->engine().referenceReady.load());
    r.render (bass, kick);
    const auto report = r.p->listenReport();
    // Kind 1 goes with learning and kind 2, further down, with matching. State 2 accompanies the
    // final text in both.
    EXPECT_EQ (report.kind, 1);
    EXPECT_EQ (report.state, 2);
    EXPECT_EQ (report.progress, 1.0f);
    EXPECT_TRUE (report.text.startsWith ("learned: kick over bass ")) << report.text;

    Profile learned;
    // Taking the reference hands it over and clears it, so a second call returns false until
    // something new is learned.
    ASSERT_TRUE (r.p->takeLearnedReference (learned));
    EXPECT_FALSE (r.p->takeLearnedReference (learned)) << "taken once";
    EXPECT_EQ (report.text, "learned: kick over bass " + juce::String (learned.gap, 1) + " dB, bass under the kick "
                                + juce::String (learned.dip, 1) + " dB");

    // Used without a name: applied as the unsaved reference.
    EXPECT_EQ (r.p->useLearnedReference (learned, "  "), "");
    EXPECT_EQ (r.p->getProfileName(), "reference (not saved)");
    EXPECT_NEAR (r.p->plainValue ("gaptarget"), learned.gap, 0.26f);
    EXPECT_NEAR (r.p->plainValue ("length"), learned.length, 0.5f);

    // A match with a bass too loud for its kick: trim goes down, as a change the host hears of.
    r.set ("gaptarget", 8.0f);
    r.set ("diptarget", -6.0f);
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++changes; }
        // Called at both ends of a gesture; only the start is counted, so a begin and end pair
        // adds one.
        void parameterGestureChanged (int, bool starting) override { gestures += starting ? 1 : 0; }
        int changes = 0, gestures = 0;
    } heard;
    auto* trim = r.p->parameters().getParameter ("trim");
    trim->addListener (&heard);
    const auto loud = qtest::sine (45.0, 48000.0, n * 4, 0.7);
    r.p->requestMatch();
    // Every 16 blocks, 8192 samples or about 171 ms, the edits the match has queued are applied.
    // The call after the render picks up those left since the last of these.
    r.render (loud, ntest::kickTrack (n * 4, 48000.0, 24000), [&] (int pos) {
        if (pos % (512 * 16) == 0)
            r.p->applyPendingEdits(); // what the message thread's timer does
    });
    r.p->applyPendingEdits();
    const auto matched = r.p->listenReport();
    EXPECT_EQ (matched.kind, 2);
    EXPECT_EQ (matched.state, 2);
    EXPECT_TRUE (matched.text.startsWith ("matched: ") || matched.text.startsWith ("as close as it gets: ")) << matched.text;
    EXPECT_LT (r.p->plainValue ("trim"), -1.0f);
    EXPECT_GT (heard.changes, 0);
    EXPECT_GT (heard.gestures, 0);
    // The listener is declared after the rig and so destroyed before it; left registered, the
    // parameter would keep a pointer to a dead object.
    trim->removeListener (&heard);
}

TEST (NebbitProcessor, AProfileThatCannotBeSavedAfterLearningIsReported)
{
    NebbitProcessor p;
    // The documents folder is a file: nothing can be written beside it.
    const auto documents = qtest::testHome().getChildFile ("Documents");
    // The folder has to go first, because a file can't be written over a directory of the same
    // name.
    documents.deleteRecursively();
    ASSERT_TRUE (documents.replaceWithText ("not a folder"));

    Profile learned;
    learned.gap = 10.0f;
    learned.dip = -4.0f;
    learned.length = 120.0f;
    // A failed save does not undo the rest: the targets, length and name are in force although the
    // message says the profile was not kept.
    EXPECT_EQ (p.useLearnedReference (learned, "My reference"), "couldn't save the profile, so it is used but not kept.");
    EXPECT_EQ (p.getProfileName(), "My reference");
    EXPECT_FLOAT_EQ (p.plainValue ("gaptarget"), 10.0f);
    EXPECT_FLOAT_EQ (p.plainValue ("length"), 120.0f);
    documents.deleteFile();
}
} // namespace qv::ducker
