// The test side of JUCE's window system, which only this file sees (X's headers, whose macros
// clash with the rest of the testing code, come with it): whether this process opened it, and
// what a window on the private display does between two panel ticks, drawing what was marked.
// JUCE draws a window only once the display has taken its last picture (a shared-memory put the
// display acknowledges later); until then the marks pile up, and a mark made inside or partly
// over one still waiting makes JUCE allocate while it merges them. So the test first waits for
// the display's acknowledgement, draws, and waits for that picture to be taken too, as a window
// in use that keeps up with its ticks does.

#ifndef JUCE_GUI_BASICS_INCLUDE_XHEADERS
 #define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#endif
#include <juce_gui_basics/juce_gui_basics.h>

#include <thread>

namespace qv::qtest
{
bool windowSystemOpened()
{
    // JUCE makes its window system once per process, the first time anything asks for the
    // desktop; it stays, connected or not (without a display to connect to, it never retries).
    return juce::XWindowSystem::getInstanceWithoutCreating() != nullptr;
}

bool paintWindowNow (juce::Component& c, int timeoutMs)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return true;
    auto* x = juce::XWindowSystem::getInstanceWithoutCreating();
    if (x == nullptr)
    {
        peer->performAnyPendingRepaintsNow();
        return true;
    }
    const auto window = (::Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    // Polls the display's acknowledgements: no message is dispatched, so that no timer of the
    // panel runs (and marks) behind the test's back.
    const auto taken = [&] {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        for (;;)
        {
            x->processPendingPaintsForWindow (window);
            if (x->getNumPaintsPendingForWindow (window) == 0)
                return true;
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            std::this_thread::yield();
        }
    };
    if (! taken())
        return false;
    peer->performAnyPendingRepaintsNow();
    return taken();
}
} // namespace qv::qtest
