/*
 * Drives the undo history with gestures, scopes and direct calls on the grouped processor, then
 * checks the stacks, the parameter values and the change messages that result. The fixture
 * replaces the clock with a number, so a test turns a parameter, moves the time and calls the
 * timer callback itself instead of waiting. Change messages are posted, so they must be delivered
 * before they can be counted. Parameter values are normalised throughout, and a step holds the
 * state before its edit, not after it.
 */
#include "framework/undo/History.h"
#include "GroupedProcessor.h"
#include "testing/TestSupport.h"
#include "testing/ThreadChecks.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv
{
namespace
{
using fwtest::GroupedProcessor;

struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++values; }
    void parameterGestureChanged (int, bool starting) override { starting ? ++begins : ++ends; }
    int values = 0, begins = 0, ends = 0;
};

// A history on the grouped processor with a clock the test moves by hand, checked against the
// test's main thread, so that every call the tests make elsewhere shows it needs no check.
struct Fixture
{
    Fixture()
    {
        history.setClock ([this] { return now; });
        // No hooks are given, so the labels in these snapshots stay equal and only parameter
        // values can make a step.
        history.attach (&proc, {});
        history.addChangeListener (&changes);
    }
    // changes is declared after history and is destroyed before it, so it has to leave the
    // listener list first.
    ~Fixture() { history.removeChangeListener (&changes); }

    /** The commit timer firing at time t. */
    void fireAt (double t)
    {
        now = t;
        history.timerCallback();
    }

    /** Delivers the history's pending change messages and returns how many arrived. */
    int takeChanges()
    {
        EXPECT_TRUE (qtest::settle (10000)); // change messages are posted
        // Reading also resets the count, so each call reports only the messages since the previous
        // one.
        return std::exchange (changes.count, 0);
    }

    // What the history's message-thread members are checked against: this test's main thread.
    struct MessageThreadIds : shell::ThreadIds
    {
        MessageThreadIds() { noteMessageThread(); }
    } ids;
    // Declared before the history so that it is destroyed after it: the history's destructor still
    // removes itself from these parameters. The ids stand first for the same reason, as the
    // history keeps a pointer to them.
    GroupedProcessor proc;
    undo::History history { &ids };
    ChangeCounter changes;
    double now = 1000.0;
};

TEST (UndoSnapshot, DiffersOnLabelCountOrValuesBeyondTolerance)
{
    const undo::Snapshot base { { 0.5f, 0.25f, 1.0f }, "kit a" };
    struct Case
    {
        const char* what;
        undo::Snapshot other;
        bool differs;
    };
    // The two small offsets, 0.8e-5 and 1.5e-5, lie on either side of the tolerance of 1e-5, far
    // enough from it that float rounding near 0.25 cannot change the outcome.
    const Case cases[] = {
        { "identical", { { 0.5f, 0.25f, 1.0f }, "kit a" }, false },
        { "value within 1e-5", { { 0.5f, 0.25f + 0.8e-5f, 1.0f }, "kit a" }, false },
        { "value beyond 1e-5", { { 0.5f, 0.25f + 1.5e-5f, 1.0f }, "kit a" }, true },
        { "last value moved", { { 0.5f, 0.25f, 0.9f }, "kit a" }, true },
        { "label only", { { 0.5f, 0.25f, 1.0f }, "kit b" }, true },
        { "one value fewer", { { 0.5f, 0.25f }, "kit a" }, true },
        { "empty", { {}, "" }, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (base.differs (c.other), c.differs) << c.what;
        // Swapping the sides puts the shorter list once on the left and once on the right.
        EXPECT_EQ (c.other.differs (base), c.differs) << c.what << " (reversed)";
    }
}

TEST (UndoHistory, SnapshotsFollowParameterOrderAfterGrouping)
{
    Fixture f;
    const auto& ids = fwtest::processorOrder();
    // Tone gets 0.1, drive 0.2 and volume 0.3, so a snapshot taken in creation order would hold
    // the wrong numbers. The check below reads each value back from the processor, which allows
    // for parameters that snap to steps.
    for (int i = 0; i < ids.size(); ++i)
        f.proc.set (ids[i], i == 3 ? 1.0f : 0.1f * (float) (i + 1)); // bypass is a switch

    const auto s = f.history.takeSnapshot();
    ASSERT_EQ ((int) s.values.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i)
    {
        EXPECT_EQ (f.proc.index (ids[i]), i) << ids[i];
        EXPECT_FLOAT_EQ (s.values[(size_t) i], f.proc.value (ids[i])) << ids[i];
    }
    EXPECT_NEAR (s.values[0], 0.1f, 1e-6f); // "tone" leads although it was created sixth
}

// At 100 ms the callback finds less than 120 ms waited and re-arms, so the second turn joins the
// pending edit. At 130 ms it commits, and the second turn starts a step of its own. One undo then
// returns drive to its start in the first case and to 0.3 in the second.
TEST (UndoHistory, EditsCloserThanTheCommitDelayMerge)
{
    struct Case
    {
        double gapMs;
        int steps;
    };
    for (const auto c : { Case { 100.0, 1 }, Case { 130.0, 2 } })
    {
        Fixture f;
        const float start = f.proc.value ("drive");
        const double t0 = f.now;

        f.proc.turn ("drive", 0.3f);
        f.fireAt (t0 + c.gapMs); // where the commit timer would look at the clock
        f.proc.turn ("drive", 0.6f);
        // 500 ms after the second turn the delay is over in both cases, so whatever is pending
        // gets committed.
        f.fireAt (t0 + c.gapMs + 500.0);

        ASSERT_EQ ((int) f.history.undoSteps().size(), c.steps) << c.gapMs << " ms";
        EXPECT_FALSE (f.history.isPending());
        // The oldest step starts from the state before the first turn either way.
        EXPECT_FLOAT_EQ (f.history.undoSteps().front().values[(size_t) f.proc.index ("drive")], start);
        f.history.undo();
        EXPECT_FLOAT_EQ (f.proc.value ("drive"), c.steps == 1 ? start : 0.3f) << c.gapMs << " ms";
    }
}

// Uses neither the fixture nor a test clock, so this is the test where the history's own timer has
// to fire and commit by itself.
TEST (UndoHistory, CommitWaitsForTheDelayWithTheRealClock)
{
    GroupedProcessor proc;
    undo::History history;
    history.attach (&proc, {});

    proc.turn ("gain", 0.9f);
    EXPECT_TRUE (history.isPending());
    EXPECT_TRUE (history.undoSteps().empty());
    ASSERT_TRUE (qtest::pumpUntil ([&] { return history.undoSteps().size() == 1; }, 3000));
    EXPECT_FALSE (history.isPending());
    // The step holds gain's default of 0.5, the value from before the turn to 0.9.
    EXPECT_FLOAT_EQ (history.undoSteps().back().values[(size_t) proc.index ("gain")], 0.5f);
}

TEST (UndoHistory, NestedScopesMakeOneStepCommittedAfterTheOutermostEnds)
{
    Fixture f;
    {
        undo::EditScope outer (&f.history);
        // The scope has taken the count to 1, so this turn moves it to 2 and back and never
        // reaches the commit timer.
        f.proc.turn ("tone", 0.8f);
        {
            undo::EditScope inner (&f.history);
            f.proc.turn ("steps", 1.0f);
            EXPECT_EQ (f.history.nestingDepth(), 2); // the gestures nest inside as well
        }
        EXPECT_EQ (f.history.nestingDepth(), 1);
        f.fireAt (f.now + 1000.0); // a stray timer while the outer scope is open commits nothing
        EXPECT_TRUE (f.history.undoSteps().empty());
        EXPECT_TRUE (f.history.isPending());
    }
    EXPECT_EQ (f.history.nestingDepth(), 0);
    // The outer scope ended at the present clock time, so 119 ms is one short of the delay. The
    // next call adds 2, and at 121 ms the edit is committed.
    f.fireAt (f.now + 119.0);
    EXPECT_TRUE (f.history.undoSteps().empty());
    f.fireAt (f.now + 2.0);
    ASSERT_EQ (f.history.undoSteps().size(), 1u);

    f.history.undo();
    // Tone's default of 0 lies in the middle of its range from -12 to 12, which is 0.5 normalised.
    EXPECT_FLOAT_EQ (f.proc.value ("tone"), 0.5f);
    EXPECT_FLOAT_EQ (f.proc.value ("steps"), f.proc.param ("steps").getDefaultValue());
}

TEST (UndoHistory, KeepsTheNewestHundredSteps)
{
    Fixture f;
    // Set without a gesture, so the starting value of 0 is not itself recorded as a step.
    f.proc.set ("gain", 0.0f);
    // Turn k goes from (k - 1)/200 to k/200, a move of 0.005 and well above the tolerance, so each
    // of the 101 turns makes a step and the last one pushes out the first.
    for (int k = 1; k <= 101; ++k)
    {
        f.proc.turn ("gain", (float) k / 200.0f);
        f.fireAt (f.now + 200.0);
    }
    const auto gain = (size_t) f.proc.index ("gain");
    ASSERT_EQ ((int) f.history.undoSteps().size(), undo::History::maxSteps);
    // The step that started from 0 was the oldest and is gone; the newest starts from 100/200.
    EXPECT_FLOAT_EQ (f.history.undoSteps().front().values[gain], 1.0f / 200.0f);
    EXPECT_FLOAT_EQ (f.history.undoSteps().back().values[gain], 100.0f / 200.0f);

    for (int k = 0; k < 100; ++k)
        f.history.undo();
    EXPECT_FLOAT_EQ (f.proc.value ("gain"), 1.0f / 200.0f);
    EXPECT_FALSE (f.history.canUndo());
    // One undo more than there are steps must change neither the value nor the redo stack, which
    // still counts 100.
    f.history.undo();
    EXPECT_FLOAT_EQ (f.proc.value ("gain"), 1.0f / 200.0f);
    EXPECT_EQ ((int) f.history.redoSteps().size(), 100);
}

TEST (UndoHistory, UndoAndRedoRestoreValuesAndLabelsThroughTheHooks)
{
    GroupedProcessor proc;
    undo::History history;
    double now = 0.0;
    history.setClock ([&] { return now; });

    juce::String kit = "kick.wav";
    juce::StringArray calls;
    // The hooks stand in the order label, restore, applying. The restore hook writes kit back, so
    // the label hook sees the restored text when the next snapshot is taken.
    history.attach (&proc, { [&] { return kit; },
                             [&] (const juce::String& label) { calls.add ("restore " + label); kit = label; },
                             [&] (bool on) { calls.add (on ? "applying on" : "applying off"); } });

    {
        // The scope takes its snapshot while kit still names one file. Changing kit before the
        // scope opened would leave the old label out of the step.
        undo::EditScope scope (&history);
        kit = "kick.wav\nsnare.wav";
        proc.turn ("mode", 1.0f);
        proc.turn ("volume", 0.25f);
    }
    now += 200.0;
    history.timerCallback();
    ASSERT_EQ (history.undoSteps().size(), 1u);
    EXPECT_TRUE (calls.isEmpty()); // recording calls no restore or applying hook

    history.undo();
    EXPECT_EQ (kit, "kick.wav");
    // Mode starts at the second of three choices, which is 0.5 normalised.
    EXPECT_FLOAT_EQ (proc.value ("mode"), 0.5f);
    EXPECT_FLOAT_EQ (proc.value ("volume"), proc.param ("volume").getDefaultValue());
    // The label is restored between the two applying calls, so a product can treat parameters and
    // label as one change.
    EXPECT_EQ (calls, juce::StringArray ({ "applying on", "restore kick.wav", "applying off" }));
    EXPECT_FALSE (history.isPending()); // the gestures of applying opened no edit
    EXPECT_FALSE (history.isApplying());

    calls.clear();
    history.redo();
    EXPECT_EQ (kit, "kick.wav\nsnare.wav");
    EXPECT_FLOAT_EQ (proc.value ("mode"), 1.0f);
    EXPECT_FLOAT_EQ (proc.value ("volume"), 0.25f);
    EXPECT_EQ (calls, juce::StringArray ({ "applying on", "restore kick.wav\nsnare.wav", "applying off" }));
    EXPECT_EQ (history.undoSteps().size(), 1u);
    EXPECT_TRUE (history.redoSteps().empty());
    EXPECT_FALSE (history.isPending());
}

TEST (UndoHistory, ALabelChangeAloneIsAStepAndANoOpEditIsNot)
{
    Fixture f;
    juce::String name = "Init";
    // Attaching the same processor again swaps the hooks; the history leaves the parameters first,
    // so it does not listen twice.
    f.history.attach (&f.proc, { [&] { return name; }, [&] (const juce::String& l) { name = l; }, {} });

    // Values that come back to within 1e-5 and an unchanged label: no step, no message.
    const float start = f.proc.value ("drive");
    {
        undo::EditScope scope (&f.history);
        f.proc.turn ("drive", 0.9f);
        // Ends 0.5e-5 above the start, half the tolerance. The edit as a whole counts as unchanged
        // although drive went to 0.9 on the way.
        f.proc.turn ("drive", start + 0.5e-5f);
    }
    f.fireAt (f.now + 200.0);
    EXPECT_TRUE (f.history.undoSteps().empty());
    EXPECT_FALSE (f.history.isPending());
    EXPECT_EQ (f.takeChanges(), 0);

    {
        undo::EditScope scope (&f.history);
        // No parameter moves here, so the label is the only difference the commit can find.
        name = "Punchy";
    }
    f.fireAt (f.now + 200.0);
    ASSERT_EQ (f.history.undoSteps().size(), 1u);
    EXPECT_EQ (f.takeChanges(), 1);
    f.history.undo();
    EXPECT_EQ (name, "Init");
    EXPECT_EQ (f.takeChanges(), 1);
}

TEST (UndoHistory, ChangeMessagesOnlyForStepsAddedOrApplied)
{
    Fixture f;
    f.history.undo();
    f.history.redo();
    EXPECT_EQ (f.takeChanges(), 0); // empty stacks: nothing happens, nobody is told

    f.proc.turn ("gain", 0.1f);
    // Delivering messages may also let the real timer fire, but the test clock has not moved, so
    // the history sees 0 ms waited and only re-arms.
    EXPECT_EQ (f.takeChanges(), 0); // pending, not committed
    f.fireAt (f.now + 200.0);
    EXPECT_EQ (f.takeChanges(), 1);
    f.history.undo();
    EXPECT_EQ (f.takeChanges(), 1);
    f.history.redo();
    EXPECT_EQ (f.takeChanges(), 1);
}

TEST (UndoHistory, AnEditAfterUndoClearsRedoAndUndoRedoRoundTrips)
{
    Fixture f;
    f.proc.turn ("tone", 0.7f);
    f.fireAt (f.now + 200.0);
    f.proc.turn ("tone", 0.9f);
    f.fireAt (f.now + 200.0);
    ASSERT_EQ (f.history.undoSteps().size(), 2u);

    f.history.undo();
    EXPECT_FLOAT_EQ (f.proc.value ("tone"), 0.7f);
    f.history.redo();
    EXPECT_FLOAT_EQ (f.proc.value ("tone"), 0.9f);
    // Leaves one step on each stack, so there is a redo step for the next edit to remove.
    f.history.undo();
    ASSERT_TRUE (f.history.canRedo());

    f.proc.turn ("drive", 0.05f);
    f.fireAt (f.now + 200.0);
    EXPECT_FALSE (f.history.canRedo());
    // One step was left after the undo and the drive edit adds one.
    EXPECT_EQ (f.history.undoSteps().size(), 2u);
}

TEST (UndoHistory, UndoCommitsAClosedEditButLeavesAnOpenOnePending)
{
    Fixture f;
    f.proc.turn ("gain", 0.2f);
    f.fireAt (f.now + 200.0);
    ASSERT_EQ (f.history.undoSteps().size(), 1u);

    // Closed but not yet committed: undo commits it first, then takes it back.
    f.proc.turn ("gain", 0.4f);
    ASSERT_TRUE (f.history.isPending());
    // The commit puts 0.2 on top of the earlier 0.5, and the undo takes it off again. That leaves
    // one undo step, with 0.4 waiting for redo.
    f.history.undo();
    EXPECT_FLOAT_EQ (f.proc.value ("gain"), 0.2f);
    EXPECT_EQ (f.history.undoSteps().size(), 1u);
    EXPECT_EQ (f.history.redoSteps().size(), 1u);

    // Open: the gesture's edit stays pending while the newest committed step is undone.
    auto& drive = f.proc.param ("drive");
    drive.beginChangeGesture();
    drive.setValueNotifyingHost (0.8f);
    // The open gesture holds the nesting at 1, so this undo skips the commit and goes straight to
    // the step that holds gain at 0.5.
    f.history.undo();
    EXPECT_FLOAT_EQ (f.proc.value ("gain"), 0.5f);
    EXPECT_TRUE (f.history.isPending());
    EXPECT_EQ (f.history.nestingDepth(), 1);
    EXPECT_TRUE (f.history.undoSteps().empty());
    drive.endChangeGesture();
    f.fireAt (f.now + 200.0);
    // The edit began with gain at 0.2 and the undo has since set 0.5, so closing it finds a
    // difference and records a step.
    EXPECT_EQ (f.history.undoSteps().size(), 1u);
}

TEST (UndoHistory, CanUndoSeesAPendingEditThatChangedSomething)
{
    Fixture f;
    EXPECT_FALSE (f.history.canUndo());
    auto& p = f.proc.param ("tone");
    p.beginChangeGesture();
    // An edit is pending, but its snapshot still equals the present state, so there is nothing to
    // take back.
    EXPECT_FALSE (f.history.canUndo()); // open but nothing moved yet
    p.setValueNotifyingHost (0.1f);
    EXPECT_TRUE (f.history.canUndo());
    EXPECT_TRUE (f.history.undoSteps().empty());
    p.endChangeGesture();
}

TEST (UndoHistory, StrayEndsAndCallsWithoutAProcessorChangeNothing)
{
    Fixture f;
    // An end without a pending edit returns before it starts the timer; otherwise a stray gesture
    // end would schedule a commit.
    f.history.endEdit();
    EXPECT_FALSE (f.history.isPending());
    EXPECT_EQ (f.history.nestingDepth(), 0);
    EXPECT_FALSE (f.history.isTimerRunning());

    undo::History detached;
    detached.beginEdit();
    EXPECT_FALSE (detached.isPending());
    {
        undo::EditScope nothing (nullptr);
        // The scope calls begin and end as usual, and both return because no processor is
        // attached.
        undo::EditScope alsoNothing (&detached);
    }
    EXPECT_FALSE (detached.isPending());
    detached.applySnapshot ({ { 1.0f }, "x" });
    EXPECT_FALSE (detached.canUndo());
}

TEST (UndoHistory, OtherThreadsNeverRecord)
{
    Fixture f;
    std::thread other ([&]
    {
        f.history.beginEdit();
        f.history.beginEditOnMessageThread();
        { undo::EditScope scope (&f.history); }
        // The gesture callbacks run on the calling thread and stop at the thread check, while gain
        // itself does change.
        f.proc.turn ("gain", 0.9f);   // a gesture begun on another thread
        f.proc.set ("drive", 0.9f);   // automation
        f.history.undo();
    });
    other.join();
    EXPECT_FALSE (f.history.isPending());
    EXPECT_EQ (f.history.nestingDepth(), 0);
    // If any of those calls had left an edit pending, this late callback would commit it and the
    // stack would not be empty.
    f.fireAt (f.now + 500.0);
    EXPECT_TRUE (f.history.undoSteps().empty());

    // Automation on the message thread without a gesture is not recorded either.
    f.proc.set ("tone", 0.2f);
    EXPECT_FALSE (f.history.isPending());

    // An edit opened here cannot be closed from another thread.
    f.history.beginEdit();
    // Both calls return at the thread check, so the edit stays open at depth 1 until the main
    // thread ends it.
    std::thread closer ([&] { f.history.endEdit(); f.history.commit(); });
    closer.join();
    EXPECT_EQ (f.history.nestingDepth(), 1);
    EXPECT_TRUE (f.history.isPending());
    f.history.endEdit();
    EXPECT_EQ (f.history.nestingDepth(), 0);
}

TEST (UndoHistory, ApplyingAShortSnapshotTouchesOnlyWhatMoved)
{
    Fixture f;
    GestureCounter tone, drive, volume;
    f.proc.param ("tone").addListener (&tone);
    f.proc.param ("drive").addListener (&drive);
    f.proc.param ("volume").addListener (&volume);

    // Two values for a processor of seven: tone stays put (within 1e-6), drive moves, the rest
    // is left alone.
    const float toneNow = f.proc.value ("tone");
    // Tone is off by 0.5e-6, half of what applying tolerates, so it gets neither a gesture nor a
    // value. Drive moves from 0.2 to 0.75 inside exactly one gesture.
    f.history.applySnapshot ({ { toneNow + 0.5e-6f, 0.75f }, "" });
    EXPECT_EQ (tone.begins + tone.values, 0);
    EXPECT_EQ (drive.begins, 1);
    EXPECT_EQ (drive.ends, 1);
    EXPECT_EQ (drive.values, 1);
    EXPECT_FLOAT_EQ (f.proc.value ("drive"), 0.75f);
    EXPECT_EQ (volume.begins + volume.values, 0);
    EXPECT_FALSE (f.history.isPending());

    // The counters are declared after the fixture and die before its parameters do, so they must
    // be removed here.
    f.proc.param ("tone").removeListener (&tone);
    f.proc.param ("drive").removeListener (&drive);
    f.proc.param ("volume").removeListener (&volume);
}

TEST (UndoHistory, ClearDropsEverythingAndIsCarriedToTheMessageThread)
{
    Fixture f;
    f.proc.turn ("gain", 0.1f);
    f.fireAt (f.now + 200.0);
    f.proc.turn ("gain", 0.2f);
    f.fireAt (f.now + 200.0);
    // Together with the gesture opened next, this leaves an undo step, a redo step and a pending
    // edit, so the clear has something of each to drop.
    f.history.undo();
    f.proc.param ("tone").beginChangeGesture();
    // Delivers and discards the messages of the steps so far, so the count below belongs to the
    // clear alone.
    f.takeChanges();

    f.history.clear();
    EXPECT_TRUE (f.history.undoSteps().empty());
    EXPECT_TRUE (f.history.redoSteps().empty());
    EXPECT_FALSE (f.history.isPending());
    EXPECT_EQ (f.history.nestingDepth(), 0);
    EXPECT_EQ (f.takeChanges(), 1);
    f.proc.param ("tone").endChangeGesture(); // the dropped gesture's end records nothing
    EXPECT_FALSE (f.history.isPending());

    // A host that restores state on another thread: the clear waits for the message thread.
    f.proc.turn ("gain", 0.3f);
    f.fireAt (f.now + 200.0);
    ASSERT_EQ (f.history.undoSteps().size(), 1u);
    f.takeChanges();
    std::thread host ([&] { f.history.clear(); });
    host.join();
    // The message loop has not run since the other thread asked, so the step is still there; it
    // goes once messages are delivered.
    EXPECT_EQ (f.history.undoSteps().size(), 1u);
    EXPECT_TRUE (qtest::pumpUntil ([&] { return f.history.undoSteps().empty(); }, 2000));
    EXPECT_EQ (f.takeChanges(), 1);
}

TEST (UndoHistory, ReattachingFollowsOnlyTheNewProcessor)
{
    GroupedProcessor second; // outlives the history that follows it
    Fixture f;
    f.history.attach (&second, {});
    f.proc.turn ("gain", 0.9f);
    EXPECT_FALSE (f.history.isPending());
    second.turn ("gain", 0.9f);
    EXPECT_TRUE (f.history.isPending());
    // Commits the edit on the second processor, so the undo below applies there and leaves the
    // first one's 0.9 in place.
    f.fireAt (f.now + 200.0);
    f.history.undo();
    EXPECT_FLOAT_EQ (second.value ("gain"), 0.5f);
    EXPECT_FLOAT_EQ (f.proc.value ("gain"), 0.9f);
}
// These four members report a call from another thread through their thread check, where others
// such as undo simply return.
TEST (UndoHistory, MembersWithNoAnswerForAnotherThreadFailTheirCheckThere)
{
    Fixture f;
    f.proc.turn ("gain", 0.9f);
    f.fireAt (f.now + 500.0);
    ASSERT_EQ (f.history.undoSteps().size(), 1u);
    // A copy, so the snapshot stays valid whatever the calls below do to the stack.
    const auto snapshot = f.history.undoSteps().front();

    struct Case
    {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "attach", [&] { f.history.attach (&f.proc, {}); } },
        { "a snapshot applied", [&] { f.history.applySnapshot (snapshot); } },
        { "can undo", [&] { (void) f.history.canUndo(); } },
        { "can redo", [&] { (void) f.history.canRedo(); } },
    };
    qtest::CaughtChecks caught;
    for (const auto& c : cases)
        qtest::expectMessageThreadOnly (caught, c.what, c.call);
}
} // namespace
} // namespace qv
