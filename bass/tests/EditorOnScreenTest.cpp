// The bass window on a private display with real pointer input: the live view shows the LFO that
// moves the control under the pointer, or the view that control's sound is best seen in; an LFO
// dot dragged from the dock onto a knob makes it move; a modulated knob's right click opens the
// panel's own menu.

#include "PanelMenusSupport.h"

#include "testing/OnScreen.h"

namespace qv::bass
{
using editortest::Rig;

namespace
{
// Generous: the suite runs with every core busy.
constexpr int waitMs = 10000;

using OnScreen = qtest::RigOnScreen<Rig>;

int modalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}
} // namespace

TEST (GruntelOnScreen, TheLiveViewFollowsWhatIsUnderThePointer)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    ASSERT_TRUE (panel.modulationArea().assignLfo (2, "emphasis"));
    panel.centreArea().setScopeShown (true);
    auto* bigLfo = dynamic_cast<bassui::LfoView*> (panel.placedView ("lfo"));
    ASSERT_NE (bigLfo, nullptr);

    // A knob an LFO moves: the display shows that LFO instead of the sound.
    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.knob ("emphasis")->slider)));
    panel.timerCallback();
    EXPECT_EQ (panel.modulationArea().hoverView, "lfo");
    EXPECT_TRUE (bigLfo->isVisible());
    EXPECT_EQ (bigLfo->getLfo(), 2);
    EXPECT_FALSE (panel.centreArea().seeView.isVisible());

    // Other knobs pick how the sound is shown.
    struct Case
    {
        const char* knob;
        int mode;
        const char* caption;
    };
    for (const auto& c : { Case { "saturate", live::View::Shaved, "HOW MUCH IS CLIPPED, LIVE" },
                           Case { "volume", live::View::Levels, "THE LEVEL, LIVE" },
                           Case { "l1atk", live::View::Hits, "ONE NOTE, START TO END" },
                           Case { "sub", live::View::Spectrum, "THE FREQUENCIES, LIVE" } })
    {
        ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.knob (c.knob)->slider))) << c.knob;
        panel.timerCallback();
        EXPECT_EQ (panel.modulationArea().hoverView, "") << c.knob;
        EXPECT_TRUE (panel.centreArea().seeView.isVisible()) << c.knob;
        EXPECT_EQ (panel.centreArea().seeView.mode, c.mode) << c.knob;
        EXPECT_EQ (panel.centreArea().seeView.title, c.caption) << c.knob;
    }
}

TEST (GruntelOnScreen, ADotDraggedFromTheDockOntoAKnobMakesItMove)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    auto* dock = dynamic_cast<bassui::LfoDock*> (panel.placedView ("lfodock"));
    ASSERT_NE (dock, nullptr);
    const auto from = screen.centreOf (*dock->handles[1]);
    const auto to = screen.centreOf (panel.knob ("drive")->slider);

    ASSERT_TRUE (screen.input.moveTo (from));
    ASSERT_TRUE (screen.input.press (true));
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE (screen.input.dragTo (from + (to - from) * i / 12));
    ASSERT_TRUE (screen.input.press (false));
    const auto routed = [&] {
        for (const auto& r : screen.rig->processor->lfoRoutes())
            if (r.lfo == 1 && r.target == "drive")
                return true;
        return false;
    };
    EXPECT_TRUE (qtest::pumpUntil (routed, waitMs));
    EXPECT_EQ (panel.flashedText(), "moves drive: drag its ring for how far");
}

TEST (GruntelOnScreen, AModulatedKnobsRightClickOpensThePanelsMenu)
{
    OnScreen screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& panel = screen.rig->panel();
    const int before = modalCount();
    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (panel.knob ("cutoff")->slider)));
    ASSERT_TRUE (screen.input.press (true, 3));
    ASSERT_TRUE (screen.input.press (false, 3));
    // One menu, the panel's: the learn overlay left this right click to it.
    EXPECT_TRUE (qtest::pumpUntil ([&] { return modalCount() == before + 1; }, waitMs));
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus());
    EXPECT_TRUE (qtest::pumpUntil ([&] { return modalCount() == before; }, waitMs));
    ASSERT_TRUE (qtest::settle (waitMs)); // a dismissed menu's answer changes nothing
    EXPECT_TRUE (screen.rig->processor->lfoRoutes().empty());
}
} // namespace qv::bass
