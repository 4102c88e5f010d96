// The editor in a real window on a private display: keys reach the preset page through the
// window's peer, prompts take the keyboard, and menus open and close without answers.

#include "EditorTestSupport.h"

#include "testing/Display.h"

namespace qv::kick
{
using editortest::Rig;

namespace
{
struct OnScreen
{
    OnScreen()
    {
        if (! hasDisplay)
            return;
        rig = std::make_unique<Rig>();
        rig->editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        rig->editor->setVisible (true);
        peer = rig->editor->getPeer();
        qtest::pumpMessages (50);
    }
    ~OnScreen()
    {
        if (rig != nullptr)
            rig->editor->removeFromDesktop();
        rig.reset();
    }

    bool press (const juce::KeyPress& key) { return peer != nullptr && peer->handleKeyPress (key); }

    const bool hasDisplay = qtest::needDisplay(); // first: the window needs it
    std::unique_ptr<Rig> rig;
    juce::ComponentPeer* peer = nullptr;
};
} // namespace

TEST (KickEditorOnScreen, ArrowKeysStepThePresetListAndReturnAnswersAPrompt)
{
    OnScreen screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    ASSERT_NE (screen.peer, nullptr);
    auto& rig = *screen.rig;
    auto& page = rig.page();

    rig.panel().presetPill.onMiddle();
    qtest::pumpMessages (50); // the posted focus request
    EXPECT_TRUE (page.list.hasKeyboardFocus (true));
    EXPECT_TRUE (screen.press (juce::KeyPress (juce::KeyPress::downKey)));
    EXPECT_EQ (rig.processor().getPresetName(), "Tight Deep");
    EXPECT_TRUE (screen.press (juce::KeyPress (juce::KeyPress::upKey)));
    EXPECT_EQ (rig.processor().getPresetName(), "Tight Warm");

    page.askNewFolder ({});
    ASSERT_TRUE (page.prompt.isOpen());
    qtest::pumpMessages (20);
    EXPECT_TRUE (page.prompt.current()->nameField.hasKeyboardFocus (false));
    screen.press (juce::KeyPress (juce::KeyPress::returnKey));
    qtest::pumpMessages (30);
    EXPECT_FALSE (page.prompt.isOpen());
    EXPECT_TRUE (ThumporaProcessor::presetsFolder().getChildFile ("Go To").isDirectory());

    page.askNewFolder ({});
    qtest::pumpMessages (20);
    screen.press (juce::KeyPress (juce::KeyPress::escapeKey));
    qtest::pumpMessages (30);
    EXPECT_FALSE (page.prompt.isOpen());
    EXPECT_FALSE (ThumporaProcessor::presetsFolder().getChildFile ("Go To 2").exists());
}

TEST (KickEditorOnScreen, MenusOpenAndADismissedMenuDoesNothing)
{
    OnScreen screen;
    if (! screen.hasDisplay)
        GTEST_SKIP() << "no display";
    auto& rig = *screen.rig;
    auto& page = rig.page();
    page.setOpen (true);

    const auto modal = [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents(); };
    const int before = modal();
    page.listBoxItemClicked (0, editortest::mouseAt (page.list, { 20.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier));
    qtest::pumpMessages (50);
    EXPECT_EQ (modal(), before + 1);
    juce::PopupMenu::dismissAllActiveMenus();
    qtest::pumpMessages (50);
    EXPECT_EQ (modal(), before);
    EXPECT_TRUE (ThumporaProcessor::listUserPresets().isEmpty());

    // The sound page's background menu, and a menu answered after the editor has gone.
    rig.panel().page.setOpen (false);
    rig.panel().mouseUp (editortest::mouseAt (rig.panel(), { 600.0f, 640.0f }, juce::ModifierKeys::rightButtonModifier));
    qtest::pumpMessages (50);
    EXPECT_EQ (modal(), before + 1);
    screen.rig->editor->removeFromDesktop();
    screen.rig.reset();
    juce::PopupMenu::dismissAllActiveMenus();
    qtest::pumpMessages (50);
}
} // namespace qv::kick
