// The editor in a real window on a private display: keys reach the preset page through the
// window's peer, prompts take the keyboard, and menus open and close without answers.

#include "EditorTestSupport.h"

#include "testing/HeadlessChecks.h"
#include "testing/OnScreen.h"

namespace qv::kick
{
using editortest::Rig;

namespace
{
// Generous: the suite runs with every core busy.
constexpr int waitMs = 10000;

struct OnScreen : qtest::RigOnScreen<Rig>
{
    OnScreen()
    {
        if (rig != nullptr)
            peer = rig->editor->getPeer();
    }

    bool press (const juce::KeyPress& key) { return peer != nullptr && peer->handleKeyPress (key); }

    /** Whether this process cannot show the window because an earlier test of a program run
        whole opened JUCE's window system without a display (it never connects again): the test
        then runs alone in a process of its own, as ctest runs it, and passes or fails there. */
    static bool runAloneInstead (bool hasDisplay)
    {
        return ! hasDisplay && qtest::windowSystemOpened() && juce::File ("/usr/bin/Xvfb").existsAsFile();
    }

    juce::ComponentPeer* peer = nullptr;
};
} // namespace

TEST (KickEditorOnScreen, ArrowKeysStepThePresetListAndReturnAnswersAPrompt)
{
    OnScreen screen;
    if (OnScreen::runAloneInstead (screen.hasDisplay))
        return qtest::expectPassesInAProcessOfItsOwn();
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    ASSERT_NE (screen.peer, nullptr);
    auto& rig = *screen.rig;
    auto& page = rig.page();

    rig.panel().presetPill.onMiddle();
    EXPECT_TRUE (qtest::pumpUntil ([&page] { return page.list.hasKeyboardFocus (true); }, waitMs)); // a posted request
    EXPECT_TRUE (screen.press (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (rig.processor().getPresetName(), "Tight Deep");
    EXPECT_TRUE (screen.press (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (rig.processor().getPresetName(), "Tight Warm");

    page.actions().askNewFolder ({});
    ASSERT_TRUE (page.prompt.isOpen());
    const auto nameFieldFocused = [&page] { return page.prompt.current()->nameField.hasKeyboardFocus (false); };
    EXPECT_TRUE (qtest::pumpUntil (nameFieldFocused, waitMs));
    screen.press (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (qtest::settle (waitMs)); // the answer is posted
    EXPECT_FALSE (page.prompt.isOpen());
    EXPECT_TRUE (ThumporaProcessor::presetsFolder().getChildFile ("Go To").isDirectory());

    page.actions().askNewFolder ({});
    ASSERT_TRUE (qtest::pumpUntil (nameFieldFocused, waitMs));
    screen.press (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (qtest::settle (waitMs));
    EXPECT_FALSE (page.prompt.isOpen());
    EXPECT_FALSE (ThumporaProcessor::presetsFolder().getChildFile ("Go To 2").exists());
}

TEST (KickEditorOnScreen, MenusOpenAndADismissedMenuDoesNothing)
{
    OnScreen screen;
    if (OnScreen::runAloneInstead (screen.hasDisplay))
        return qtest::expectPassesInAProcessOfItsOwn();
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& page = rig.page();
    page.setOpen (true);

    const auto modal = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    const int before = modal();
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (qtest::pumpUntil ([&] { return modal() == before + 1; }, waitMs));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (qtest::pumpUntil ([&] { return modal() == before; }, waitMs));
    ASSERT_TRUE (qtest::settle (waitMs)); // the dismissed menu's answer is posted
    EXPECT_TRUE (ThumporaProcessor::listUserPresets().isEmpty());

    // The sound page's background menu, and a menu answered after the editor has gone.
    rig.panel().presetPage().setOpen (false);
    rig.panel().mouseUp (editortest::mouseAt (rig.panel(), { 600.0f, 640.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (qtest::pumpUntil ([&] { return modal() == before + 1; }, waitMs));
    screen.rig->editor->removeFromDesktop();
    screen.rig.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (qtest::settle (waitMs)); // the answer arrives after the editor has gone
}
} // namespace qv::kick
