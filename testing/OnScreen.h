#pragma once

// An editor shown as a temporary window on the private display, for the tests that drive it with
// real pointer input. Without a display nothing is made and hasDisplay is false (the test skips).

#include "testing/Display.h"
#include "testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace qv::qtest
{
/** Puts c on the desktop as a temporary window at (20, 20) and waits (generously: the suite runs
    with every core busy) until it shows. */
inline bool showOnScreen (juce::Component& c)
{
    c.setTopLeftPosition (20, 20);
    c.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    c.setVisible (true);
    return pumpUntil ([&c] { return c.isShowing(); }, 10000);
}

/** A product's editor rig (anything with an `editor` member) in a window, with fake input. */
template <typename Rig>
struct RigOnScreen
{
    RigOnScreen()
    {
        if (! hasDisplay)
            return;
        rig = std::make_unique<Rig>();
        showOnScreen (*rig->editor);
    }
    ~RigOnScreen()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        if (rig != nullptr)
            rig->editor->removeFromDesktop();
        rig.reset();
    }

    juce::Point<int> centreOf (juce::Component& c) const { return c.getScreenBounds().getCentre(); }

    const bool hasDisplay = needDisplay(); // first: the window needs it
    std::unique_ptr<Rig> rig;
    FakeInput input;
};
} // namespace qv::qtest
