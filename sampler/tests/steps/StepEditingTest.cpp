// Step editing in the step view: every press-drag-release gesture on the steps as a table (each
// one undo step that undo takes back whole), the step menu on a row without a store row, mute and
// solo with their Option variants and column heads, the volume knob, and a real drag on the
// private display with the fake pointer.

#include "sampler/tests/StepsViewTestSupport.h"

namespace qv::sampler
{
namespace
{
using stepstest::StepsRig;

juce::Point<float> off (juce::Point<float> p, float dx, float dy) { return p.translated (dx, dy); }
// Row 0 serves for every row, since only the x is used. Differences such as cellX (6) - cellX (1)
// give the sideways offset that carries the pointer from one column to another.
float cellX (int s) { return StepsView::cellBounds (0, s).toFloat().getCentreX(); }
} // namespace

TEST (TembrixStepEditing, EveryStepGestureAsOneUndoStep)
{
    struct Case
    {
        // Each gesture is described by the steps before it, the pointer's path and the steps after
        // it. A step that is not listed is off, so the lists need only name the ones that matter.
        const char* what;
        std::vector<std::pair<int, int>> before; // (step, velocity) already on
        int length;
        int from;
        // Every offset counts from the press and not from the move before: { 0, -3 } then { 0, -5
        // } ends 5 pixels up, not 8.
        std::vector<juce::Point<float>> moves; // offsets from the press point
        std::vector<std::pair<int, int>> after;
    };
    // Small moves still count as a click, and the first clear direction decides the gesture. Up
    // and down change the velocity by one a pixel and clamp it: 125 + 40 stops at 127, and an
    // empty step starts from 100, so 200 down stops at 1 and never turns the step off. Sideways,
    // the pressed step decides between filling and clearing. Going back does not undo what was
    // passed: the drag out to step 6 and back to 3 leaves 5 and 6 filled.
    const std::vector<Case> cases {
        { "a click on an empty step turns it on at 100", {}, 16, 1, {}, { { 1, 100 } } },
        { "a click on a step that is on clears it", { { 1, 80 } }, 16, 1, {}, {} },
        { "a 2-pixel wobble still clears", { { 1, 80 } }, 16, 1, { { 1, 1 }, { 2, 0 } }, {} },
        { "5 pixels up is 5 harder and stays on", { { 1, 80 } }, 16, 1, { { 0, -3 }, { 0, -5 } }, { { 1, 85 } } },
        { "up stops at 127", { { 1, 125 } }, 16, 1, { { 0, -40 } }, { { 1, 127 } } },
        { "200 pixels down stops at 1", {}, 16, 1, { { 0, 100 }, { 0, 200 } }, { { 1, 1 } } },
        { "sideways from empty fills the empty ones and keeps what is on",
          { { 4, 60 } }, 16, 1, { { 25, 0 }, { cellX (6) - cellX (1), 0 }, { cellX (3) - cellX (1), 0 } },
          { { 1, 100 }, { 2, 100 }, { 3, 100 }, { 4, 60 }, { 5, 100 }, { 6, 100 } } },
        { "sideways from a step that is on clears what it passes",
          { { 2, 90 }, { 3, 70 }, { 9, 50 } }, 16, 2, { { 10, 1 }, { cellX (5) - cellX (2), 2 } }, { { 9, 50 } } },
        { "sideways past the end of 8 steps stops at the last", {}, 8, 5, { { cellX (12) - cellX (5), 0 } },
          { { 5, 100 }, { 6, 100 }, { 7, 100 } } },
        { "sideways to the left fills backwards", {}, 16, 6, { { cellX (3) - cellX (6), 0 } },
          { { 3, 100 }, { 4, 100 }, { 5, 100 }, { 6, 100 } } },
    };
    for (const auto& c : cases)
    {
        StepsRig rig;
        auto& v = rig.view();
        // The pattern's length goes straight into the store, so the view is refreshed before the
        // pointer touches it.
        rig.store().lengths[0].store (c.length);
        v.refreshRows();
        for (const auto& [s, vel] : c.before)
            rig.setVelocity (1, s, vel);
        const auto start = rig.velocities (1);
        // The steps set up above must not count as undo steps; with the history emptied here, the
        // single step expected below is the gesture's own. The starting velocities are read first,
        // for the check after undo.
        rig.processor->history().clear();

        const auto from = StepsRig::cellCentre (1, c.from);
        std::vector<juce::Point<float>> through;
        for (const auto& m : c.moves)
            through.push_back (off (from, m.x, m.y));
        // The handlers are called directly, with the press point handed to every event, as a real
        // drag would report it.
        v.mouseDown (stepstest::eventAt (v, from, from));
        for (const auto& p : through)
            v.mouseDrag (stepstest::eventAt (v, from, p));
        // A gesture without moves is released where it was pressed, which makes it a plain click.
        v.mouseUp (stepstest::eventAt (v, from, through.empty() ? from : through.back(), {}));

        // All 16 steps are compared, so a fill that runs past the last step of the 8-step pattern
        // is caught as well.
        std::vector<int> want (16, 0);
        for (const auto& [s, vel] : c.after)
            want[(size_t) s] = vel;
        EXPECT_EQ (rig.velocities (1), want) << c.what;
        EXPECT_EQ (rig.undoSteps(), 1u) << c.what;
        rig.processor->history().undo();
        EXPECT_EQ (rig.velocities (1), start) << c.what << ": undo takes the whole gesture back";
    }
}

TEST (TembrixStepEditing, TheStepMenuBindsARowOnlyWhenItEdits)
{
    StepsRig rig;
    auto& v = rig.view();
    ASSERT_GE (v.rows.size(), 2u);
    // Passing false only asks for the store row and gets -1 when there is none, so the check
    // itself creates nothing.
    ASSERT_EQ (v.storeRowOf (2, false), -1) << "showing a row makes no store row";
    juce::PopupMenu menu;
    v.gestures.showStepMenu (menu, 2, 3);
    // Clear starts as enabled, so the test also fails if the menu has no item 30.
    bool anyTicked = false, clearEnabled = true;
    // The true makes the iterator go into submenus too, so a tick hidden in one of them is found.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        anyTicked |= it.getItem().isTicked;
        if (it.getItem().itemID == 30)
            clearEnabled = it.getItem().isEnabled;
    }
    EXPECT_FALSE (anyTicked);
    EXPECT_FALSE (clearEnabled);
    EXPECT_EQ (v.storeRowOf (2, false), -1);

    // The first real edit is what gives the row its place in the store, and it turns the empty
    // step on at 100.
    v.gestures.applyStepMenu (2, 3, 10); // "always"
    ASSERT_GE (v.storeRowOf (2, false), 0);
    EXPECT_EQ (rig.velocities (2)[3], 100);

    // Each choice is committed before the next one, so that they stay apart in the history: five
    // choices, five undo steps.
    rig.processor->history().commit();
    v.gestures.applyStepMenu (2, 5, 5); // x4 on an empty step
    const auto step = rig.store().getStep (0, v.storeRowOf (2, false), 5);
    EXPECT_EQ (step.velocity, 100);
    EXPECT_EQ (step.rolls, 4);
    rig.processor->history().commit();
    v.gestures.applyStepMenu (2, 5, 12); // 50 % of the time
    rig.processor->history().commit();
    v.gestures.applyStepMenu (2, 5, 166); // 66 % swing
    rig.processor->history().commit();
    // Chance and swing were set one after the other on the same step; the four rolls must survive
    // both.
    const auto edited = rig.store().getStep (0, v.storeRowOf (2, false), 5);
    EXPECT_EQ (edited.chance, 50);
    EXPECT_EQ (edited.swing, 66);
    EXPECT_EQ (edited.rolls, 4);
    v.gestures.applyStepMenu (2, 5, 30);
    EXPECT_EQ (rig.store().getStep (0, v.storeRowOf (2, false), 5).velocity, 0);
    EXPECT_EQ (rig.undoSteps(), 5u) << "each menu choice is one step";
}

TEST (TembrixStepEditing, MuteSoloAndTheirColumnHeads)
{
    StepsRig rig;
    auto& v = rig.view();
    rig.catchStatus();
    const int n = (int) v.rows.size();
    ASSERT_EQ (n, 5) << "the starter kit's sounds";
    // A row without a store row counts as not muted, since there is nothing yet that could hold
    // its mute.
    const auto muted = [&] {
        std::vector<bool> out;
        for (int j = 0; j < n; ++j)
        {
            const int r = v.storeRowOf (j, false);
            out.push_back (r >= 0 && rig.store().mute[(size_t) r].load());
        }
        return out;
    };
    // Points inside a row's mute and solo boxes, in the view's coordinates. The column heads are
    // clicked at the same x, at y 46.
    const auto mBox = [&] (int row) { return juce::Point<float> (113.0f, (float) v.rowTop (row) + 10.0f); };
    const auto sBox = [&] (int row) { return juce::Point<float> (129.0f, (float) v.rowTop (row) + 10.0f); };

    // The Option click on row 2 has to mute rows that had no store row until now, and leaves the
    // clicked one heard.
    rig.gesture (mBox (2), {}, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_EQ (muted(), (std::vector<bool> { true, true, false, true, true })) << "Option: every other row muted";
    // The column head goes by the state it finds: with any row muted it frees them all, with none
    // muted it mutes all five. The two clicks here take one branch each.
    rig.gesture ({ 113.0f, 46.0f }, {});
    EXPECT_EQ (muted(), std::vector<bool> (5, false));
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "every row heard again");
    rig.gesture ({ 113.0f, 46.0f }, {});
    EXPECT_EQ (muted(), std::vector<bool> (5, true));
    rig.gesture (mBox (0), {});
    EXPECT_EQ (muted()[0], false) << "a plain click flips one row";

    // Plain solo clicks add up, so rows 1 and 3 are both on when the Option click on row 4 has to
    // drop them.
    rig.gesture (sBox (1), {});
    rig.gesture (sBox (3), {});
    rig.gesture (sBox (4), {}, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    // Counts over the whole solo array and not just the five rows in view, so a solo left on
    // elsewhere would show.
    int soloed = 0;
    for (auto& s : rig.store().solo)
        soloed += s.load() ? 1 : 0;
    EXPECT_EQ (soloed, 1);
    EXPECT_TRUE (rig.store().solo[(size_t) v.storeRowOf (4, false)].load()) << "Option: just this one";
    rig.gesture ({ 129.0f, 46.0f }, {});
    EXPECT_FALSE (rig.store().anySolo());
    // Four clicks on mutes and four on solos, the column heads included.
    EXPECT_EQ (rig.undoSteps(), 8u) << "every click one step";
}

TEST (TembrixStepEditing, TheVolumeKnobDragsAndADoubleClickResets)
{
    StepsRig rig;
    auto& v = rig.view();
    const int row = 1;
    // The knob changes the sound and not the step row, so the gain is read through the row's zone
    // index.
    const int zone = v.rows[(size_t) row].zoneIndex;
    rig.processor->editing().editZone (zone, [] (Zone& z) { z.gain = 0.0f; });
    const juce::Point<float> knob (569.0f, (float) v.rowTop (row) + 11.0f);
    // Offsets count from the press: 30 pixels up gives 6 dB, so a pixel is 0.2 dB. The 100 pixels
    // of the next drag would add 20 dB and are held at +12.
    rig.gesture (knob, { knob.translated (0, -10), knob.translated (0, -30) });
    EXPECT_FLOAT_EQ (rig.processor->editing().zones()[(size_t) zone].gain, 6.0f);
    EXPECT_EQ (v.getProperties()["hintValue"].toString(), "+6.0 db");
    rig.gesture (knob, { knob.translated (0, -100) });
    EXPECT_FLOAT_EQ (rig.processor->editing().zones()[(size_t) zone].gain, 12.0f);
    EXPECT_EQ (rig.undoSteps(), 2u);
    // The double click goes straight to its handler without a press and release around it, so the
    // change is committed by hand.
    v.mouseDoubleClick (stepstest::eventAt (v, knob, knob));
    rig.processor->history().commit();
    EXPECT_FLOAT_EQ (rig.processor->editing().zones()[(size_t) zone].gain, 0.0f);
    EXPECT_EQ (rig.undoSteps(), 3u);
    // Undo returns to the 12 dB from before the reset, not to the 6 dB of the first drag.
    rig.processor->history().undo();
    EXPECT_FLOAT_EQ (rig.processor->editing().zones()[(size_t) zone].gain, 12.0f);
}

TEST (TembrixStepEditing, DraggingOutWithoutStepsSaysSoAndNeverDrags)
{
    StepsRig rig;
    auto& v = rig.view();
    rig.catchStatus();
    juce::StringArray asked;
    // writeMidi is replaced by a recorder, so the test sees what would be written without a file
    // being made. Each request is noted as its kind followed by its row: "chain" with row -1
    // becomes "chain-1".
    v.writeMidi = [&] (const juce::String& what, int row) {
        asked.add (what + juce::String (row));
        return juce::String();
    };
    const juce::Point<float> name (20.0f, (float) v.rowTop (0) + 10.0f);
    rig.gesture (name, { name.translated (10, 0) });
    EXPECT_TRUE (asked.isEmpty()) << "a row that never had steps has no store row to write";
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "no steps in this row yet");

    rig.statuses.clear();
    // With a chain of two patterns, the plain drag and the Option drag ask for different things;
    // row -1 in both requests means no single row was picked.
    rig.store().setChainText ("AB");
    const auto drag = v.regionBounds ("drag").toFloat().getCentre();
    rig.gesture (drag, { drag.translated (-10, 5) });
    rig.gesture (drag, { drag.translated (-10, 5) },
             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier));
    EXPECT_EQ (asked.joinIntoString (","), "chain-1,pattern-1") << "Option: just the shown pattern";
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "no steps in this pattern yet|no steps in this pattern yet");
}

// A real drag on the private display: the pointer presses an empty step, drags it sideways over
// four more columns and lets go; the store has the five steps, as one undo step.
TEST (TembrixStepEditingOnScreen, ASidewaysDragFillsTheRowAsOneUndoStep)
{
    stepstest::StepsOnScreen screen;
    if (! screen.ready())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& v = rig.view();
    rig.processor->history().clear();
    // Cell centres are in the view's space, while the pointer moves in whole screen pixels, hence
    // the conversion and the rounding.
    const auto screenAt = [&v] (int s) { return v.localPointToGlobal (StepsRig::cellCentre (2, s)).roundToInt(); };
    ASSERT_TRUE (screen.input.moveTo (screenAt (2)));
    ASSERT_TRUE (screen.input.press (true));
    // The press arrives through the message loop; moving on before the view has taken it as a step
    // press could lose the start of the drag.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return v.gestures.pressKind == StepGestures::stepPress; }, 10000));
    // The pointer is sent only to columns 4 and 6, yet 3 and 5 must fill too: a drag covers the
    // steps between two positions.
    ASSERT_TRUE (screen.input.dragTo (screenAt (4)));
    ASSERT_TRUE (screen.input.dragTo (screenAt (6)));
    ASSERT_TRUE (screen.input.press (false));
    // Waits for the release and for the history to have nothing pending; read earlier, the undo
    // count could miss the gesture.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return v.gestures.pressKind == StepGestures::noPress && ! rig.processor->history().isPending(); }, 10000));

    EXPECT_EQ (rig.velocities (2), (std::vector<int> { 0, 0, 100, 100, 100, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    EXPECT_EQ (rig.undoSteps(), 1u);
    rig.processor->history().undo();
    EXPECT_EQ (rig.velocities (2), std::vector<int> (16, 0));
}
} // namespace qv::sampler

namespace qv::sampler
{
// On the private display: a right-click on an empty step opens the step menu at the cell, and
// "x4 (four hits)" makes a step at velocity 100 with four rolls, as one undo step.
TEST (TembrixStepEditingOnScreen, TheStepMenuFromARightClickMakesARoll)
{
    stepstest::StepsOnScreen screen;
    if (! screen.ready())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& v = rig.view();
    // The whole cell is converted and not just its centre, because its bottom edge is needed to
    // check where the menu opens.
    const auto cell = v.localAreaToGlobal (StepsView::cellBounds (1, 9));
    ASSERT_TRUE (screen.input.menuClick (cell.getCentre(), 3));
    ASSERT_TRUE (qtest::pumpUntil ([] { return edtest::openMenu() != nullptr; }, 10000));
    juce::Component* roll = nullptr;
    for (auto* item : edtest::menuItems (*edtest::openMenu()))
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->getTitle() == "x4 (four hits)")
            roll = item;
    ASSERT_NE (roll, nullptr) << "the rolls are in the menu";
    // Up to 40 pixels either way are allowed between the cell's bottom and the menu's top.
    EXPECT_LE (std::abs (edtest::openMenu()->getScreenY() - cell.getBottom()), 40) << "the menu opens at the cell";
    ASSERT_TRUE (screen.input.menuClick (roll->getScreenBounds().getCentre()));
    // The velocity alone is not enough: the edit must also have left the pending state before undo
    // steps are counted.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return rig.velocities (1)[9] > 0 && ! rig.processor->history().isPending(); }, 10000));
    const auto step = rig.store().getStep (0, v.storeRowOf (1, false), 9);
    EXPECT_EQ (step.velocity, 100);
    EXPECT_EQ (step.rolls, 4);
    EXPECT_EQ (rig.undoSteps(), 1u);
}
} // namespace qv::sampler

namespace qv::sampler
{
// From the mouse to the speakers: two steps clicked on the kick's row and PLAY pressed with WITH
// DAW off sound the kick at the first and the fifth sixteenth (120 bpm: 6000 samples each), with
// silence between.
TEST (TembrixStepEditing, ClickedStepsSoundAtTheirTimesOncePlayIsPressed)
{
    StepsRig rig;
    auto& v = rig.view();
    auto& p = *rig.processor;
    // The kick is found by name, so the kit's order does not matter; -1 stops the test if there is
    // none.
    int kick = -1;
    for (int r = 0; r < (int) v.rows.size(); ++r)
        if (v.rows[(size_t) r].name.equalsIgnoreCase ("kick"))
            kick = r;
    ASSERT_GE (kick, 0);
    // Without sample data the kick would be silent, and the timing checks would fail for the wrong
    // reason.
    ASSERT_NE (p.editing().zones()[(size_t) v.rows[(size_t) kick].zoneIndex].sample, nullptr);
    for (int s : { 0, 4 })
        rig.gesture (StepsRig::cellCentre (kick - v.firstRow, s));
    ASSERT_EQ (rig.velocities (kick)[4], 100);
    rig.gesture (v.regionBounds ("daw").toFloat().getCentre());
    ASSERT_FALSE (rig.store().withDaw.load());
    p.live().setHostTempo (120.0);
    rig.gesture (v.regionBounds ("play").toFloat().getCentre());
    ASSERT_TRUE (rig.store().play.load());

    std::vector<float> left;
    juce::AudioBuffer<float> buffer (2, 400);
    // 75 blocks of 400 samples, 30000 in all: the second hit is due at 24000, which leaves 6000
    // samples to find it in.
    for (int pos = 0; pos < 30000; pos += 400)
    {
        // The same buffer serves every block, so it is emptied first to keep the last block's
        // sound out of this one.
        buffer.clear();
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
        for (int i = 0; i < 400; ++i)
            left.push_back (buffer.getSample (0, i));
    }
    // The first sample louder than 0.001 counts as the start of a sound; -1 means silence to the
    // end.
    const auto firstSoundFrom = [&] (int from) {
        for (int i = from; i < (int) left.size(); ++i)
            if (std::abs (left[(size_t) i]) > 1.0e-3f)
                return i;
        return -1;
    };
    const auto peakIn = [&] (int from, int to) {
        float peak = 0.0f;
        for (int i = from; i < to; ++i)
            peak = juce::jmax (peak, std::abs (left[(size_t) i]));
        return peak;
    };
    const int first = firstSoundFrom (0);
    ASSERT_GE (first, 0);
    EXPECT_LT (first, 64) << "the first step starts the run";
    // The window closes 100 samples ahead of the second hit, so an onset a little early is not
    // taken for the first kick's tail.
    EXPECT_LT (peakIn (18000, 23900), 1.0e-3f) << "the kick has died away before the fifth sixteenth";
    // Starting at 18000 skips the first kick. Four sixteenths of 6000 samples put the second at
    // 24000; the limits allow 4 samples early, and up to 64 late because the sound needs a moment
    // to pass the threshold.
    const int second = firstSoundFrom (18000);
    EXPECT_GE (second, 24000 - 4);
    EXPECT_LE (second, 24000 + 64);
}
} // namespace qv::sampler
