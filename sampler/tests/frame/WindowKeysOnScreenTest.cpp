// The window's keys on the private display: a window just opened, with nothing clicked yet, hears
// the picked sound on space; a text field being typed in keeps its keys (space types a space, the
// panel's ticks leave it the focus), and a click on the panel beside it gives the keys back.

#include "sampler/tests/EditorTestSupport.h"
#include "sampler/tests/SoundFixtures.h"
#include "sampler/editor/browse/BrowseArea.h"
#include "testing/OnScreen.h"

namespace qv::sampler
{
namespace
{
using Screen = qtest::RigOnScreen<edtest::Rig>;

/** The loudness of what the processor plays in the next half second. */
double heard (TembrixProcessor& p) { return soundfixtures::rmsOf (gtest::play (p, 0.5, {}).left, 0.0, 0.5); }

void pickLoop (edtest::Rig& rig)
{
    auto& p = *rig.processor;
    p.editing().setZones ({ soundfixtures::twoBarLoop() });
    p.editing().pick (0);
    rig.panel().showPage (PageId ("CHOP"));
    rig.panel().tick();
}

bool typeSpace (edtest::Rig& rig)
{
    auto* peer = rig.editor->getPeer();
    return peer != nullptr && peer->handleKeyPress (juce::KeyPress (juce::KeyPress::spaceKey, 0, ' '));
}
} // namespace

// Opened on a kit (the kit list shown) and on an empty kit (the home list with its search field):
// the keys go to the panel, never to the field.
TEST (TembrixWindowKeys, AFreshWindowHearsSpaceWithNothingClicked)
{
    for (const auto kit : { edtest::Kit::starter, edtest::Kit::empty })
    {
        Screen screen (kit);
        if (! screen.hasDisplay)
            GTEST_SKIP() << "no display";
        auto& rig = *screen.rig;
        auto& p = *rig.processor;
        const auto what = kit == edtest::Kit::starter ? "on a kit" : "on an empty kit";
        pickLoop (rig);
        EXPECT_LT (heard (p), 1.0e-4) << what << ": silent before the key";
        ASSERT_TRUE (qtest::pumpUntil ([&] { return rig.panel().hasKeyboardFocus (false); }, 10000))
            << what << ": the panel takes the keys as the window opens";
        EXPECT_TRUE (typeSpace (rig)) << what;
        EXPECT_GT (heard (p), 0.02) << what << ": space hears the picked loop";
        EXPECT_TRUE (dynamic_cast<BrowseRoom&> (rig.panel().room ("browse")).soundSearch.getText().isEmpty()) << what;
    }
}

TEST (TembrixWindowKeys, ATextFieldKeepsItsKeysAndAClickBesideItGivesThemBack)
{
    Screen screen (edtest::Kit::starter);
    if (! screen.hasDisplay || ! screen.input.ok())
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& p = *rig.processor;
    auto& panel = rig.panel();
    pickLoop (rig);
    auto& browse = dynamic_cast<BrowseRoom&> (panel.room ("browse"));
    browse.showHome (true);
    panel.resized();
    auto& search = browse.soundSearch;
    ASSERT_TRUE (qtest::pumpUntil ([&] { return search.isShowing(); }, 10000));
    search.grabKeyboardFocus();
    ASSERT_TRUE (qtest::pumpUntil ([&] { return search.hasKeyboardFocus (false); }, 10000));

    for (int i = 0; i < 3; ++i)
        panel.timerCallback();
    EXPECT_TRUE (search.hasKeyboardFocus (false)) << "the panel's tick took the keys from the text field";
    EXPECT_TRUE (typeSpace (rig));
    EXPECT_EQ (search.getText(), " ") << "space types into the field";
    EXPECT_LT (heard (p), 1.0e-4) << "and hears nothing";

    // A click on the hint line, which takes no keys of its own, hands them to the panel.
    const auto hintLine = panel.localPointToGlobal (juce::Point<int> (570, 810));
    ASSERT_TRUE (screen.input.moveTo (hintLine) && screen.input.press (true) && screen.input.press (false));
    ASSERT_TRUE (qtest::pumpUntil ([&] { return panel.hasKeyboardFocus (false); }, 10000));
    EXPECT_TRUE (typeSpace (rig));
    EXPECT_GT (heard (p), 0.02) << "space hears the picked loop";
    EXPECT_EQ (search.getText(), " ");
}
} // namespace qv::sampler
