// The plug-in's X error filter on the private display: an error about another client's window
// that is gone is dropped unseen, as a host's closing window makes them, while one that names a
// window of our own connection is dropped too (the host's handler may end the process) but
// counted, so that a fault in our own use of the display shows.

// GoogleTest before Xlib, whose macros (None) clash with its names.
#include <gtest/gtest.h>

#include "platform/plugin/LostWindows.h"
#include "testing/Display.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::platform
{
namespace
{
/** A window made and destroyed on the given connection: its id now names nothing. */
::Window goneWindowOf (::Display* display)
{
    const auto window = XCreateSimpleWindow (display, XDefaultRootWindow (display), 0, 0, 8, 8, 0, 0, 0);
    XSync (display, False);
    XDestroyWindow (display, window);
    XSync (display, False);
    return window;
}

struct Case
{
    const char* what;
    int code; // the error the request makes
    std::function<void (::Display*, ::Window)> request;
};

const Case cases[] = {
    { "a gone window mapped", BadWindow, [] (::Display* d, ::Window w) { XMapWindow (d, w); } },
    { "a pixmap made for a gone window", BadDrawable,
      [] (::Display* d, ::Window w) { XCreatePixmap (d, w, 4, 4, (unsigned) XDefaultDepth (d, XDefaultScreen (d))); } },
};
} // namespace

/** The plug-in's connection (JUCE's, with the filter on) and another client's: the host. */
class LostWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! qtest::needDisplay())
            GTEST_SKIP() << "no virtual display: Xvfb (package xvfb) is missing";
        ours = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE (ours, nullptr);
        keepLostWindowErrorsOwn();
        other = XOpenDisplay (nullptr);
        ASSERT_NE (other, nullptr);
    }
    void TearDown() override
    {
        if (other != nullptr)
            XCloseDisplay (other);
    }

    ::Display* ours = nullptr;
    ::Display* other = nullptr;
};

TEST_F (LostWindows, AnotherClientsGoneWindowIsDroppedUnseenAndOneOfOursIsCounted)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto reached = qtest::xErrorCount();

        const auto counted = lostErrorsNamingOurs();
        c.request (ours, goneWindowOf (other));
        XSync (ours, False);
        EXPECT_EQ (lostErrorsNamingOurs(), counted) << "another client's window";

        c.request (ours, goneWindowOf (ours));
        XSync (ours, False);
        EXPECT_EQ (lostErrorsNamingOurs(), counted + 1) << "a window of ours";

        // Neither reached the process's handler, which in a plug-in is the host's.
        for (const auto& e : qtest::xErrorsSince (reached))
            EXPECT_NE (e.connection, (const void*) ours) << e.describe();
    }
}

TEST_F (LostWindows, AGraphicsContextMadeForAnotherClientsGoneWindowIsFreedUnseen)
{
    const auto reached = qtest::xErrorCount();
    const auto counted = lostErrorsNamingOurs();
    // Its making fails for the window (BadDrawable), its free for the context itself (BadGC),
    // whose id is ours.
    auto* context = XCreateGC (ours, goneWindowOf (other), 0, nullptr);
    XSync (ours, False);
    XFreeGC (ours, context);
    XSync (ours, False);
    EXPECT_EQ (lostErrorsNamingOurs(), counted);
    EXPECT_TRUE (qtest::xErrorsSince (reached).empty());
}

TEST_F (LostWindows, OtherErrorsStillReachTheProcesssHandler)
{
    const auto reached = qtest::xErrorCount();
    const auto counted = lostErrorsNamingOurs();
    // A window of no size: BadValue, which no lost window explains.
    const auto window = XCreateSimpleWindow (ours, XDefaultRootWindow (ours), 0, 0, 0, 0, 0, 0, 0);
    XSync (ours, False);
    const auto errors = qtest::xErrorsSince (reached);
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].code, BadValue);
    EXPECT_EQ (lostErrorsNamingOurs(), counted);
    (void) window;
}
} // namespace qv::platform
