// The compressor's window on a private display with real pointer input: the see-it view follows
// the control under the pointer, and a band's ratio menu closes on a click on its word without
// that click opening it again.

#include "EditorTestSupport.h"

#include "testing/OnScreen.h"
#include "uikit/menus/Menus.h"

namespace qv::compressor
{
using edtest::Rig;

namespace
{
// Generous: the suite runs with every core busy.
constexpr int waitMs = 10000;

using OnScreen = qtest::RigOnScreen<Rig>;

// Index 0 is the frontmost modal component. Whatever is modal counts as the menu, so the callers
// must have nothing else modal open.
juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}
} // namespace

// Each move is followed by a tick made by hand, which brings the view up to date with the pointer
// before the checks.
TEST (SquovalOnScreen, SeeItFollowsTheControlUnderThePointer)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    panel.displayBand().setLive (true);

    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.ratioSwitch())));
    panel.timerCallback();
    EXPECT_TRUE (panel.seeDisplay().isVisible());
    EXPECT_FALSE (panel.spectrumView().isVisible());
    EXPECT_EQ (panel.seeDisplay().paramId, "ratio");
    EXPECT_EQ (panel.seeDisplay().mode, 1);
    // Minus one stands for a control that belongs to no single band; bands themselves count from
    // 0, so the high band below is 2.
    EXPECT_EQ (panel.seeDisplay().band, -1);

    panel.showPage ("BANDS");
    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.bandControls()[2].ratio)));
    panel.timerCallback();
    // The band's own ratio reports the same id as the main switch; only the band number tells the
    // two apart.
    EXPECT_EQ (panel.seeDisplay().paramId, "ratio");
    EXPECT_EQ (panel.seeDisplay().band, 2);

    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.bandStrip())));
    panel.timerCallback();
    EXPECT_EQ (panel.seeDisplay().paramId, "bands");
    EXPECT_EQ (panel.seeDisplay().mode, 2);

    // Nowhere in particular: the spectrum again.
    ASSERT_TRUE (screen.input.moveTo (panel.getScreenPosition() + juce::Point<int> (560, 95)));
    panel.timerCallback();
    EXPECT_TRUE (panel.spectrumView().isVisible());
    EXPECT_FALSE (panel.seeDisplay().isVisible());
}

TEST (SquovalOnScreen, AClickOnTheRatioWordClosesItsMenuWithoutReopeningIt)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    panel.showPage ("BANDS");
    auto& word = panel.bandControls()[0].ratio;
    // Taken once, before a menu is up, so all three clicks land on the same spot of the word.
    const auto at = screen.centreOf (word);

    ASSERT_TRUE (screen.input.clickAt (at));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, waitMs)) << "the first click opens the menu";

    ASSERT_TRUE (screen.input.clickAt (at));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, waitMs)) << "the second click closes it";
    // A reopening could arrive after the close, so the menu being gone once proves little; pending
    // events are let through before looking again.
    ASSERT_TRUE (qtest::settle (waitMs));
    EXPECT_EQ (openMenu(), nullptr) << "and does not open it again";
    EXPECT_FALSE (uikit::isToggleMenuOpenFor (&word));
    // Index 0 is the choice the band started with, so neither click picked an entry.
    EXPECT_EQ ((int) screen.rig->processor().plainValue ("ratio1"), 0) << "a dismissed menu changes nothing";

    // Guards the other side: if the click after a dismissal were swallowed as well, the checks
    // above would still pass and this one would fail.
    ASSERT_TRUE (screen.input.clickAt (at));
    EXPECT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, waitMs)) << "a later click opens it";
}
} // namespace qv::compressor
