// The window tests' dealings with the host's side of the display, apart from the tests: X's
// headers, whose macros clash with the test framework's, come with them.
//
// JUCE's embedding component answers a change of the plug-in's window (a ConfigureNotify) with a
// call it posts to itself, which must not outlive it: before the host's window goes, everything
// the display has sent is handled, and then what that handling posted.

#ifndef JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include "testing/TestSupport.h"
#include "testing/products/WindowSupport.h"

namespace qv::qtest::products
{
bool drained()
{
    auto* x = juce::XWindowSystem::getInstanceWithoutCreating();
    if (x == nullptr || x->getDisplay() == nullptr)
        return settle (10000);
    auto* symbols = juce::X11Symbols::getInstance();
    // Handling one round may ask for more (a resize answered by a resize): a few rounds. A window
    // that animates keeps the queue busy, so an empty queue is waited for, not required.
    for (int round = 0; round < 3; ++round)
    {
        {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            symbols->xSync (x->getDisplay(), False);
        }
        pumpUntil ([&] {
            juce::XWindowSystemUtilities::ScopedXLock lock;
            return symbols->xPending (x->getDisplay()) == 0;
        }, 2000);
        if (! settle (10000))
            return false;
    }
    return true;
}

const void* hostConnection()
{
    auto* x = juce::XWindowSystem::getInstanceWithoutCreating();
    return x != nullptr ? x->getDisplay() : nullptr;
}

bool destroyViewParent (juce::Component& hostEditor)
{
    auto* x = juce::XWindowSystem::getInstanceWithoutCreating();
    if (x == nullptr || x->getDisplay() == nullptr)
        return false;
    // The host's window for the view is its embedding component's (JUCE's VST3 host embeds the
    // plug-in's window in an XEmbedComponent of its editor).
    for (auto* child : hostEditor.getChildren())
    {
        auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child);
        if (embedding == nullptr)
            continue;
        const auto parent = (::Window) embedding->getHostWindowID();
        auto* symbols = juce::X11Symbols::getInstance();
        juce::XWindowSystemUtilities::ScopedXLock lock;
        ::Window root = 0, up = 0, *children = nullptr;
        unsigned int count = 0;
        if (parent == 0 || symbols->xQueryTree (x->getDisplay(), parent, &root, &up, &children, &count) == 0)
            return false;
        if (children != nullptr)
            symbols->xFree (children);
        if (count == 0)
            return false;
        symbols->xDestroyWindow (x->getDisplay(), parent);
        symbols->xSync (x->getDisplay(), False);
        return true;
    }
    return false;
}
} // namespace qv::qtest::products
