#pragma once

// A window system for the tests that need one (pop-up menus, dialogs, real clicks, editors in
// windows). Everything else paints with component snapshots and needs no display at all.
//
// With DISPLAY unset JUCE would connect to ":0.0", which on a shared machine may be somebody
// else's server that can vanish mid-test. The test main therefore points an unset DISPLAY at a
// display that cannot exist, so a test process is headless unless it asks for a display here.
// Asking starts a private Xvfb for this process (it stops when the process ends, a crash
// included) unless the process was started with a display of its own (xvfb-run).

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

namespace qv::qtest
{
/** The display a test process gets when it was started without one: nothing listens there. */
inline constexpr const char* headlessDisplay = QUORVEL_HEADLESS_DISPLAY;

/** Makes sure this process has a working display and an X error handler that keeps the errors
    instead of ending the process (a bare server has no window manager, and Xlib's default
    handler would end the process on the first missing atom). Call before the first component is put on screen; false when no
    display could be had, or JUCE had already opened its window system elsewhere. */
bool needDisplay();

/** An error the display sent this process (Xlib's codes: 3 is a bad window, request 15 asks for
    a window's tree). The handler needDisplay installs keeps every one, whichever connection of
    the process, a loaded plug-in's included, it came on: a host whose handler ends the process,
    as toolkits' do, would have died of it. */
struct XError
{
    int code = 0, request = 0, minor = 0;
    unsigned long resource = 0;
    const void* connection = nullptr; // the Xlib display it came on
    juce::String describe() const;
};
size_t xErrorCount();
std::vector<XError> xErrorsSince (size_t mark);

/** Real pointer input through the X server's test extension, so pop-up menus and controls see
    exactly what a user's click does (the press lands while a menu is open, the release after).
    Needs needDisplay() first; ok() is false without a display or the extension. */
class FakeInput
{
public:
    FakeInput();
    ~FakeInput();

    bool ok() const { return display != nullptr; }

    /** Each call returns once JUCE has handled what it sent (within a generous time-out; false
        when that ran out): the pointer's arrival (the component under JUCE's mouse is the one at
        p), the button's press or release (JUCE's current modifiers show it). What the event then
        makes happen later (a menu's asynchronous close, a posted callback) the test waits for. */
    bool moveTo (juce::Point<int> p);
    bool press (bool down, unsigned int button = 1);
    bool clickAt (juce::Point<int> p);
    /** A move with a button held (a drag): the pressed component keeps the mouse, so this
        returns once the drag event at p has reached that component (JUCE's pointer position is a
        live query and runs ahead of the events). */
    bool dragTo (juce::Point<int> p);

    /** A click for menus, which follow the pointer on a timer: the pointer arrives from beside
        the target and rests there until a menu item under it is lit, and at least 300 ms. */
    bool menuClick (juce::Point<int> p, unsigned int button = 1);

private:
    void nudge();
    bool waitUntil (const std::function<bool()>& handled);

    void* display = nullptr;
    void* closeDisplay = nullptr;
    void* flush = nullptr;
    void* motion = nullptr;
    void* button = nullptr;
    void* sendEvent = nullptr;
    unsigned long nudgeAtom = 0;
};
} // namespace qv::qtest
