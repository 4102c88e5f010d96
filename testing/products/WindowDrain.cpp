// The window test's wait for the host's side of the display, apart from the test itself: X's
// headers, whose macros clash with the test framework's, come with it.
//
// JUCE's embedding component answers a change of the plug-in's window (a ConfigureNotify) with a
// call it posts to itself, which must not outlive it: before the host's window goes, everything
// the display has sent is handled, and then what that handling posted.

#ifndef JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#include "testing/TestSupport.h"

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
} // namespace qv::qtest::products
