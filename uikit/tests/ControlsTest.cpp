/*
 * Sends made-up mouse events and parameter changes to the kit's small controls and checks the
 * callbacks, the parameter values and single pixels that result. Controls bound to a parameter are
 * built on the tree of a uitest::TestProcessor, which is declared before them so that it outlives
 * them. Colour checks place the control in a uitest::Holder and compare with that holder's
 * palette; they call uitest::shot again after a field has changed, so a stale picture is not
 * compared. The click tables for Button, Seg and Stepper build a new control per row, so a row
 * does not depend on what an earlier one left behind.
 */
#include "UiTestSupport.h"

#include "uikit/Button.h"
#include "uikit/Choice.h"
#include "uikit/Dot.h"
#include "uikit/Fonts.h"
#include "uikit/Pill.h"
#include "uikit/Seg.h"
#include "uikit/ShapeButton.h"
#include "uikit/Stepper.h"

namespace qv
{
using uitest::near;

TEST (WordButton, ClickRules)
{
    // The press is at (40, 14) in all rows; x and y say where the mouse is let go. The button is
    // 100 wide and covers x 0 to 99, so a release at x = 100 is already outside.
    struct Case { const char* name; bool enabled, hasCallback; float x, y; int expected; };
    const Case cases[] = {
        { "inside", true, true, 40, 14, 1 },
        { "released outside", true, true, 120, 14, 0 },
        { "right edge is outside", true, true, 100, 14, 0 },
        { "disabled", false, true, 40, 14, 0 },
        { "no callback", true, false, 40, 14, 0 },
    };
    for (auto& c : cases)
    {
        uikit::Button button ("save");
        button.setSize (100, 28);
        button.enabled = c.enabled;
        int clicks = 0;
        // In the last row onClick stays empty, and the release has to be ignored instead of
        // calling it.
        if (c.hasCallback)
            button.onClick = [&] { ++clicks; };
        // The release is derived from the press event, so the two differ in position alone.
        const auto down = uitest::mouseAt (button, 40, 14);
        button.mouseDown (down);
        button.mouseUp (down.withNewPosition (juce::Point<float> (c.x, c.y)));
        EXPECT_EQ (clicks, c.expected) << c.name;
    }
}

TEST (WordButton, OutlineFillAndCaptionColours)
{
    // The holder comes before the buttons: it owns the look and the palette that p refers to, and
    // both must still exist when the buttons are destroyed.
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::Button button ("go");
    holder.addAndMakeVisible (button);
    button.setBounds (0, 0, 100, 30);
    // The outline's left edge at x 1.5 (3 wide) on the vertical centre; the box centre at (50, 15).
    auto edge = [&] { return uitest::shot (button).getPixelAt (2, 15); };
    // At x 20 the pixel is inside the outline but well left of the short centred caption, so it
    // shows the fill or the background and no letter.
    auto inner = [&] { return uitest::shot (button).getPixelAt (20, 15); };

    EXPECT_TRUE (near (edge(), p.line)); // off, framed
    button.framed = false;
    EXPECT_TRUE (near (edge(), p.back));
    button.framed = true;
    uitest::hover (button, 50, 15);
    EXPECT_TRUE (near (edge(), p.text)); // hovered and enabled
    // The mouse is still over the button here; the enabled flag alone takes the hover colour away.
    button.enabled = false;
    EXPECT_TRUE (near (edge(), p.line)); // no hover while disabled
    button.enabled = true;
    // Ends the hover begun above, so that the following checks see the on state by itself.
    button.mouseExit (uitest::mouseAt (button, 50, 15, {}));

    button.on = true;
    EXPECT_TRUE (near (edge(), p.accent)); // on, not filled: outline in the colour
    EXPECT_TRUE (near (inner(), p.back));
    button.filled = true;
    EXPECT_TRUE (near (inner(), p.accent)); // filled, no outline of its own
    // Up to here colour had its default and the accent was used; a colour set on the button
    // replaces the accent.
    button.colour = juce::Colour (0xFF22CC44);
    EXPECT_TRUE (near (inner(), juce::Colour (0xFF22CC44)));

    // An empty caption draws no outline in any state.
    uikit::Button empty;
    holder.addAndMakeVisible (empty);
    empty.setBounds (0, 40, 100, 30);
    for (bool on : { false, true })
    {
        empty.on = on;
        // Pixel positions are the button's own, so y 15 is its middle although it sits at y 40 in
        // the holder.
        EXPECT_TRUE (near (uitest::shot (empty).getPixelAt (2, 15), p.back)) << on;
    }
}

TEST (WordButton, DisabledCaptionAtThirtyFivePercent)
{
    uitest::Holder holder;
    uikit::Button button ("WWW");
    holder.addAndMakeVisible (button);
    button.setBounds (0, 0, 100, 30);
    // Without the frame the caption is what supplies the brightest pixel; an outline could
    // otherwise be picked up instead.
    button.framed = false;
    // Takes the brightest red value of the whole picture. Letter edges are blended with the
    // background, but the inside of a wide stroke has the caption's full colour, so the maximum
    // gives that colour without knowing where the letters fall.
    auto maxRed = [&] {
        const auto image = uitest::shot (button);
        int m = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 100; ++x)
                m = juce::jmax (m, (int) image.getPixelAt (x, y).getRed());
        return m;
    };
    // Caption in dim (0xB8) over back (0x3B): 35 % of its alpha lands at 0x3B + 0.35 (0xB8 - 0x3B).
    EXPECT_NEAR (maxRed(), 0xB8, 2);
    button.enabled = false;
    // In decimal, 59 + 0.35 * (184 - 59) = 102.75, so with the tolerance of 3 the brightest pixel
    // may be 100 to 105.
    EXPECT_NEAR (maxRed(), 0x3B + 0.35 * (0xB8 - 0x3B), 3);
}

TEST (ShapeTiles, PathsByNameAndArea)
{
    const juce::Rectangle<float> design (0, 0, 58, 26);
    // Paths are compared through their text form, which holds the whole outline. Upper and lower
    // case give the same path, and an unknown name gives the same path as an empty one.
    EXPECT_EQ (uikit::shapePath ("SAW", design).toString(), uikit::shapePath ("saw", design).toString());
    EXPECT_EQ (uikit::shapePath ("", design).toString(), uikit::shapePath ("nope", design).toString());
    // Without this check the two above would also pass if all names gave one and the same path.
    EXPECT_NE (uikit::shapePath ("saw", design).toString(), uikit::shapePath ("", design).toString());
    struct Case { const char* name; juce::Rectangle<float> bounds; };
    const Case cases[] = {
        { "saw", { 2, 4, 54, 18 } },
        { "square", { 2, 4, 54, 18 } },
        { "tri", { 2, 4, 54, 18 } },
    };
    for (auto& c : cases)
        EXPECT_EQ (uikit::shapePath (c.name, design).getBounds(), c.bounds) << c.name;
    // Mapped onto another area: x by width / 58 from its x, y by height / 26 from its y.
    const auto mapped = uikit::shapePath ("saw", { 100, 50, 116, 13 }).getBounds();
    // The area is 116 by 13, so x is scaled by 116 / 58 = 2 and y by 13 / 26 = 0.5. The saw's box
    // (2, 4, 54, 18) becomes x 100 + 2 * 2 = 104, y 50 + 4 * 0.5 = 52, width 108 and height 9.
    // These factors are exact in floating point, so the boxes can be compared for equality.
    EXPECT_EQ (mapped, juce::Rectangle<float> (104, 52, 108, 9));
    // Every name gives a drawable shape inside the design box's height (curves overshoot a little).
    for (auto* name : { "wide", "narrow", "shark", "fm", "" })
    {
        const auto b = uikit::shapePath (name, design).getBounds();
        EXPECT_GT (b.getWidth(), 45.0f) << name;
        EXPECT_GE (b.getY(), -4.0f) << name;
        EXPECT_LE (b.getBottom(), 30.0f) << name;
    }
}

TEST (ShapeTiles, CaptionShrinksToFitButNotBelowFourteen)
{
    uikit::ShapeButton tile ("squash", "saw", "");
    // A width of 1000 never limits the caption, so this call returns the starting size, which
    // depends on the number of characters.
    EXPECT_EQ (tile.fittedCaptionSize (1000), 26.0f); // six characters start at 26
    tile.caption = "saw";
    EXPECT_EQ (tile.fittedCaptionSize (1000), 28.0f);
    tile.caption = "squash";
    const auto fitted = tile.fittedCaptionSize (80);
    EXPECT_LT (fitted, 26.0f);
    // The room for the caption is the tile's width less 10, here 80 - 10 = 70. The text is
    // measured in capitals and with the 0.04 kerning; measuring it as typed would give another
    // width.
    EXPECT_LE (uikit::textWidth (uikit::sansFont (fitted, 0.04f), "SQUASH"), 70.0f);
    EXPECT_GT (uikit::textWidth (uikit::sansFont (fitted + 1, 0.04f), "SQUASH"), 70.0f); // one step at a time
    // At width 10 no room is left at all, and the size still stops at 14 although the text is then
    // wider than the tile.
    EXPECT_EQ (tile.fittedCaptionSize (10), 14.0f);
    // A size set on the tile replaces the start chosen by length: 18 instead of the 26 that six
    // characters get.
    tile.captionSize = 18;
    EXPECT_EQ (tile.fittedCaptionSize (1000), 18.0f);
}

TEST (ShapeTiles, SelectedHoveredAndIdle)
{
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::ShapeButton tall ("saw", "saw", ""), shortTile ("saw", "saw", "");
    holder.addAndMakeVisible (tall);
    holder.addAndMakeVisible (shortTile);
    tall.setBounds (0, 0, 90, 100);
    shortTile.setBounds (100, 0, 60, 30);
    int clicks = 0;
    tall.onClick = [&] { ++clicks; };
    uitest::click (tall, 40, 40);
    // y 140 is below the 100 high tile, so the count stays at 1.
    uitest::click (tall, 40, 140);
    EXPECT_EQ (clicks, 1);

    EXPECT_TRUE (near (uitest::shot (tall).getPixelAt (2, 50), p.line));
    uitest::hover (tall, 40, 40);
    EXPECT_TRUE (near (uitest::shot (tall).getPixelAt (2, 50), p.text));
    tall.selected = true;
    // One picture serves the four checks on the selected tile. The icon's area is the 58 by 26
    // design box centred in the width of 90: (90 - 58) / 2 = 16. Thin strokes and letters have
    // blended edges, so matching pixels are counted instead of testing a single one.
    const auto sel = uitest::shot (tall);
    EXPECT_TRUE (near (sel.getPixelAt (2, 50), p.accent));
    EXPECT_TRUE (near (sel.getPixelAt (10, 50), p.accent));
    // The icon and caption are drawn in back on a selected tile.
    EXPECT_GT (uitest::countNear (sel, { 16, 22, 58, 26 }, p.back, 20), 20);
    EXPECT_GT (uitest::countNear (sel, { 2, 55, 86, 34 }, p.back, 20), 20);
    // A short tile has no caption, only the icon.
    const auto small = uitest::shot (shortTile);
    // The icon's area is centred in the 60 by 30 tile: (60 - 34) / 2 = 13 across and (30 - 18) / 2
    // = 6 down.
    EXPECT_GT (uitest::countNear (small, { 13, 6, 34, 18 }, p.text, 30), 10);
}

TEST (Seg, ClicksSetTheHalfThatWasHit)
{
    // With leftIsOn the left half stands for 1 and the right half for 0, otherwise the reverse.
    // For example { true, 0, 20, 1, 1 }: x 20 is left of the split at 50, the left half means on,
    // and the value goes from 0 to 1 with one onChange.
    struct Case { bool leftIsOn; float start; float x; float expected; int changes; };
    const Case cases[] = {
        { false, 1.0f, 20, 0.0f, 1 },  // left is off
        { false, 0.0f, 80, 1.0f, 1 },  // right is on
        { false, 0.0f, 20, 0.0f, 0 },  // the selected half: no onChange
        { true, 0.0f, 20, 1.0f, 1 },   // reversed: left is on
        { true, 1.0f, 80, 0.0f, 1 },
        { true, 1.0f, 49, 1.0f, 0 },   // just left of the split
        { true, 1.0f, 50, 0.0f, 1 },   // at the split: the right half
    };
    for (auto& c : cases)
    {
        uitest::TestProcessor proc;
        // The start value is set before the control exists and before onChange is assigned, so it
        // cannot be counted as a change.
        proc.set ("on", c.start);
        uikit::Seg seg (proc.tree, "on", "mode", "", "OFF", "ON", c.leftIsOn);
        seg.setSize (100, 30);
        int changes = 0;
        // Starts as the opposite of what is expected, so the check on it below passes only if
        // onChange delivered the new state.
        bool last = ! (c.expected > 0.5f);
        seg.onChange = [&] (bool on) { ++changes; last = on; };
        uitest::click (seg, c.x, 15);
        EXPECT_EQ (proc.value ("on"), c.expected) << c.leftIsOn << " " << c.x;
        EXPECT_EQ (changes, c.changes) << c.leftIsOn << " " << c.x;
        // When no change is expected the callback does not run and last keeps its wrong start
        // value, so it must not be compared.
        if (c.changes > 0)
        {
            EXPECT_EQ (last, c.expected > 0.5f);
        }
    }
}

TEST (Seg, PaintsTheSelectedHalfAndFollowsTheHost)
{
    uitest::TestProcessor proc;
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::Seg seg (proc.tree, "on", "mode", "", "LOWS", "ALL", false);
    holder.addAndMakeVisible (seg);
    seg.setBounds (0, 0, 120, 30);
    // y 5 is inside the pill but above the words, so the pixel shows the half's fill.
    auto fills = [&] (int x) { return uitest::shot (seg).getPixelAt (x, 5); };
    EXPECT_TRUE (near (fills (25), p.accent));
    EXPECT_TRUE (near (fills (95), p.back));
    proc.set ("on", 1.0f); // from the host
    EXPECT_TRUE (near (fills (25), p.back));
    EXPECT_TRUE (near (fills (95), p.accent));
    // The parameter is still 1; only the side that stands for it changes, and the lit half moves
    // with it.
    seg.leftIsOn = true;
    EXPECT_TRUE (near (fills (25), p.accent));
    EXPECT_TRUE (near (fills (45), p.accent));
    // With an inner width of about 117 the left half now ends near 1.5 + 0.3 * 117 = 36.6, so x 45
    // leaves it and x 30 stays in it. At the even split it ended at 60.
    seg.split = 0.3f;
    EXPECT_TRUE (near (fills (45), p.back)); // the left half now ends at 1.5 + 0.3 w'
    EXPECT_TRUE (near (fills (30), p.accent));
    // Too low to have an inner height: an empty pill, no failure.
    seg.setSize (120, 3);
    uitest::shot (seg);
}

TEST (Stepper, StepsChoicesIntegersAndFloats)
{
    // Values are plain ones, as the parameter shows them. A step moves by one legal value and
    // stops at the ends of the range: "five" from 1 by -3 would land on -2 and gives 0, "wave"
    // from 0 by 5 gives 2.
    struct Case { const char* id; float startPlain; int delta; float expectedPlain; };
    const Case cases[] = {
        { "wave", 0, 1, 1 },
        { "wave", 2, 1, 2 },     // the last choice stays on +1
        { "wave", 0, -1, 0 },
        { "wave", 0, 5, 2 },
        { "octave", 0, 1, 1 },
        { "octave", 2, 1, 2 },
        { "octave", -2, -1, -2 },
        { "coarse", 0, 1, 10 },  // two legal values: one step is the whole range
        { "coarse", 10, -1, 0 },
        { "five", 2, 1, 3 },     // five legal values: a step is a quarter of the range
        { "five", 4, 1, 4 },
        { "five", 1, -3, 0 },
    };
    for (auto& c : cases)
    {
        uitest::TestProcessor proc;
        auto* param = proc.tree.getParameter (c.id);
        // The host side of a parameter works in 0 to 1, so plain values are converted on the way
        // in and back again on the way out.
        param->setValueNotifyingHost (param->convertTo0to1 (c.startPlain));
        uikit::Stepper stepper (proc.tree, c.id, c.id, "");
        stepper.step (c.delta);
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (param->getValue()), c.expectedPlain) << c.id << " " << c.startPlain
                                                                                       << " " << c.delta;
    }
}

TEST (Stepper, ClickRegionsAndWheel)
{
    struct Case { bool compact; const char* id; float x; float expectedPlain; };
    // 120 wide: compact quarters at 30 and 90; not compact s = 20: -1 between 60 and 70, +1 above 100.
    const Case cases[] = {
        { true, "octave", 10, -1 }, { true, "octave", 110, 1 }, { true, "octave", 60, 0 }, // the middle: no menu for ints
        { true, "five", 60, 2 },                                                            // nor for floats
        { false, "octave", 65, -1 }, { false, "octave", 40, 0 }, { false, "octave", 110, 1 },
        { false, "octave", 85, 0 },
    };
    for (auto& c : cases)
    {
        // A new processor starts the parameter at its default, 0 for "octave" and 2 for "five"; a
        // row expecting that value says the click did nothing.
        uitest::TestProcessor proc;
        uikit::Stepper stepper (proc.tree, c.id, c.id, "");
        stepper.compact = c.compact;
        stepper.setSize (120, 30);
        uitest::click (stepper, c.x, 15);
        auto* param = proc.tree.getParameter (c.id);
        EXPECT_FLOAT_EQ (param->convertFrom0to1 (param->getValue()), c.expectedPlain) << c.compact << " " << c.x;
    }

    uitest::TestProcessor proc;
    uikit::Stepper stepper (proc.tree, "octave", "octave", "");
    juce::MouseWheelDetails wheel {};
    // The sign of deltaY decides and its size does not: 0.2 moves up by one, and -0.5 twice moves
    // from 1 through 0 to -1. Zero moves nothing.
    wheel.deltaY = 0.2f;
    stepper.mouseWheelMove (uitest::mouseAt (stepper, 5, 5), wheel);
    EXPECT_EQ (proc.tree.getRawParameterValue ("octave")->load(), 1.0f);
    wheel.deltaY = -0.5f;
    stepper.mouseWheelMove (uitest::mouseAt (stepper, 5, 5), wheel);
    stepper.mouseWheelMove (uitest::mouseAt (stepper, 5, 5), wheel);
    EXPECT_EQ (proc.tree.getRawParameterValue ("octave")->load(), -1.0f);
    wheel.deltaY = 0.0f;
    stepper.mouseWheelMove (uitest::mouseAt (stepper, 5, 5), wheel);
    EXPECT_EQ (proc.tree.getRawParameterValue ("octave")->load(), -1.0f);
}

TEST (Stepper, ChoiceMenuIsDrawnInThePanelsLook)
{
    if (! uitest::haveDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
    uitest::TestProcessor proc;
    uitest::Holder holder;
    uikit::Stepper stepper (proc.tree, "wave", "wave", "");
    holder.addAndMakeVisible (stepper);
    stepper.setBounds (20, 20, 120, 30);
    holder.setTopLeftPosition (80, 80);
    holder.addToDesktop (0);
    holder.toFront (true); // no window manager gives it the focus an open menu needs
    // A desktop window may appear some time after the call, so the messages are pumped until it
    // shows, with a limit that fails the test instead of hanging it.
    ASSERT_TRUE (qtest::pumpUntil ([&holder] { return holder.isShowing(); }, 10000));

    uitest::click (stepper, 60, 15); // the middle of a choice stepper opens the choices
    auto* modal = juce::ModalComponentManager::getInstance();
    // The menu opens asynchronously too. Asking for the modal component before there is one would
    // give a null pointer.
    ASSERT_TRUE (qtest::pumpUntil ([modal] { return modal->getNumModalComponents() > 0; }, 10000));
    auto* menu = modal->getModalComponent (0);
    ASSERT_NE (menu, nullptr);
    // A pop-up menu is a window of its own: it takes the panel's look only when it is handed it.
    EXPECT_EQ (&menu->getLookAndFeel(), &holder.look);
    uitest::save (uitest::snapshot (*menu, 2.0f), "stepper-menu");
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (qtest::pumpUntil ([modal] { return modal->getNumModalComponents() == 0; }, 10000));
    ASSERT_TRUE (qtest::settle (10000)); // the answer is posted; it reaches the stepper before it goes
}

TEST (Stepper, StepIsOneUndoableGesture)
{
    uitest::TestProcessor proc;
    // Counts what the parameter reports to its listeners. It is added before the step and removed
    // while both objects exist, because the parameter keeps a plain pointer to it.
    struct Gestures : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++values; }
        // The conditional picks one of the two counters itself, not a copy, so the increment
        // reaches the chosen member.
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int values = 0, begins = 0, ends = 0;
    } gestures;
    auto* param = proc.tree.getParameter ("wave");
    param->addListener (&gestures);
    uikit::Stepper stepper (proc.tree, "wave", "wave", "");
    stepper.step (1);
    param->removeListener (&gestures);
    // One begin, one end and one value between them let a host record the step as a single edit.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.values, 1);
}

TEST (Dot, ToggleAndColour)
{
    uitest::TestProcessor proc;
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::Dot dot (proc.tree, "on", "chorus");
    holder.addAndMakeVisible (dot);
    dot.setBounds (0, 0, 20, 20);
    // The name given to the constructor ends up in the component's properties, both by itself and
    // within the hint sentence.
    EXPECT_EQ (dot.getProperties()["hintName"].toString(), "chorus");
    EXPECT_EQ (dot.getProperties()["hint"].toString(), "click to switch chorus on or off");

    EXPECT_TRUE (near (uitest::shot (dot).getPixelAt (10, 10), p.back)); // off: an outline ring only
    EXPECT_TRUE (near (uitest::shot (dot).getPixelAt (10, 5), p.line, 40));
    uitest::click (dot, 10, 10);
    EXPECT_EQ (proc.value ("on"), 1.0f);
    EXPECT_TRUE (near (uitest::shot (dot).getPixelAt (10, 10), p.accent)); // transparent colour lights the accent
    dot.colour = juce::Colour (0xFF4F8FE0);
    EXPECT_TRUE (near (uitest::shot (dot).getPixelAt (10, 10), dot.colour));
    uitest::click (dot, 10, 10);
    EXPECT_EQ (proc.value ("on"), 0.0f);
    // x 30 is beyond the 20 wide dot, so the value must not flip back to 1.
    uitest::click (dot, 30, 10);
    EXPECT_EQ (proc.value ("on"), 0.0f);
}

TEST (Choice, ClickPicksTheCellAndPaintLightsIt)
{
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::Choice choice;
    holder.addAndMakeVisible (choice);
    choice.setBounds (0, 0, 150, 30);
    choice.words = { "2", "4", "10" };
    int value = 0;
    // The choice reads and writes its value through these two functions, so value is the one place
    // where the selection is kept.
    choice.getter = [&] { return value; };
    choice.setter = [&] (int i) { value = i; };
    struct Case { float x; int expected; };
    // Three words share 150 pixels, 50 each: x 49 is the last pixel of cell 0 and x 50 the first
    // of cell 1.
    for (auto c : { Case { 10, 0 }, Case { 49, 0 }, Case { 50, 1 }, Case { 149, 2 }, Case { 160, 2 } })
    {
        // -1 is no cell's index, so it shows whether the setter ran, even when the same cell is
        // hit twice in a row.
        value = -1;
        uitest::click (choice, c.x, 15);
        EXPECT_EQ (value, c.x < 150 ? c.expected : -1) << c.x; // a release outside changes nothing
    }
    // Set behind the control's back: painting has to ask the getter to light the third cell.
    value = 2;
    const auto image = uitest::shot (choice);
    EXPECT_TRUE (near (image.getPixelAt (130, 5), p.accent));
    EXPECT_TRUE (near (image.getPixelAt (30, 5), p.back));

    choice.setter = nullptr;
    uitest::click (choice, 10, 15); // no setter: ignored
    EXPECT_EQ (value, 2);
    uikit::Choice narrow;
    narrow.words = { "one" };
    // A single cell one pixel wide is the narrowest case, and it must still give a valid index.
    narrow.setSize (1, 10);
    EXPECT_EQ (narrow.indexAt (0), 0);
}

TEST (Pill, FollowsItsParameterAndDrawsItsState)
{
    uitest::TestProcessor proc;
    uitest::Holder holder;
    const auto& p = holder.look.palette;
    uikit::Pill pill (proc.tree, "on", "solo", "hear it alone");
    holder.addAndMakeVisible (pill);
    pill.setBounds (0, 0, 90, 28);
    EXPECT_EQ (pill.getComponentID(), "on");
    EXPECT_FALSE (pill.getToggleState());
    // The pill follows a change made from outside, without being clicked.
    proc.set ("on", 1.0f);
    EXPECT_TRUE (pill.getToggleState());
    EXPECT_TRUE (near (uitest::shot (pill).getPixelAt (10, 14), p.accent));
    proc.set ("on", 0.0f);
    const auto off = uitest::shot (pill);
    EXPECT_TRUE (near (off.getPixelAt (10, 14), p.back));
    EXPECT_TRUE (near (off.getPixelAt (2, 14), p.line)); // 3-pixel outline
    // Setting the property is enough to show the dot near the upper right corner; the parameter
    // stays off.
    pill.getProperties().set ("midiCC", 3);
    EXPECT_TRUE (near (uitest::shot (pill).getPixelAt (84, 5), p.accent, 10)); // the learned dot
}
} // namespace qv
