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

juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}
} // namespace

TEST (SquovalOnScreen, SeeItFollowsTheControlUnderThePointer)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    panel.display.setLive (true);

    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.ratioChoice)));
    panel.timerCallback();
    EXPECT_TRUE (panel.seeView.isVisible());
    EXPECT_FALSE (panel.spectrum.isVisible());
    EXPECT_EQ (panel.seeView.paramId, "ratio");
    EXPECT_EQ (panel.seeView.mode, 1);
    EXPECT_EQ (panel.seeView.band, -1);

    panel.showPage ("BANDS");
    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.bands[2].ratio)));
    panel.timerCallback();
    EXPECT_EQ (panel.seeView.paramId, "ratio");
    EXPECT_EQ (panel.seeView.band, 2);

    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.strip)));
    panel.timerCallback();
    EXPECT_EQ (panel.seeView.paramId, "bands");
    EXPECT_EQ (panel.seeView.mode, 2);

    // Nowhere in particular: the spectrum again.
    ASSERT_TRUE (screen.input.moveTo (panel.getScreenPosition() + juce::Point<int> (560, 95)));
    panel.timerCallback();
    EXPECT_TRUE (panel.spectrum.isVisible());
    EXPECT_FALSE (panel.seeView.isVisible());
}

TEST (SquovalOnScreen, AClickOnTheRatioWordClosesItsMenuWithoutReopeningIt)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    panel.showPage ("BANDS");
    auto& word = panel.bands[0].ratio;
    const auto at = screen.centreOf (word);

    ASSERT_TRUE (screen.input.clickAt (at));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, waitMs)) << "the first click opens the menu";

    ASSERT_TRUE (screen.input.clickAt (at));
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, waitMs)) << "the second click closes it";
    ASSERT_TRUE (qtest::settle (waitMs));
    EXPECT_EQ (openMenu(), nullptr) << "and does not open it again";
    EXPECT_FALSE (uikit::isToggleMenuOpenFor (&word));
    EXPECT_EQ ((int) screen.rig->processor().plainValue ("ratio1"), 0) << "a dismissed menu changes nothing";

    ASSERT_TRUE (screen.input.clickAt (at));
    EXPECT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, waitMs)) << "a later click opens it";
}
} // namespace qv::compressor
