// The step view's header: pattern letters clicked plainly or with Shift/Ctrl to pick several,
// the chain menu and the typed chain, the steps menu with its pages, copying and clearing a
// pattern, PLAY's tempo text, WITH DAW as undo steps, and a press released elsewhere that does
// nothing.

#include "sampler/tests/StepsViewTestSupport.h"

namespace qv::sampler
{
namespace
{
using stepstest::StepsRig;
// none is default-constructed and carries no flags, so it stands for a plain click and every
// headerClick call can name its modifiers.
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier), none;
} // namespace

// Each case gets a fresh rig, so chains, statuses and undo steps cannot leak from one case to the
// next. The starting chain and shown pattern go straight into the store, the clicks go through
// headerClick, and the outcome is read back from the store.
TEST (TembrixStepsHeader, LettersPickSeveralPatternsInAlphabeticalOrder)
{
    struct Case
    {
        const char* what;
        juce::String chainBefore;
        int showing;
        // The number is a zero-based pattern index joined to "pat" to name the region: 2 becomes
        // "pat2", pattern C. The clicks run in order.
        std::vector<std::pair<int, juce::ModifierKeys>> clicks;
        juce::String chain;
        int shownAfter;
        juce::String lastStatus;
        size_t undoSteps; // one per click that changed anything
    };
    // In the second case, shift C with A shown gives "AC" (one step). Shift A then leaves only C,
    // and a set of one is not kept as a chain, so the text is empty and C, index 2, is shown
    // (second step). In the ctrl case B cannot be taken out of a set of itself: the status is
    // still told, but nothing changed, so there is no undo step.
    const std::vector<Case> cases {
        { "shift C with A shown", "", 0, { { 2, shift } }, "AC", 0, "playing A C in turn", 1 },
        { "then shift A leaves C alone", "", 0, { { 2, shift }, { 0, shift } }, "", 2, "one pattern again", 2 },
        { "ctrl on the shown one empties the set", "", 1, { { 1, ctrl } }, "", 1, "one pattern again", 0 },
        { "repeats and order are lost", "AABA", 0, { { 2, shift } }, "ABC", 0, "playing A B C in turn", 1 },
        { "a plain click shows the pattern", "AB", 0, { { 3, none } }, "AB", 3, "", 1 },
    };
    for (const auto& c : cases)
    {
        StepsRig rig;
        auto& v = rig.view();
        rig.catchStatus();
        rig.store().setChainText (c.chainBefore);
        rig.store().showing.store (c.showing);
        v.shownPage = 1;
        for (const auto& [letter, mods] : c.clicks)
        {
            v.header.headerClick ("pat" + juce::String (letter), mods);
            // Committing after each click closes its change as its own step; without this, the two
            // clicks of the second case could not be counted apart.
            rig.processor->history().commit();
        }
        EXPECT_EQ (rig.store().chainText(), c.chain) << c.what;
        EXPECT_EQ (rig.store().showing.load(), c.shownAfter) << c.what;
        // No status at all counts as an empty string, which is what the plain click expects.
        EXPECT_EQ (rig.statuses.isEmpty() ? juce::String() : rig.statuses[rig.statuses.size() - 1], c.lastStatus) << c.what;
        EXPECT_EQ (rig.undoSteps(), c.undoSteps) << c.what;
    }
}

// With B shown (index 1), item 1 appends it, so two picks give "BB". Item 2 takes one letter off
// the end, item 4 leaves no chain, and item 3 asks for a typed one.
TEST (TembrixStepsHeader, TheChainMenuAndTheTypedChain)
{
    StepsRig rig;
    auto& v = rig.view();
    juce::String title, initial;
    std::function<void (const juce::String&)> answer;
    // Stands in for the prompt box: it opens nothing and keeps the callback, so the test can play
    // the user by calling answer with the typed text.
    v.onPrompt = [&] (const juce::String& t, const juce::String&, const juce::String& i, std::function<void (const juce::String&)> a) {
        title = t;
        initial = i;
        answer = std::move (a);
    };
    rig.store().showing.store (1);
    v.header.applyChainMenu (1);
    v.header.applyChainMenu (1);
    EXPECT_EQ (rig.store().chainText(), "BB");
    v.header.applyChainMenu (2);
    EXPECT_EQ (rig.store().chainText(), "B");
    v.header.applyChainMenu (4);
    EXPECT_EQ (rig.store().chainText(), "");

    v.header.applyChainMenu (3);
    EXPECT_EQ (title, "the chain");
    EXPECT_EQ (initial, "") << "no chain: the prompt still has its field, empty";
    ASSERT_TRUE (answer != nullptr);
    // Typed text loses its blanks and is put in capitals, but order and repeats stay, unlike a set
    // picked with Shift.
    answer ("a b b a c");
    EXPECT_EQ (rig.store().chainText(), "ABBAC");
    EXPECT_EQ (v.regionAt (v.regionBounds ("chain").getCentre()), "chain");
    v.header.applyChainMenu (3);
    EXPECT_EQ (initial, "ABBAC");
    // Forty letters go in and the first 32 are kept, which fills the chain for the menu check
    // below.
    answer (juce::String::repeatedString ("ab", 20));
    EXPECT_EQ (rig.store().chainText(), juce::String::repeatedString ("AB", 16)) << "the first 32 letters";
    juce::PopupMenu menu;
    v.header.buildChainMenu (menu);
    // Counts the matches, because a menu without item 1 would never reach the check inside the
    // loop and would pass unnoticed.
    int addItems = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        if (it.getItem().itemID == 1)
        {
            ++addItems;
            EXPECT_FALSE (it.getItem().isEnabled) << "no more than 32";
        }
    }
    EXPECT_EQ (addItems, 1);
}

// Items 2, 3 and 4 set 16, 32 and 64 steps. At sixteen steps a page, 64 steps have pages 0 to 3,
// 32 have 0 and 1, and 16 have only page 0, so shortening has to pull shownPage back into range.
TEST (TembrixStepsHeader, TheLengthMenuKeepsStepsAndBringsThePageBack)
{
    StepsRig rig;
    auto& v = rig.view();
    rig.store().lengths[0].store (64);
    // The length was written straight into the store, not through the menu, so the view is
    // refreshed by hand.
    v.refreshRows();
    // Step 40 fits in 64 steps but lies beyond 16, so it shows whether shortening erases data or
    // only hides it.
    rig.setVelocity (0, 40, 77);
    v.header.headerClick ("page3", none);
    EXPECT_EQ (v.shownPage, 3);
    v.header.applyLengthMenu (2);
    EXPECT_EQ (v.shownLength(), 16);
    EXPECT_EQ (v.shownPage, 0);
    v.header.applyLengthMenu (4);
    EXPECT_EQ (rig.store().getStep (0, v.storeRowOf (0, false), 40).velocity, 77) << "steps past a shorter length stay";
    v.header.applyLengthMenu (3);
    v.header.headerClick ("page3", none);
    EXPECT_EQ (v.shownPage, 1) << "a page that is not there shows the last one";
    juce::PopupMenu menu;
    v.header.buildLengthMenu (menu);
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        EXPECT_EQ (it.getItem().isTicked, it.getItem().itemID == 3) << it.getItem().text;
}

TEST (TembrixStepsHeader, CopyingAndClearingAPattern)
{
    StepsRig rig;
    auto& v = rig.view();
    rig.catchStatus();
    rig.store().lengths[0].store (32);
    rig.setVelocity (1, 3, 90);
    rig.setVelocity (2, 20, 60);
    // Drops the history of the setup edits, so that only the copy and the clear are counted at the
    // end.
    rig.processor->history().clear();
    // Item 13 on pattern 0 copies it into D, index 3; item 1, used further down, clears the
    // pattern it is applied to. The copy has to bring the length as well as the steps.
    v.header.applyPatternMenu (0, 13);
    rig.processor->history().commit();
    EXPECT_EQ (rig.store().lengths[3].load(), 32);
    EXPECT_EQ (rig.store().getStep (3, v.storeRowOf (1, false), 3).velocity, 90);
    EXPECT_EQ (rig.store().getStep (3, v.storeRowOf (2, false), 20).velocity, 60);
    EXPECT_TRUE (StepsHeader::patternHasSteps (rig.store(), 3));
    v.header.applyPatternMenu (3, 1);
    EXPECT_FALSE (StepsHeader::patternHasSteps (rig.store(), 3));
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "pattern a copied to d|pattern d cleared");
    EXPECT_EQ (rig.undoSteps(), 2u);

    juce::PopupMenu menu;
    v.header.buildPatternMenu (menu, 3);
    // Starts as true so that a menu lacking the clear item fails the test instead of passing it.
    bool clearEnabled = true;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID == 1)
            clearEnabled = it.getItem().isEnabled;
    EXPECT_FALSE (clearEnabled) << "nothing to clear";
}

TEST (TembrixStepsHeader, PlaySaysTheTempoAndWithDawIsAnUndoStepEachWay)
{
    // The tempo is rounded to one decimal, and a zero decimal is dropped: 120.04 becomes "120",
    // 89.96 becomes "90" and 100.06 becomes "100.1".
    for (const auto& [bpm, text] : std::vector<std::pair<double, const char*>> { { 120.04, "120" }, { 97.5, "97.5" }, { 89.96, "90" }, { 100.06, "100.1" } })
        EXPECT_EQ (StepsHeader::tempoText (bpm), text) << bpm;

    StepsRig rig;
    auto& v = rig.view();
    rig.catchStatus();
    rig.processor->live().setHostTempo (97.5);
    v.header.headerClick ("play", none);
    EXPECT_TRUE (rig.store().play.load());
    EXPECT_TRUE (rig.store().restart.load());
    v.header.headerClick ("play", none);
    EXPECT_FALSE (rig.store().play.load());
    // Two clicks but one status: stopping says nothing.
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "playing at 97.5 bpm, in time with your song when your DAW plays");
    EXPECT_EQ (rig.undoSteps(), 0u) << "PLAY is not an undo step";

    int laidOut = 0;
    v.onWithDawChanged = [&] { ++laidOut; };
    rig.statuses.clear();
    v.header.headerClick ("daw", none);
    rig.processor->history().commit();
    v.header.headerClick ("daw", none);
    // Two clicks bring the switch back to where it began, which was on.
    EXPECT_TRUE (rig.store().withDaw.load());
    EXPECT_EQ (rig.undoSteps(), 2u);
    EXPECT_EQ (laidOut, 2);
    EXPECT_EQ (rig.statuses.joinIntoString ("|"),
               "the steps wait for PLAY. press it and they play in time with your song|the steps play along with your DAW again");
}

TEST (TembrixStepsHeader, APressReleasedOnAnotherRegionDoesNothing)
{
    StepsRig rig;
    auto& v = rig.view();
    rig.catchStatus();
    int saved = 0;
    v.onSaveMidi = [&] { ++saved; };
    const auto save = v.regionBounds ("save").toFloat().getCentre();
    const auto play = v.regionBounds ("play").toFloat().getCentre();
    // Pressed on SAVE and let go over PLAY: neither the region under the press nor the one under
    // the release may act.
    v.mouseDown (stepstest::eventAt (v, save, save));
    v.mouseUp (stepstest::eventAt (v, save, play, {}));
    EXPECT_EQ (saved, 0);
    EXPECT_FALSE (rig.store().play.load());
    // The same spot pressed and released does save, which proves that the zero above did not come
    // from a callback that was never reached.
    rig.gesture (save);
    EXPECT_EQ (saved, 1);
    rig.gesture (v.regionBounds ("drag").toFloat().getCentre());
    EXPECT_EQ (rig.statuses.joinIntoString ("|"), "drag it onto a track in your DAW (option: just this pattern)");
}
} // namespace qv::sampler

namespace qv::sampler
{
// On the private display: a real click on the length opens the steps menu at its region, and a
// click on "32 steps" makes the pattern that long, as one undo step, with its pages in the header.
TEST (TembrixStepsHeaderOnScreen, AClickOnTheLengthOpensItsMenuAndAChoiceApplies)
{
    stepstest::StepsOnScreen screen;
    if (! screen.ready())
        GTEST_SKIP() << "no display";
    // The rig is only dereferenced once ready() has passed.
    auto& rig = *screen.rig;
    auto& v = rig.view();
    // Region bounds are relative to the view, while the injected clicks and the menu's window use
    // screen coordinates.
    const auto len = v.localAreaToGlobal (v.regionBounds ("len"));
    ASSERT_TRUE (screen.input.menuClick (len.getCentre()));
    ASSERT_TRUE (qtest::pumpUntil ([] { return edtest::openMenu() != nullptr; }, 10000));
    const auto items = edtest::menuItems (*edtest::openMenu());
    ASSERT_EQ (items.size(), 4u) << "8, 16, 32 and 64 steps";
    EXPECT_LE (std::abs (edtest::openMenu()->getScreenY() - len.getBottom()), 40) << "the menu opens at the length";
    ASSERT_TRUE (screen.input.menuClick (items[2]->getScreenBounds().getCentre()));
    // Waits for the history as well as the length, since the undo step is counted right after and
    // a pending change could still be open.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return v.shownLength() == 32 && ! rig.processor->history().isPending(); }, 10000));
    EXPECT_FALSE (v.regionBounds ("page1").isEmpty());
    EXPECT_EQ (rig.undoSteps(), 1u);
}
} // namespace qv::sampler
