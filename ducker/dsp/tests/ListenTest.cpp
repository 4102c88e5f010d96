// Learning a profile from a reference and matching the bass to one, driven by rendered stems: a
// kick on the side chain every 500 ms and a bass that sounds throughout.

#include "ducker/dsp/tests/EngineTestSupport.h"
#include "testing/Measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>

namespace qv::ducker
{
namespace
{
// At this rate one beat of 24000 samples lasts 500 ms, so ten seconds of stems hold 20 kicks.
constexpr double rate = 48000.0;
constexpr int beat = 24000;

/** A reference mix's stems: the bass dipped by dipDb for the first 150 ms of every kick. */
struct Stems
{
    std::vector<float> bass, kick;
};

// The kick track starts at sample 0 and repeats every beat, so testing i % beat lines the dip up
// with the hits. The dip covers 7200 samples, 150 ms, of each 24000.
Stems referenceStems (int n, float bassLevel, float dipDb)
{
    Stems s;
    s.kick = test::kickTrack (n, rate, beat, 0.8f, 55.0, 40.0);
    s.bass = qtest::sine (45.0, rate, n, bassLevel);
    // Converts decibels to a factor: -6 dB gives about 0.501, and 0 dB gives 1, which leaves the
    // sine as it was.
    const float dip = std::pow (10.0f, dipDb / 20.0f);
    for (int i = 0; i < n; ++i)
        if (i % beat < (int) (0.15 * rate))
            s.bass[(size_t) i] *= dip;
    return s;
}

// Holds an engine with its parameters and the two bass buffers it works on in place. The stems
// stay untouched, so a test can compare the processed bass with its source. Call load() before
// runUntilDone().
struct Listener
{
    Listener() { e.prepare (rate, p); }

    /** Runs the stems from position from, block by block, until the run ends or the audio does;
        returns the sample count at the end of the block in which it ended, or -1. */
    int runUntilDone (const Stems& s, int block, int from = 0)
    {
        // The bound is the length of the stems passed in, not of bassL and bassR. Shorter stems
        // therefore pause a run part way, and a second call with from set carries on. The loaded
        // buffers must be at least as long as those stems.
        for (int pos = from; pos < (int) s.bass.size(); pos += block)
        {
            const int len = std::min (block, (int) s.bass.size() - pos);
            float* main[2] = { bassL.data() + pos, bassR.data() + pos };
            const float* side[2] = { s.kick.data() + pos, s.kick.data() + pos };
            e.process (main, 2, side, 2, len, p, {});
            // State 1 means a run is going. Any other value returns after the block just
            // processed, so a call with no run under way comes back after one block.
            if (e.listenState.load() != 1)
                return pos + len;
            // Progress is held at 0.97 or below while the run goes on; the exact 1.0 is checked
            // for after a successful end.
            EXPECT_LE (e.listenProgress.load(), 0.97f);
        }
        return -1;
    }

    // Copies the mono bass to both channels, which also replaces what an earlier run left in the
    // buffers.
    void load (const Stems& s)
    {
        bassL = s.bass;
        bassR = s.bass;
    }

    juce::String text() const
    {
        return statusText ((ListenStatus) e.statusCode.load(), e.statusGap.load(), e.statusDip.load());
    }

    DuckEngine e;
    EngineParams p;
    std::vector<float> bassL, bassR;
};

// Doubling turns half steps into whole numbers: 6.5 becomes 13 and passes, while 6.3 becomes 12.6,
// which is 0.4 from the nearest integer, and fails.
bool isHalfStep (float v) { return std::abs (v * 2.0f - std::round (v * 2.0f)) < 1.0e-6f; }
} // namespace

TEST (Learning, EndsAfterTenSecondsOfKickAndBassWithTheLearnedBalance)
{
    // 64 divides the beat evenly, while 333 and 2048 do not, so kicks fall at shifting places
    // inside those blocks. The result must not depend on that.
    for (int block : { 64, 333, 2048 })
    {
        Listener l;
        l.p.depthDb = 12.0f; // a deep setting that learning must not apply
        const auto stems = referenceStems ((int) (14 * rate), 0.3f, -6.0f);
        l.load (stems);
        l.e.startRequest.store (1);
        const int end = l.runUntilDone (stems, block);

        // runUntilDone() gives -1 when the audio runs out first, so this stops the test before the
        // later checks read results that do not exist.
        ASSERT_GT (end, 0) << block;
        EXPECT_GE (end, (int) (10 * rate)) << block;
        // The end is seen at block resolution: with blocks of 64 it must come between sample
        // 480000 and 480264.
        EXPECT_LT (end, (int) (10 * rate) + block + 200) << block;
        EXPECT_EQ (l.e.listenState.load(), 2);
        EXPECT_EQ (l.e.listenKind.load(), 1);
        EXPECT_EQ (l.e.listenProgress.load(), 1.0f);
        ASSERT_TRUE (l.e.referenceReady.load());

        const float gap = l.e.learnedGap.load(), dip = l.e.learnedDip.load();
        EXPECT_TRUE (isHalfStep (gap)) << gap;
        EXPECT_TRUE (isHalfStep (dip)) << dip;
        EXPECT_GT (gap, 5.0f);
        EXPECT_LT (gap, 14.0f);
        // The stems were dipped by 6 dB, so the learned value should come back near -6. It is
        // rounded to half steps, which is part of why the tolerance is wide.
        EXPECT_NEAR (dip, -6.0f, 1.5f) << "the reference's own dip under its kicks";
        EXPECT_GE (l.e.learnedLength.load(), 40.0f);
        EXPECT_LE (l.e.learnedLength.load(), 500.0f);
        EXPECT_NEAR (l.e.learnedKickHz.load(), 55.0f, 3.0f);
        EXPECT_NEAR (l.e.learnedBassHz.load(), 45.0f, 2.0f);

        // The expected text is built from the stored values, so the message and the learned
        // numbers cannot drift apart. The pattern below then fixes the format, one decimal each,
        // apart from the values.
        const auto expected = "learned: kick over bass " + juce::String (gap, 1) + " dB, bass under the kick "
                              + juce::String (dip, 1) + " dB";
        EXPECT_EQ (l.text(), expected);
        EXPECT_TRUE (std::regex_match (l.text().toStdString(),
                                       std::regex (R"(learned: kick over bass -?\d+\.\d dB, bass under the kick -?\d+\.\d dB)")));

        // While it listened the bass passed untouched: only delayed by the band split.
        int changed = 0;
        // Compares for exact equality, since any gain, even a tiny one, would show that the 12 dB
        // depth was applied. The loop starts at the latency, before which there is no source
        // sample, and stops at end because later samples were not processed.
        for (int i = l.e.latency(); i < end; ++i)
            changed += l.bassL[(size_t) i] == stems.bass[(size_t) (i - l.e.latency())] ? 0 : 1;
        EXPECT_EQ (changed, 0) << block;
    }
}

TEST (Learning, FailsWithItsOwnWordsWhenNothingOrNoHitsAreHeard)
{
    {
        Listener l;
        // One second longer than the 40 second limit, so that the run can time out before the
        // audio does.
        const Stems silence { std::vector<float> ((size_t) (41 * rate), 0.0f), std::vector<float> ((size_t) (41 * rate), 0.0f) };
        l.load (silence);
        l.e.startRequest.store (1);
        const int end = l.runUntilDone (silence, 480);
        // 480 divides 40 seconds exactly, so the two bounds leave one possible value: 1920480, the
        // end of the first block past the limit.
        EXPECT_GT (end, (int) (40 * rate));
        EXPECT_LE (end, (int) (40 * rate) + 480);
        EXPECT_EQ (l.e.listenState.load(), 3);
        EXPECT_EQ (l.text(), "didn't hear the kick and bass playing together. Press play with both stems in");
        EXPECT_FALSE (l.e.referenceReady.load());
    }
    {
        // A kick that never stops leaves no gaps between hits.
        Listener l;
        // Eleven seconds outlast the ten that learning listens for, so the run reaches its
        // verdict. Both stems are loud here; what fails is the lack of separate hits.
        const int n = (int) (11 * rate);
        Stems steady { qtest::sine (45.0, rate, n, 0.3), qtest::sine (55.0, rate, n, 0.8) };
        l.load (steady);
        l.e.startRequest.store (1);
        EXPECT_GT (l.runUntilDone (steady, 512), 0);
        EXPECT_EQ (l.e.listenState.load(), 3);
        EXPECT_EQ (l.text(), "couldn't hear clear kick hits. Is the reference kick on the sidechain?");
        // A failed run leaves its progress short of full, unlike a successful one.
        EXPECT_LT (l.e.listenProgress.load(), 1.0f);
    }
}

TEST (Learning, AStopEndsARunAndAStopWithoutOneChangesNothing)
{
    Listener l;
    const auto stems = referenceStems ((int) (3 * rate), 0.3f, -6.0f);
    l.load (stems);
    // A stop request with no run must leave the state at 0 and the text empty, not report
    // "stopped".
    l.e.stopRequest.store (1);
    l.runUntilDone (stems, 512); // nothing runs: returns at once
    EXPECT_EQ (l.e.listenState.load(), 0);
    EXPECT_EQ (l.text(), "");

    l.e.startRequest.store (1);
    // One second of stems ends the loop with the run still going. The engine keeps its state, and
    // the call below continues from sample 48000.
    l.runUntilDone (Stems { std::vector<float> (stems.bass.begin(), stems.bass.begin() + 48000),
                            std::vector<float> (stems.kick.begin(), stems.kick.begin() + 48000) },
                    512);
    const float progress = l.e.listenProgress.load();
    EXPECT_GT (progress, 0.05f);
    l.e.stopRequest.store (1);
    l.runUntilDone (stems, 512, 48000);
    EXPECT_EQ (l.e.listenState.load(), 0);
    EXPECT_EQ (l.e.listeningMode(), 0);
    EXPECT_EQ (l.text(), "stopped");
    // The stop freezes progress where it was instead of clearing it.
    EXPECT_EQ (l.e.listenProgress.load(), progress);
}

TEST (Matching, MovesTrimAndDepthUntilTheBalanceMeetsTheTargets)
{
    Listener l;
    l.p.gapTarget = 8.0f;
    l.p.dipTarget = -6.0f;
    l.p.depthDb = 3.0f;
    // With the bass peaking at 0.7 and the kick at 0.8, the peaks are only about 1.2 dB apart, so
    // reaching a gap of 8 dB takes a clear cut in trim.
    l.p.trimDb = 0.0f;
    // The user's own stems: a bass far too loud for the kick and no dip of its own.
    const auto stems = referenceStems ((int) (60 * rate), 0.7f, 0.0f);
    l.load (stems);
    l.e.startRequest.store (2);
    const int end = l.runUntilDone (stems, 512);
    ASSERT_GT (end, 0);
    EXPECT_EQ (l.e.listenState.load(), 2);
    EXPECT_EQ (l.e.listenKind.load(), 2);

    const auto text = l.text();
    ASSERT_TRUE (text.startsWith ("matched: kick over bass ")) << text;
    // Both targets count as met within half a decibel.
    EXPECT_NEAR (l.e.statusGap.load(), 8.0f, 0.5f);
    EXPECT_NEAR (l.e.statusDip.load(), -6.0f, 0.5f);
    EXPECT_EQ (text, "matched: kick over bass " + juce::String (l.e.statusGap.load(), 1) + " dB, bass under the kick "
                         + juce::String (l.e.statusDip.load(), 1) + " dB");

    // The bass was turned down and the dip deepened, as edits for the host to hear of.
    ASSERT_TRUE (l.e.trimEdit.pending());
    ASSERT_TRUE (l.e.depthEdit.pending());
    EXPECT_LT (l.e.trimEdit.value.load(), -1.0f);
    EXPECT_GT (l.e.depthEdit.value.load(), 3.0f);
}

TEST (Matching, GivesUpAfterSixAdjustingPassesWithTheClosestResult)
{
    Listener l;
    l.p.gapTarget = 8.0f;
    l.p.dipTarget = -24.0f; // deeper than any depth reaches with this kick
    l.p.depthDb = 8.0f;
    const auto stems = referenceStems ((int) (80 * rate), 0.3f, 0.0f);
    l.load (stems);
    l.e.startRequest.store (2);
    int passesSeen = 0;
    float lastDepth = l.p.depthDb;
    // This loop stands in for runUntilDone() because the depth must be looked at after every
    // block. It tests for the end states 2 and 3, not for state 1, since the start request is not
    // taken up until the first process() call. The stems are exactly 7500 blocks of 512, so no
    // short last block is needed.
    for (int pos = 0; pos < (int) stems.bass.size() && l.e.listenState.load() != 2 && l.e.listenState.load() != 3; pos += 512)
    {
        float* main[2] = { l.bassL.data() + pos, l.bassR.data() + pos };
        const float* side[2] = { stems.kick.data() + pos, stems.kick.data() + pos };
        l.e.process (main, 2, side, 2, 512, l.p, {});
        // Counts changes of depth, not passes: one that leaves the depth alone goes uncounted,
        // hence a range of 1 to 6 below.
        if (l.e.depthEdit.pending() && l.e.depthEdit.value.load() != lastDepth)
        {
            lastDepth = l.e.depthEdit.value.load();
            ++passesSeen;
        }
    }
    EXPECT_EQ (l.e.listenState.load(), 2);
    EXPECT_TRUE (l.text().startsWith ("as close as it gets: kick over bass ")) << l.text();
    EXPECT_EQ (l.text(), "as close as it gets: kick over bass " + juce::String (l.e.statusGap.load(), 1)
                             + " dB, under the kick " + juce::String (l.e.statusDip.load(), 1) + " dB");
    EXPECT_LE (passesSeen, 6);
    EXPECT_GE (passesSeen, 1);
    EXPECT_EQ (l.e.depthEdit.value.load(), 24.0f) << "as deep as it goes";
}

TEST (Matching, ATargetOfNoDipTurnsTheDuckOffAndCountsAsMet)
{
    Listener l;
    l.p.gapTarget = 8.0f;
    l.p.dipTarget = 0.0f;
    l.p.depthDb = 10.0f;
    // The stems have no dip of their own, so with the depth at 0 the bass under the kick already
    // matches the target.
    const auto stems = referenceStems ((int) (40 * rate), 0.25f, 0.0f);
    l.load (stems);
    l.e.startRequest.store (2);
    ASSERT_GT (l.runUntilDone (stems, 512), 0);
    ASSERT_TRUE (l.e.depthEdit.pending());
    EXPECT_EQ (l.e.depthEdit.value.load(), 0.0f);
    EXPECT_EQ (l.e.listenState.load(), 2);
    EXPECT_TRUE (l.text().startsWith ("matched: ")) << l.text();
}

TEST (Matching, StartRuleSeedsTheDepthAndSilenceFailsAfterAMinute)
{
    Listener l;
    l.p.depthDb = 0.0f;
    l.p.dipTarget = -6.0f;
    const int n = (int) (61 * rate);
    const Stems silence { std::vector<float> ((size_t) n, 0.0f), std::vector<float> ((size_t) n, 0.0f) };
    l.load (silence);
    l.e.startRequest.store (2);
    const int end = l.runUntilDone (silence, 1024);
    ASSERT_TRUE (l.e.depthEdit.pending());
    // The input is silent, so this depth cannot come from measurement: it is the starting value,
    // 12 dB for a target of -6 with the depth at 0.
    EXPECT_EQ (l.e.depthEdit.value.load(), 12.0f);
    // Also catches a run that never ended, as -1 fails the comparison.
    EXPECT_GT (end, (int) (60 * rate));
    EXPECT_EQ (l.e.listenState.load(), 3);
    EXPECT_EQ (l.text(), "needs the kick and bass playing: press play");
}
} // namespace qv::ducker
