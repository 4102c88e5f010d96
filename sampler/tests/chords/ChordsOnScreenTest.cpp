// The chords page in a window on the private display, driven by the real pointer: a key chip held
// sounds its chord in the render and lets go on release, the key's arrows relabel the chips
// within the page's own ticks, and the page's timer runs only while the page shows.

#include "sampler/tests/ChordsTestSupport.h"

#include "testing/OnScreen.h"

namespace qv::sampler
{
TEST (TembrixChordsOnScreen, AHeldKeyChipSoundsAndTheKeyArrowsRelabelTheChipsWhileThePageShows)
{
    qtest::RigOnScreen<edtest::Rig> screen;
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    panel.showPage (PageId ("CHORDS"));
    auto* page = panel.chordsPage();
    ASSERT_NE (page, nullptr);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return page->isShowing() && page->isTimerRunning(); }, 20000));
    page->setParameterIndex ("chordsize", 0);

    auto& chip = *page->keysTab().chips[0];
    ASSERT_TRUE (screen.input.moveTo (screen.centreOf (chip)));
    ASSERT_TRUE (screen.input.press (true));
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        rig.play();
        return p.progression().soundingNotes() == std::vector<int> { 60, 64, 67 };
    }, 20000));
    EXPECT_TRUE (chip.lit);
    ASSERT_TRUE (screen.input.press (false));
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        rig.play();
        return p.progression().soundingNotes().empty();
    }, 20000));
    EXPECT_FALSE (chip.lit);

    // The right arrow of the key: Db, and the chips follow on the page's own timer.
    auto& key = *page->keyChoice;
    ASSERT_TRUE (screen.input.clickAt (key.getScreenBounds().getCentre().translated (key.getWidth() / 2 - 6, 0)));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return key.index() == 1 && page->keysTab().chips[0]->label == "Db"; }, 20000))
        << "key " << key.index() << ", first chip " << page->keysTab().chips[0]->label;

    panel.showPage (PageId ("MAIN"));
    EXPECT_FALSE (page->isTimerRunning()) << "no timed work while hidden";
}
} // namespace qv::sampler
