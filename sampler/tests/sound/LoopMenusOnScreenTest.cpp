// The picked loop's menus in a window on the private display, with real pointer input: a click
// on the wave view's tempo readout opens the bars menu, whose "halve the tempo" halves the loop's
// length in bars; "sources" on the chop page opens the kept loops, and picking one picks it; space
// typed into the window hears the loop.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/keys/WaveView.h"
#include "sampler/editor/sound/SoundPage.h"
#include "testing/OnScreen.h"

namespace qv::sampler
{
TEST (TembrixLoopMenusOnScreen, TheTempoReadoutOpensTheBarsMenu)
{
    qtest::RigOnScreen<edtest::Rig> screen (edtest::Kit::empty);
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    p.editing().setZones ({ soundfixtures::twoBarLoop() });
    p.editing().pick (0);
    rig.panel().showPage (PageId ("CHOP"));
    rig.panel().tick();
    auto* wave = dynamic_cast<WaveView*> (rig.panel().room ("wave view").findChildWithID ("wave"));
    ASSERT_NE (wave, nullptr);
    // The readout's place is known once the header has been drawn.
    ASSERT_TRUE (qtest::pumpUntil ([&] {
        qtest::paintNow (*rig.editor);
        return ! wave->tempoBox.isEmpty();
    }, 10000));
    ASSERT_TRUE (screen.input.menuClick (wave->localPointToGlobal (wave->tempoBox.getCentre()).roundToInt()));
    ASSERT_TRUE (qtest::pumpUntil ([] { return qtest::openMenu() != nullptr; }, 10000));
    const auto rows = qtest::menuRows (*qtest::openMenu());
    ASSERT_GE (rows.size(), 7u) << "five lengths, the two tempo changes";
    ASSERT_TRUE (screen.input.menuClick (rows.back()->getScreenBounds().getCentre())); // halve the tempo
    ASSERT_TRUE (qtest::pumpUntil ([&] { return std::abs (p.editing().zones()[0].bars - 1.0f) < 1.0e-4f; }, 10000))
        << p.editing().zones()[0].bars;
    EXPECT_NEAR (p.editing().zones()[0].bpm, 60.0f, 0.01f);
}

TEST (TembrixLoopMenusOnScreen, SourcesPicksAKeptLoop)
{
    qtest::RigOnScreen<edtest::Rig> screen (edtest::Kit::empty);
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    auto kept = soundfixtures::twoBarLoop();
    kept.source = true;
    p.editing().setZones ({ soundfixtures::on (soundfixtures::tone (220.0, 1.0), 62), kept });
    p.editing().pick (0);
    rig.panel().showPage (PageId ("CHOP"));
    rig.panel().tick();
    auto& page = dynamic_cast<SoundPage&> (rig.panel().room ("sound page"));
    ASSERT_TRUE (page.loops.sourcesButton.isShowing());
    ASSERT_TRUE (screen.input.menuClick (screen.centreOf (page.loops.sourcesButton)));
    ASSERT_TRUE (qtest::pumpUntil ([] { return qtest::openMenu() != nullptr; }, 10000));
    const auto rows = qtest::menuRows (*qtest::openMenu());
    ASSERT_EQ (rows.size(), 1u) << "the one kept loop";
    ASSERT_TRUE (screen.input.menuClick (rows.front()->getScreenBounds().getCentre()));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.editing().picked() == 1; }, 10000));
}

TEST (TembrixLoopMenusOnScreen, SpaceTypedIntoTheWindowHearsThePickedLoop)
{
    // The window opens on a kit, so the kit list is shown (an empty kit opens on the home list).
    qtest::RigOnScreen<edtest::Rig> screen (edtest::Kit::starter);
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    p.editing().setZones ({ soundfixtures::twoBarLoop() });
    p.editing().pick (0);
    rig.panel().showPage (PageId ("CHOP"));
    rig.panel().tick();
    EXPECT_LT (soundfixtures::rmsOf (gtest::play (p, 0.3, {}).left, 0.0, 0.3), 1.0e-4) << "silent before the key";
    auto* peer = rig.editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // The kit list, where a click leaves the focus; it has no use for space of its own.
    auto* list = rig.panel().room ("browse").findChildWithID ("kit");
    ASSERT_NE (list, nullptr);
    list->grabKeyboardFocus();
    ASSERT_TRUE (qtest::pumpUntil ([&] { return list->hasKeyboardFocus (true); }, 10000));
    EXPECT_TRUE (peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' ')));
    EXPECT_GT (soundfixtures::rmsOf (gtest::play (p, 0.5, {}).left, 0.0, 0.5), 0.02);
}
} // namespace qv::sampler
