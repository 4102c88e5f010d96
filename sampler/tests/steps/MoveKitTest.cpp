// "move the kit": the pill shows on KEYS / RANGE only, right-aligned at the page's right edge,
// and a real click opens the kit-move menu, whose "up a semitone" moves every sound and its steps.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/editor/steps/MoveKitRoom.h"
#include "testing/OnScreen.h"
#include "uikit/Fonts.h"

namespace qv::sampler
{
namespace
{
// Casting to a reference throws when the room is of another type, so a wrong room fails the test
// at once and no null has to be checked.
MoveKitRoom& roomOf (edtest::Rig& rig) { return dynamic_cast<MoveKitRoom&> (rig.panel().room ("move kit")); }
} // namespace

TEST (TembrixMoveKit, ThePillShowsOnTheRangeTabRowOnly)
{
    edtest::Rig rig;
    auto& panel = rig.panel();
    auto& room = roomOf (rig);
    panel.showPage (PageId ("RANGE"));
    ASSERT_TRUE (room.isVisible());
    // The button's bounds are relative to its room; they are brought into the panel's space before
    // being compared with the page edge and the tabs.
    const auto pill = panel.getLocalArea (&room, room.button.getBounds());
    EXPECT_EQ (pill.getRight(), 876);
    // Stays -1 when no visible tab leads to RANGE, so a missing tab fails the comparison with the
    // pill's top.
    int tabY = -1;
    for (auto* b : panel.frameControls().tabButtons)
        if (b->isVisible() && b->getProperties()["sub"].toString() == "RANGE")
            tabY = b->getY();
    EXPECT_EQ (pill.getY(), tabY) << "on the tab row";
    // The pill must be at least as wide as its caption in the given font, or the words would be
    // cut.
    EXPECT_GE (pill.getWidth(), juce::roundToInt (uikit::textWidth (uikit::monoFont (9.5f, 0.13f), "MOVE THE KIT")));
    EXPECT_EQ (room.button.hint, "every sound up or down the keys together, its steps with it");
    edtest::savePicture (panel, "move-kit-range-tab");
    for (const char* page : { "MAIN", "CHOP", "PLAYING" })
    {
        panel.showPage (PageId (page));
        EXPECT_FALSE (room.isVisible()) << page;
    }
    panel.showPage (PageId ("RANGE"));
    // RANGE is still the chosen page here, so this hides the pill by the view alone.
    panel.showStepsView (true);
    EXPECT_FALSE (room.isVisible()) << "under the steps view";
}

TEST (TembrixMoveKitOnScreen, AClickOpensTheMenuAndASemitoneUpMovesTheKitWithItsSteps)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    rig.panel().showPage (PageId ("RANGE"));
    auto& room = roomOf (rig);
    // The click goes to a place on the screen, so the button has to be showing before its bounds
    // are of use.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return room.button.isShowing(); }, 10000));
    // The lowest key, the row and the row's key are read before the click, as the checks at the
    // end are all relative to them.
    const int lowest = p.modes().lowestKitKey();
    const int row = p.steps().rowForSound (p.editing().zones()[1].id, p.editing().zones()[1].keyLow);
    ASSERT_GE (row, 0);
    p.steps().setStep (0, row, 3, { 100 });
    const int keyBefore = p.steps().rowKey[(size_t) row].load();
    p.history().clear();

    ASSERT_TRUE (screen.input.menuClick (room.button.getScreenBounds().getCentre()));
    // The menu opens through the message loop, so the test pumps messages until it is there.
    ASSERT_TRUE (qtest::pumpUntil ([] { return edtest::openMenu() != nullptr; }, 10000));
    // The item is found by its accessible title, so the menu's order can change without breaking
    // this.
    juce::Component* up = nullptr;
    for (auto* item : edtest::menuItems (*edtest::openMenu()))
        if (auto* h = item->getAccessibilityHandler(); h != nullptr && h->getTitle() == "up a semitone")
            up = item;
    ASSERT_NE (up, nullptr);
    ASSERT_TRUE (screen.input.menuClick (up->getScreenBounds().getCentre()));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.modes().lowestKitKey() == lowest + 1; }, 10000));
    // The row's index stays the same and its key rises by one, so the step is still found at step
    // 3 of the same row.
    EXPECT_EQ (p.steps().getStep (0, row, 3).velocity, 100) << "the steps go with their sound";
    EXPECT_EQ (p.steps().rowKey[(size_t) row].load(), keyBefore + 1);
}
} // namespace qv::sampler
