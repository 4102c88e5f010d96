// The chord catcher: gestures, merges, capacities and the note history, driven by time stamps.

#include "chords/ChordCatcher.h"

#include <gtest/gtest.h>

using namespace qv::chords;

namespace
{
using Chords = std::vector<std::vector<int>>;

// Presses the notes a few milliseconds apart, starting at t.
void press (ChordCatcher& c, std::initializer_list<int> notes, double t)
{
    for (const int n : notes)
    {
        c.noteOn (n, t);
        t += 5.0;
    }
}

void release (ChordCatcher& c, std::initializer_list<int> notes, double t)
{
    for (const int n : notes)
        c.noteOff (n, t);
}
} // namespace

TEST (ChordCatcher, NotesWithinTheGestureBecomeOneChord)
{
    ChordCatcher c;
    EXPECT_EQ (c.gestureStart, -1.0);
    EXPECT_EQ (c.lastCatchStart, -1e9);
    press (c, { 64, 60, 67 }, 1000.0);
    EXPECT_FALSE (c.settle (1069.9)); // just short of the gesture's end
    EXPECT_TRUE (c.caught.empty());
    EXPECT_TRUE (c.settle (1070.0));
    EXPECT_EQ (c.caught, (Chords { { 60, 64, 67 } }));
    EXPECT_FALSE (c.settle (2000.0)); // nothing open any more
    EXPECT_EQ (c.changes, 3);
}

TEST (ChordCatcher, ALoneKeyCatchesNothingButAHeldOneJoinsTheNextGesture)
{
    ChordCatcher c;
    c.noteOn (60, 0.0);
    EXPECT_FALSE (c.settle (80.0));
    EXPECT_TRUE (c.caught.empty());

    c.noteOn (67, 100.0); // a new gesture: the held 60 joins it at its close
    EXPECT_TRUE (c.settle (170.0));
    EXPECT_EQ (c.caught, (Chords { { 60, 67 } }));

    // A key released before the next gesture closes is not part of it.
    ChordCatcher d;
    d.noteOn (48, 0.0);
    d.noteOn (72, 100.0);
    d.noteOff (48, 120.0);
    EXPECT_FALSE (d.settle (200.0));
    EXPECT_TRUE (d.caught.empty());
}

TEST (ChordCatcher, AGrowingChordReplacesTheLastOneAndRepeatsAreCaughtOnce)
{
    ChordCatcher c;
    press (c, { 60, 64, 67 }, 0.0);
    EXPECT_TRUE (c.settle (100.0));
    c.noteOn (71, 400.0); // within 600 ms of the first gesture's start, C E G still held
    EXPECT_TRUE (c.settle (500.0));
    EXPECT_EQ (c.caught, (Chords { { 60, 64, 67, 71 } }));
    EXPECT_EQ (c.lastCatchStart, 400.0);

    release (c, { 60, 64, 67, 71 }, 900.0);
    press (c, { 60, 64, 67, 71 }, 1500.0); // the same chord again
    EXPECT_FALSE (c.settle (1600.0));
    EXPECT_EQ (c.caught.size(), 1u);

    // Growth after the merge window is a chord of its own.
    release (c, { 60, 64, 67, 71 }, 1700.0);
    press (c, { 60, 64 }, 2000.0);
    EXPECT_TRUE (c.settle (2100.0));
    c.noteOn (67, 2700.0);
    EXPECT_TRUE (c.settle (2800.0));
    EXPECT_EQ (c.caught, (Chords { { 60, 64, 67, 71 }, { 60, 64 }, { 60, 64, 67 } }));
}

TEST (ChordCatcher, KeepsTheLastEightChords)
{
    ChordCatcher c;
    double t = 0.0;
    for (int i = 0; i < 9; ++i)
    {
        const int root = 48 + i;
        c.noteOn (root, t);
        c.noteOn (root + 7, t + 3.0);
        EXPECT_TRUE (c.settle (t + 80.0));
        c.noteOff (root, t + 200.0);
        c.noteOff (root + 7, t + 200.0);
        t += 1000.0;
    }
    ASSERT_EQ (c.caught.size(), 8u);
    EXPECT_EQ (c.caught.front(), (std::vector<int> { 49, 56 }));
    EXPECT_EQ (c.caught.back(), (std::vector<int> { 56, 63 }));
}

TEST (ChordCatcher, NoteHistoryRestartsAfterAPauseAndHoldsThirtyTwo)
{
    ChordCatcher c;
    for (int i = 0; i < 40; ++i)
    {
        c.noteOn (60 + i % 12, i * 100.0);
        c.noteOff (60 + i % 12, i * 100.0 + 50.0);
    }
    ASSERT_EQ (c.history.size(), 32u);
    EXPECT_EQ (c.history.front().onMs, 800.0);
    EXPECT_EQ (c.history.back().offMs, 3950.0);

    c.noteOn (70, 3950.0 + 4000.0); // exactly 4000 ms after the last end: kept
    EXPECT_EQ (c.history.size(), 32u);
    c.noteOn (71, 7950.0 + 4000.1);  // the held 70 started more than 4000 ms ago
    ASSERT_EQ (c.history.size(), 1u);
    EXPECT_EQ (c.history[0].note, 71);
    EXPECT_EQ (c.history[0].offMs, -1.0);
}

TEST (ChordCatcher, ANoteOffWithoutAnOpenEntryStillReleasesAndSettles)
{
    ChordCatcher c;
    c.noteOn (60, 0.0);
    c.noteOn (64, 10.0);
    c.noteOff (60, 20.0);
    const int changes = c.changes;
    EXPECT_FALSE (c.noteOff (60, 30.0)); // already closed: no history change
    EXPECT_EQ (c.changes, changes);
    EXPECT_TRUE (c.held == std::vector<int> { 64 });
    EXPECT_TRUE (c.noteOff (99, 90.0)); // no such note, but the gesture settles
    EXPECT_EQ (c.changes, changes);
    EXPECT_EQ (c.caught, (Chords { { 60, 64 } }));

    // The newest open entry of a repeated note is the one closed.
    ChordCatcher d;
    d.noteOn (60, 0.0);
    d.noteOn (60, 10.0);
    d.noteOff (60, 20.0);
    EXPECT_EQ (d.history[0].offMs, -1.0);
    EXPECT_EQ (d.history[1].offMs, 20.0);
    EXPECT_TRUE (d.held.empty()); // every occurrence leaves held
}

TEST (ChordCatcher, ResetForgetsAllButTheLastCatchTime)
{
    ChordCatcher c;
    press (c, { 60, 64 }, 0.0);
    c.settle (100.0);
    c.noteOn (67, 200.0);
    const int changes = c.changes;
    c.reset();
    EXPECT_TRUE (c.caught.empty());
    EXPECT_TRUE (c.history.empty());
    EXPECT_TRUE (c.held.empty());
    EXPECT_TRUE (c.heldAtStart.empty());
    EXPECT_TRUE (c.gesture.empty());
    EXPECT_EQ (c.gestureStart, -1.0);
    EXPECT_EQ (c.lastCatchStart, 0.0);
    EXPECT_EQ (c.changes, changes + 1);
}
