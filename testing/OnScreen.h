#pragma once

// An editor shown as a temporary window on the private display, for the tests that drive it with
// real pointer input. Without a display nothing is made and hasDisplay is false (the test skips).

#include "testing/Display.h"
#include "testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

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

/** The pop-up menu open now (the first modal component), or null. */
inline juce::Component* openMenu()
{
    auto* modal = juce::ModalComponentManager::getInstance();
    return modal->getNumModalComponents() > 0 ? modal->getModalComponent (0) : nullptr;
}

/** A menu's rows (items and separators) from the top, as the user sees them. */
inline std::vector<juce::Component*> menuRows (juce::Component& menu)
{
    std::vector<juce::Component*> rows;
    for (auto* child : menu.getChildren())
        if (child->isVisible() && child->getHeight() > 0)
            rows.push_back (child);
    std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    return rows;
}

/** The first control of the given kind inside top (in the order of the component tree) that a
    pointer at its centre reaches: shown, on top's area and not covered. */
template <typename Control>
Control* firstReachable (juce::Component& top)
{
    for (int i = 0; i < top.getNumChildComponents(); ++i)
    {
        auto* child = top.getChildComponent (i);
        if (! child->isVisible())
            continue;
        if (auto* control = dynamic_cast<Control*> (child))
        {
            const auto centre = top.getLocalPoint (control, control->getLocalBounds().getCentre());
            auto* under = top.getComponentAt (centre);
            auto* root = top.getTopLevelComponent();
            const auto inRoot = root->getLocalPoint (&top, centre);
            if (under != nullptr && (under == control || control->isParentOf (under)) && root->getLocalBounds().contains (inRoot)
                && root->getComponentAt (inRoot) == under)
                return control;
        }
        if (auto* found = firstReachable<Control> (*child))
            return found;
    }
    return nullptr;
}

/** Draws c's window now, as the message loop does between two panel ticks on a real display,
    once the display has taken the last picture (waiting for it, generously), and waits for this
    one to be taken too; false when the display took longer than timeoutMs. Without it a test's
    ticks pile their marks up undrawn, and JUCE's merging of a pile of overlapping marks allocates
    where a window that keeps up with its ticks never would. Nothing for a component that is not
    on the desktop. */
bool paintWindowNow (juce::Component& c, int timeoutMs);

inline void paintNow (juce::Component& c) { EXPECT_TRUE (paintWindowNow (c, 10000)) << "the display took no picture for ten seconds"; }

/** The real pointer moved onto c's centre (from beside it, so that it moves even when it was
    left there) and resting there, once JUCE has it over c. */
inline bool restOn (FakeInput& input, juce::Component& c)
{
    const auto at = c.getScreenBounds().getCentre();
    return input.moveTo (at.translated (-2, 0)) && input.moveTo (at);
}

/** A product's editor rig (anything with an `editor` member) in a window, with fake input. The
    arguments are the rig's own. */
template <typename Rig>
struct RigOnScreen
{
    template <typename... Args>
    explicit RigOnScreen (Args&&... args)
    {
        if (! hasDisplay)
            return;
        rig = std::make_unique<Rig> (std::forward<Args> (args)...);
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

    /** The real pointer resting on c's centre (restOn). */
    bool restOn (juce::Component& c) { return qtest::restOn (input, c); }

    const bool hasDisplay = needDisplay(); // first: the window needs it
    std::unique_ptr<Rig> rig;
    FakeInput input;
};
} // namespace qv::qtest
