// The meters window's pop-up menus on a real display: each is drawn in the window's own look
// (a top-level pop-up menu does not take its target's look by itself); pictures of each.

#include "meters/editor/LumetraEditor.h"
#include "meters/processor/LumetraProcessor.h"

#include "testing/Display.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::meters
{
namespace
{
juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}

void save (juce::Component& c, const juce::String& name)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    const auto file = qtest::outputFolder ("meters").getChildFile (name + ".png");
    // FileOutputStream appends to a file that exists, so an earlier picture has to go first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);
}

// Pumps messages until no modal component is left, for at most 2000 ms; otherwise the next
// openMenu could return the menu just dismissed.
void closeMenus()
{
    juce::PopupMenu::dismissAllActiveMenus();
    qtest::pumpUntil ([] { return openMenu() == nullptr; }, 2000);
}
} // namespace

// Opens three menus in turn on one live panel. Each has to be gone before the next opens, since
// openMenu reports whatever is modal.
TEST (LumetraMenus, EveryMenuIsDrawnInTheWindowsLook)
{
    if (! qtest::needDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";

    LumetraProcessor p;
    p.shown = 1 + 32; // peak and short term, as bars
    p.pup = true;
    // Declared after p, so it is destroyed first, while the processor it was given still exists.
    LumetraPanel panel (p);
    panel.setSize (700, 600);
    panel.setTopLeftPosition (40, 40);
    panel.addToDesktop (0);
    panel.setVisible (true);
    qtest::pumpMessages (100);
    ASSERT_GE (panel.strips.size(), 2);

    // Compares the looks by address, so a separate look with the same settings would fail. A
    // failed ASSERT leaves only this lambda, and the test goes on to the next menu. The picture of
    // "cog menu" is saved as cog-menu.png.
    const auto checkOpen = [&] (const char* which)
    {
        ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, 2000)) << which;
        EXPECT_EQ (&openMenu()->getLookAndFeel(), &panel.look) << which;
        save (*openMenu(), juce::String (which).replaceCharacter (' ', '-'));
        closeMenus();
    };

    panel.showCogMenu();
    checkOpen ("cog menu");

    auto& strip = *panel.strips[0];
    strip.showMarkerMenu (strip.getLocalBounds().getCentre().toFloat());
    checkOpen ("marker menu");

    auto& screen = panel.pupScreen;
    ASSERT_TRUE (screen.isShowing());
    const auto at = screen.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::getCurrentTime();
    // Calls the handler directly with a right-button event built for the screen's centre, so the
    // test does not depend on where the real pointer is.
    screen.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                      juce::ModifierKeys::rightButtonModifier, 0, 0, 0, 0, 0, &screen, &screen,
                                      now, at, now, 1, false));
    checkOpen ("pup menu");

    panel.removeFromDesktop();
}
} // namespace qv::meters
