// The program menu on a real display: drawn in the panel's own look (a top-level pop-up menu
// does not take its target's look by itself), with a picture of it.

#include "ClipTestSupport.h"
#include "clipper/editor/RazzekPanel.h"

#include "testing/Display.h"

#include <gtest/gtest.h>

namespace qv::clipper
{
namespace
{
juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}
} // namespace

TEST (RazzekMenus, ProgramMenuIsDrawnInThePanelsLook)
{
    if (! qtest::needDisplay())
        GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";

    cliptest::Rig rig;
    RazzekPanel panel (*rig.processor);
    panel.setTopLeftPosition (40, 40);
    panel.addToDesktop (0);
    panel.setVisible (true);
    qtest::pumpMessages (100);

    panel.showProgramMenu();
    ASSERT_TRUE (qtest::pumpUntil ([] { return openMenu() != nullptr; }, 2000));
    auto& menu = *openMenu();
    EXPECT_EQ (&menu.getLookAndFeel(), &panel.look);

    const auto image = menu.createComponentSnapshot (menu.getLocalBounds(), true, 1.0f);
    const auto file = qtest::outputFolder ("clipper").getChildFile ("program-menu.png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    juce::PNGImageFormat().writeImageToStream (image, out);

    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (qtest::pumpUntil ([] { return openMenu() == nullptr; }, 2000));
    panel.removeFromDesktop();
}
} // namespace qv::clipper
