/*
 * Drives the kit's small controls with synthetic mouse and key events, then checks the callbacks
 * they fire, the parameter values they leave and single pixels or pixel counts of their snapshots.
 * Tests of painting put the control in a holder, whose palette supplies the colours to compare
 * with. Controls bound to a parameter run against a test processor, and the undo tests add a
 * history to it through a shared fixture. A finished edit reaches that history some time later, so
 * those tests pump until the step appears before they undo anything. The objects are local to
 * their test, so no state passes from one test to the next.
 */
#include "UiTestSupport.h"

#include "uikit/InfoButton.h"
#include "uikit/Meter.h"
#include "uikit/ModeSwitch.h"
#include "uikit/ParamLookup.h"
#include "uikit/Knob.h"
#include "uikit/Pill.h"
#include "uikit/Power.h"
#include "uikit/PresetList.h"
#include "uikit/PresetPill.h"
#include "uikit/Seg.h"
#include "uikit/Stepper.h"
#include "uikit/Tag.h"
#include "uikit/UndoButtons.h"

namespace qv
{
using uitest::near;

TEST (PresetPill, Regions)
{
    struct Case { int width; float x; const char* expected; };
    const Case cases[] = {
        { 300, 0, "left" }, { 300, 59, "left" }, { 300, 60, "middle" }, { 300, 240, "middle" }, { 300, 241, "right" },
        { 300, 299, "right" }, { 300, 300, "" },   // outside
        { 100, 59, "left" }, { 100, 60, "right" }, // narrower than 120: the left region wins where they meet
    };
    // A fresh pill and an empty hit for each case, so "" can only mean that no callback ran.
    for (auto& c : cases)
    {
        uikit::PresetPill pill;
        pill.setSize (c.width, 50);
        juce::String hit;
        pill.onLeft = [&] { hit = "left"; };
        pill.onRight = [&] { hit = "right"; };
        pill.onMiddle = [&] { hit = "middle"; };
        uitest::click (pill, c.x, 25);
        EXPECT_EQ (hit, c.expected) << c.width << " " << c.x;
    }
    uikit::PresetPill unset;
    unset.setSize (300, 50);
    uitest::click (unset, 150, 25); // an unset callback does nothing
}

TEST (PresetPill, OutlineLitOrHoveredInTheMiddle)
{
    uitest::Holder holder;
    holder.setSize (400, 100);
    const auto& p = holder.look.palette;
    uikit::PresetPill pill;
    holder.addAndMakeVisible (pill);
    pill.setBounds (0, 0, 300, 50);
    // Takes a new snapshot at each call, so every check below sees the state of that moment. The
    // point (150, 2) lies on the top edge, halfway along.
    auto outline = [&] { return uitest::shot (pill).getPixelAt (150, 2); };
    EXPECT_TRUE (near (outline(), p.line));
    uitest::hover (pill, 30, 25); // over an arrow
    EXPECT_TRUE (near (outline(), p.line));
    uitest::hover (pill, 150, 25);
    EXPECT_TRUE (near (outline(), p.accent));
    pill.mouseExit (uitest::mouseAt (pill, 150, 25, {}));
    EXPECT_TRUE (near (outline(), p.line));
    // Set after the pointer has left, so the accent that follows can come from lit alone.
    pill.lit = true;
    EXPECT_TRUE (near (outline(), p.accent));
    // Arrow discs in line, chevrons in back.
    const auto image = uitest::shot (pill);
    // The two points mirror each other: 29 from the left edge, and 300 - 29 = 271.
    EXPECT_TRUE (near (image.getPixelAt (29, 12), p.line));
    EXPECT_TRUE (near (image.getPixelAt (271, 12), p.line));
}

TEST (ModeSwitch, ClicksChangeOnlyOnceAndOnlyOnTheOtherTile)
{
    uikit::ModeSwitch modes;
    modes.setSize (82, 38);
    // Records both how often the callback ran and with what: true for dark, false for light.
    std::vector<bool> calls;
    modes.onChange = [&] (bool dark) { calls.push_back (dark); };
    uitest::click (modes, 20, 19); // already dark
    EXPECT_TRUE (calls.empty());
    uitest::click (modes, 40, 19); // x 40 still chooses dark
    EXPECT_TRUE (calls.empty());
    // 41 is half of the width of 82, the first x that belongs to the right tile.
    uitest::click (modes, 41, 19);
    EXPECT_EQ (calls, std::vector<bool> { false });
    EXPECT_FALSE (modes.dark);
    // A second click on the tile that is now selected: the count stays at one.
    uitest::click (modes, 60, 19);
    EXPECT_EQ (calls.size(), 1u);
    uitest::click (modes, 10, 19);
    EXPECT_EQ (calls, (std::vector<bool> { false, true }));
    // The switch is dark at this point, so a click wrongly taken for the right tile would turn it
    // light and show up here.
    uitest::click (modes, 90, 19); // outside
    EXPECT_TRUE (modes.dark);
}

TEST (ModeSwitch, SelectedTileInTheAccent)
{
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::ModeSwitch modes;
    holder.addAndMakeVisible (modes);
    modes.setBounds (0, 0, 82, 38);
    // A new switch starts out dark: the left tile has the accent and the right one the line
    // colour. The checks after dark is cleared expect the reverse.
    auto image = uitest::shot (modes);
    EXPECT_TRUE (near (image.getPixelAt (4, 30), p.accent));
    EXPECT_TRUE (near (image.getPixelAt (48, 30), p.line));
    EXPECT_TRUE (near (image.getPixelAt (63, 19), p.back)); // the sun's disc
    EXPECT_TRUE (near (image.getPixelAt (14, 22), p.back));  // the moon's lit crescent
    EXPECT_TRUE (near (image.getPixelAt (24, 15), p.accent)); // covered by the tile-coloured disc
    modes.dark = false;
    image = uitest::shot (modes);
    EXPECT_TRUE (near (image.getPixelAt (4, 30), p.line));
    EXPECT_TRUE (near (image.getPixelAt (48, 30), p.accent));
}

TEST (Power, TogglesBetweenExactlyZeroAndOne)
{
    struct Case { float start; float expected; };
    // The bypass is a plain 0..1 float here so that a host value of 0.7 can exist.
    for (auto c : { Case { 0.0f, 1.0f }, Case { 1.0f, 0.0f }, Case { 0.7f, 0.0f }, Case { 0.3f, 1.0f } })
    {
        uitest::TestProcessor proc;
        proc.set ("gain", c.start);
        uikit::Power power (proc.tree, "gain");
        power.setSize (44, 44);
        uitest::click (power, 22, 22);
        EXPECT_EQ (proc.value ("gain"), c.expected) << c.start;
        // If this click counted, it would toggle the value back, so an unchanged value shows that
        // it was ignored.
        uitest::click (power, 50, 22); // outside
        EXPECT_EQ (proc.value ("gain"), c.expected) << c.start;
    }
}

TEST (Power, AccentWhileRunningGreyWhenBypassedAndRepaintsOnHostChanges)
{
    uitest::TestProcessor proc;
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::Power power (proc.tree, "bypass");
    holder.addAndMakeVisible (power);
    power.setBounds (0, 0, 44, 44);
    EXPECT_EQ (power.getProperties()["hintName"].toString(), "power");
    EXPECT_EQ (power.getProperties()["hint"].toString(), "turns the whole plugin off, the same as your DAW's bypass");
    auto image = uitest::shot (power);
    EXPECT_TRUE (near (image.getPixelAt (6, 22), p.accent));
    EXPECT_TRUE (near (image.getPixelAt (22, 32), p.back)); // bottom of the symbol's ring
    EXPECT_TRUE (near (image.getPixelAt (22, 15), p.back)); // the bar
    // A 38 pixel square centred in 44 starts at (44 - 38) / 2 = 3, so x 2 still shows the
    // background.
    EXPECT_TRUE (near (image.getPixelAt (2, 22), p.back));  // outside the 38 x 38 square
    proc.set ("bypass", 1.0f);
    EXPECT_TRUE (near (uitest::shot (power).getPixelAt (6, 22), p.line));
}

TEST (InfoButtonAndTag, ClicksHoverAndHints)
{
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::InfoButton info;
    holder.addAndMakeVisible (info);
    info.setBounds (0, 0, 22, 22);
    // Shared by both controls: the info button adds 1 and the tag adds 10, so the final 11 means
    // exactly one click from each.
    int clicks = 0;
    info.onClick = [&] { ++clicks; };
    uitest::click (info, 11, 11);
    uitest::click (info, 30, 11);
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (info.getProperties()["hintName"].toString(), "about");
    EXPECT_TRUE (info.getProperties()["hint"].toString().isNotEmpty());
    // Counts over the whole button instead of probing one pixel, so the check does not depend on
    // where exactly the thin strokes fall.
    EXPECT_GT (uitest::countNear (uitest::shot (info), { 0, 0, 22, 22 }, p.dim, 30), 10);
    uitest::hover (info, 11, 11);
    EXPECT_GT (uitest::countNear (uitest::shot (info), { 0, 0, 22, 22 }, p.accent, 30), 10);

    uikit::Tag tag ("update");
    holder.addAndMakeVisible (tag);
    tag.setBounds (30, 0, 74, 22);
    tag.onClick = [&] { clicks += 10; };
    uitest::click (tag, 30, 11);
    EXPECT_EQ (clicks, 11);
    EXPECT_TRUE (near (uitest::shot (tag).getPixelAt (6, 11), p.back)); // outlined only
    uitest::hover (tag, 30, 11);
    EXPECT_TRUE (near (uitest::shot (tag).getPixelAt (6, 11), p.accent)); // filled while hovered
}

TEST (PresetList, CtrlASelectsNothing)
{
    // A model with five rows that paint nothing. It is declared before the list, so it outlives
    // the list that points to it.
    struct Rows : juce::ListBoxModel
    {
        int getNumRows() override { return 5; }
        void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    } rows;
    uikit::PresetList list ("presets", &rows);
    // A stock ListBox answers the select-all shortcut only when multiple selection is on; without
    // this line the test would pass for any list.
    list.setMultipleSelectionEnabled (true);
    list.setBounds (0, 0, 200, 200);
    list.updateContent();
    list.selectRow (1);
    // False also means the key was not consumed, so it stays available to whatever handles keys
    // further up.
    EXPECT_FALSE (list.keyPressed (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a')));
    EXPECT_FALSE (list.keyPressed (juce::KeyPress ('A', juce::ModifierKeys::commandModifier, 'A')));
    EXPECT_EQ (list.getNumSelectedRows(), 1);
    // The other keys must still reach the list: down moves the selection from row 1 to row 2.
    EXPECT_TRUE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (list.getSelectedRow(), 2);
}

TEST (MeterScale, Positions)
{
    struct Case { float gain; float expected; };
    // A gain of 2 is about +6 dB and is held at the top; 0.001 is -60 dB, below the bottom of the
    // scale at -48 dB.
    for (auto c : { Case { 1.0f, 1.0f }, Case { 2.0f, 1.0f }, Case { 0.0f, 0.0f }, Case { 0.001f, 0.0f } })
        EXPECT_FLOAT_EQ (uikit::meterPosition (c.gain), c.expected) << c.gain;
    // The scale is not linear in dB: a straight line from -48 to 0 would put -12 at 0.75 and -24
    // at 0.5.
    EXPECT_NEAR (uikit::meterPositionDb (-12), 0.5647f, 1.0e-4f);
    EXPECT_NEAR (uikit::meterPositionDb (-24), 0.3402f, 1.0e-4f);
    EXPECT_FLOAT_EQ (uikit::meterPositionDb (-48), 0.0f);
}

TEST (Meter, BallisticsAndHold)
{
    uikit::Meter meter;
    meter.setLevels (1.0f, 0.0f);
    EXPECT_FLOAT_EQ (meter.leftPos, 1.0f);
    EXPECT_FLOAT_EQ (meter.rightPos, 0.0f);
    EXPECT_EQ (meter.readout(), "0.0");
    // Held for 30 updates counting the one that set it, then falling 0.6 dB per update.
    for (int i = 1; i < 30; ++i)
    {
        meter.setLevels (0.0f, 0.0f);
        EXPECT_FLOAT_EQ (meter.peakDb, 0.0f) << i;
    }
    // The bars have no hold. They drop 0.03 per update from the first silent one: 1 - 29 * 0.03 =
    // 0.13.
    EXPECT_NEAR (meter.leftPos, 1.0f - 29 * 0.03f, 1.0e-5f);
    // The setting update and the 29 in the loop use up the hold of 30, so this is the first one
    // that lets the peak fall.
    meter.setLevels (0.0f, 0.0f);
    EXPECT_NEAR (meter.peakDb, -0.6f, 1.0e-5f);
    meter.setLevels (0.0f, 0.0f);
    EXPECT_NEAR (meter.peakDb, -1.2f, 1.0e-5f);
    // A louder peak during the fall restarts the hold.
    meter.setLevels (0.95f, 0.5f);
    const auto held = meter.peakDb;
    EXPECT_NEAR (held, 20.0f * std::log10 (0.95f), 1.0e-4f);
    meter.setLevels (0.0f, 0.0f);
    EXPECT_EQ (meter.peakDb, held);
    // Silence takes it all the way down to -INF and the bars to empty.
    for (int i = 0; i < 150; ++i)
        meter.setLevels (0.0f, 0.0f);
    EXPECT_EQ (meter.readout(), "-INF");
    EXPECT_FLOAT_EQ (meter.leftPos, 0.0f);
    // Written directly because steps of 0.6 dB would not land on the limit: -59.0 already reads as
    // -INF, -58.9 is still a number.
    meter.peakDb = -59.0f;
    EXPECT_EQ (meter.readout(), "-INF");
    meter.peakDb = -58.9f;
    EXPECT_EQ (meter.readout(), "-58.9");
}

TEST (Meter, PaintsBarsToTheirPositions)
{
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::Meter meter;
    holder.addAndMakeVisible (meter);
    meter.setBounds (0, 0, 100, 224);
    meter.setLevels (1.0f, juce::Decibels::decibelsToGain (-12.0f));
    auto image = uitest::shot (meter);
    // Bar height 184 from y 4: the left bar is full, the right one filled from (1 - 0.5647) 184 + 4.
    EXPECT_TRUE (near (image.getPixelAt (13, 20), p.accent));
    // The right bar's fill starts at 0.4353 * 184 + 4, about y 84, so y 60 is above it and y 100
    // inside it.
    EXPECT_TRUE (near (image.getPixelAt (33, 60), p.field));
    EXPECT_TRUE (near (image.getPixelAt (33, 100), p.accent));
    EXPECT_GT (uitest::countNear (image, { 0, 196, 52, 20 }, p.accent, 30), 5); // "0.0" above -0.3 dB
    // The levels are not set again: the same positions are now drawn along x.
    meter.horizontal = true;
    meter.setBounds (0, 0, 200, 30);
    image = uitest::shot (meter);
    EXPECT_TRUE (near (image.getPixelAt (100, 9), p.accent));  // y0 = 6: the left bar is full
    EXPECT_TRUE (near (image.getPixelAt (130, 20), p.field));  // the right one is 0.56 of 140 long
    EXPECT_TRUE (near (image.getPixelAt (60, 20), p.accent));
}

TEST (ParamLookup, WalksUpToTheFirstIdAndStopsAtTheEditor)
{
    uitest::TestProcessor proc;
    // Looks the expected index up by id, so the cases do not depend on the order in which the
    // processor declares its parameters.
    auto indexOf = [&] (const juce::String& id) {
        auto& params = proc.getParameters();
        for (int i = 0; i < params.size(); ++i)
            if (dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i])->paramID == id)
                return i;
        return -1;
    };
    uitest::TestEditor editor (proc);
    editor.getProperties().set ("paramId", "gain"); // the editor ends the walk before its own id
    uikit::Knob knob (proc.tree, "five", "five", "");
    uikit::Pill pill (proc.tree, "on", "on", "");
    uikit::Seg seg (proc.tree, "bypass", "seg", "", "A", "B");
    uikit::Stepper stepper (proc.tree, "wave", "wave", "");
    // Bare components for the walk itself: inner has an empty id below a view with a real one,
    // strangeChild has none below an unknown one, and plain has none up to the editor.
    juce::Component view, inner, strange, strangeChild, plain;
    view.getProperties().set ("paramId", "octave");
    strange.getProperties().set ("paramId", "nothing");
    for (auto* c : std::initializer_list<juce::Component*> { &knob, &pill, &seg, &stepper, &view, &strange, &plain })
        editor.addAndMakeVisible (c);
    view.addAndMakeVisible (inner);
    inner.getProperties().set ("paramId", ""); // empty: passes to the parent
    strange.addAndMakeVisible (strangeChild);

    struct Case { juce::Component* c; int expected; };
    const Case cases[] = {
        { &knob.slider, indexOf ("five") }, { &knob, indexOf ("five") }, { &pill, indexOf ("on") },
        { &seg, indexOf ("bypass") }, { &stepper, indexOf ("wave") }, { &inner, indexOf ("octave") },
        { &strangeChild, -1 },  // a name no parameter has decides: no further walk
        { &plain, -1 }, { &editor, -1 }, { nullptr, -1 },
    };
    for (auto& c : cases)
        EXPECT_EQ (uikit::paramIndexOf (c.c, proc), c.expected);
    // Detaches the controls without deleting them, which matters because they live on the stack.
    editor.removeAllChildren();
}

namespace
{
// A processor with an undo history attached, as the products wire it.
struct UndoFixture : uitest::TestProcessor
{
    UndoFixture() { history.attach (this, {}); }
    // Detaches in the destructor's body, while both the history and the processor base still
    // exist. The history member goes first, then the base.
    ~UndoFixture() override { history.attach (nullptr, {}); }

    // Makes one complete edit as a host would see it: the value change sits between the begin and
    // end of a gesture. The value is normalised to 0..1, and the id has to be one the tree knows.
    void edit (const juce::String& id, float value)
    {
        auto* p = tree.getParameter (id);
        p->beginChangeGesture();
        p->setValueNotifyingHost (value);
        p->endChangeGesture();
    }

    undo::History history;
};
} // namespace

TEST (UndoButtons, MouseHalvesAndKeysAgainstARealHistory)
{
    UndoFixture proc;
    uikit::UndoButtons buttons (proc.history);
    buttons.setSize (80, 40);
    proc.edit ("gain", 0.8f);
    // The step is added only some time after the gesture has ended. An ASSERT, because without a
    // step none of the cases below would mean anything.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return proc.history.undoSteps().size() == 1; }, 10000));

    const auto cmd = juce::ModifierKeys::commandModifier, shift = juce::ModifierKeys::shiftModifier;
    // act returns whether the key was consumed. A click has no such result, so those cases return
    // true themselves and only gainAfter tests them.
    struct Case { const char* name; std::function<bool()> act; bool consumed; float gainAfter; };
    // The cases share one history and must run in this order, as each starts from the value the
    // one before it left. Gain is 0.25 before the edit and 0.8 after it, so undo and redo swap the
    // two, and a case that does nothing repeats the previous value.
    const Case cases[] = {
        { "left half undoes", [&] { uitest::click (buttons, 10, 20); return true; }, true, 0.25f },
        { "right half redoes", [&] { uitest::click (buttons, 70, 20); return true; }, true, 0.8f },
        { "ctrl+z undoes", [&] { return buttons.keyPressed (juce::KeyPress ('z', cmd, 'z'), nullptr); }, true, 0.25f },
        { "ctrl+shift+z redoes", [&] { return buttons.keyPressed (juce::KeyPress ('Z', cmd | shift, 'Z'), nullptr); }, true, 0.8f },
        { "ctrl+Z undoes", [&] { return buttons.keyPressed (juce::KeyPress ('Z', cmd, 'Z'), nullptr); }, true, 0.25f },
        { "z alone is not ours", [&] { return buttons.keyPressed (juce::KeyPress ('z', {}, 'z'), nullptr); }, false, 0.25f },
        { "ctrl+y is not ours", [&] { return buttons.keyPressed (juce::KeyPress ('y', cmd, 'y'), nullptr); }, false, 0.25f },
        { "redo with nothing to redo after an undo? no: one redo", [&] { uitest::click (buttons, 70, 20); return true; }, true, 0.8f },
        { "redo again changes nothing", [&] { uitest::click (buttons, 70, 20); return true; }, true, 0.8f },
        { "a release outside does nothing", [&] { uitest::click (buttons, 10, 50); return true; }, true, 0.8f },
    };
    for (auto& c : cases)
    {
        EXPECT_EQ (c.act(), c.consumed) << c.name;
        EXPECT_NEAR (proc.value ("gain"), c.gainAfter, 1.0e-6f) << c.name;
    }
}

TEST (UndoButtons, ArrowsShowWhatCanBeUndoneEvenBeforeTheCommit)
{
    UndoFixture proc;
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::UndoButtons buttons (proc.history);
    holder.addAndMakeVisible (buttons);
    buttons.setBounds (0, 0, 80, 40);
    // Counts the pixels of one colour in one half of the control: half 0 is the undo arrow from x
    // 0, half 1 the redo arrow from x 40.
    auto arrowPixels = [&] (int half, juce::Colour c) {
        return uitest::countNear (uitest::shot (buttons), { half * 40, 0, 40, 40 }, c, 12);
    };
    // A snapshot holds colours already blended, so the expected one is blended too: dim at alpha
    // 115 of 255, about 45 %, over the background.
    const auto faded = p.back.overlaidWith (p.dim.withAlpha ((juce::uint8) 115));
    EXPECT_GT (arrowPixels (0, faded), 10);
    EXPECT_GT (arrowPixels (1, faded), 10);
    uitest::hover (buttons, 10, 20); // nothing to undo: hovering does not light it
    EXPECT_EQ (arrowPixels (0, p.accent), 0);
    buttons.mouseExit (uitest::mouseAt (buttons, 10, 20, {}));

    // An edit still waiting for its commit already counts.
    auto* gain = proc.tree.getParameter ("gain");
    // The gesture is left open on purpose, so that the history has no step yet while the arrow is
    // checked.
    gain->beginChangeGesture();
    gain->setValueNotifyingHost (0.9f);
    EXPECT_TRUE (proc.history.undoSteps().empty());
    EXPECT_GT (arrowPixels (0, p.text), 10);
    EXPECT_GT (arrowPixels (1, faded), 10);
    gain->endChangeGesture();

    // The pointer is over the undo half, which now has something to undo and lights up; the redo
    // half must not light with it.
    uitest::hover (buttons, 10, 20);
    EXPECT_GT (arrowPixels (0, p.accent), 10);
    EXPECT_EQ (arrowPixels (1, p.accent), 0);

    // The change message of the history repaints; after undo the redo arrow is available.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return proc.history.undoSteps().size() == 1; }, 10000));
    // Called on the history and not through the buttons, so the arrows have to follow a change
    // made elsewhere.
    proc.history.undo();
    buttons.mouseExit (uitest::mouseAt (buttons, 10, 20, {}));
    EXPECT_GT (arrowPixels (1, p.text), 10);
    EXPECT_GT (arrowPixels (0, faded), 10);
}

TEST (UndoButtons, KeyListenerFollowsTheEditorAndLeavesWithTheControl)
{
    // Keys reach an editor's key listeners through its window, so this one needs a real peer.
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display";
    UndoFixture proc;
    uitest::TestEditor first (proc), second (proc);
    juce::Component row;
    juce::Component field; // something deep inside the editor that has the focus
    field.setWantsKeyboardFocus (true);
    first.addAndMakeVisible (row);
    row.addAndMakeVisible (field);
    row.setBounds (0, 0, 200, 100);
    field.setBounds (0, 0, 100, 24);
    // Gives the editor a window of its own; getPeer() would return null without it.
    first.addToDesktop (0);
    first.setVisible (true);
    second.addToDesktop (0);
    second.setVisible (true);
    // With the focus here, a key press starts at this field and climbs through row to the editor,
    // where the buttons listen.
    field.grabKeyboardFocus();

    proc.edit ("gain", 0.8f);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return proc.history.undoSteps().size() == 1; }, 10000));
    const juce::KeyPress undoKey ('Z', juce::ModifierKeys::commandModifier, 'z');
    const juce::KeyPress redoKey ('Z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 'Z');
    // Feeds the key in at the window, so it takes JUCE's normal route to the listeners instead of
    // calling the control directly.
    auto press = [] (juce::Component& window, const juce::KeyPress& key) {
        return window.getPeer()->handleKeyPress (key);
    };
    {
        // The block ends the control's life before the last key press, which checks that its
        // listener went with it.
        uikit::UndoButtons buttons (proc.history);
        EXPECT_EQ (buttons.keySource.getComponent(), nullptr);
        row.addAndMakeVisible (buttons); // nested below the editor
        // The source is the editor at the top, not row, the direct parent.
        EXPECT_EQ (buttons.keySource.getComponent(), &first);
        EXPECT_TRUE (press (first, undoKey));
        EXPECT_NEAR (proc.value ("gain"), 0.25f, 1.0e-6f);
        EXPECT_TRUE (press (first, redoKey));
        EXPECT_NEAR (proc.value ("gain"), 0.8f, 1.0e-6f);

        // Adding it to a new parent takes it out of the old one, so the listener has to move from
        // the first editor to the second.
        second.addAndMakeVisible (buttons);
        EXPECT_EQ (buttons.keySource.getComponent(), &second);
        // Gain is 0.8 with one step to undo; if the first editor still listened, it would go back
        // to 0.25.
        press (first, undoKey); // no longer listening there
        EXPECT_NEAR (proc.value ("gain"), 0.8f, 1.0e-6f);
        // Otherwise the focus would still be on the field in the first editor, and the press on
        // the second window would be sent there.
        juce::Component::unfocusAllComponents(); // keys now go to the second window itself
        EXPECT_TRUE (press (second, undoKey));
        EXPECT_NEAR (proc.value ("gain"), 0.25f, 1.0e-6f);
    }
    // The redo is still available, so a listener left behind would bring gain back to 0.8.
    press (second, redoKey); // removed with the control
    EXPECT_NEAR (proc.value ("gain"), 0.25f, 1.0e-6f);
}
} // namespace qv
