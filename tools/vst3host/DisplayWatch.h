#pragma once

// A stand-in X display that counts who tries to connect to it: the check that a plug-in leaves the
// window system alone until an editor is asked for.
//
// It takes the first free display number from firstNumber up: the lock file "/tmp/.X<n>-lock" is
// created exclusively (as an X server does, so that xvfb-run -a and other watches pass that
// number by), then the sockets Xlib tries for ":<n>" are bound, the abstract "@/tmp/.X11-unix/X<n>"
// and the file "/tmp/.X11-unix/X<n>". Every connection is accepted and closed at once, and counted
// when it comes from this process (the code under watch runs here), so
// the client's XOpenDisplay fails quickly instead of waiting for a reply that never comes (the
// watch ignores SIGPIPE in its process, so that the client's write fails rather than ending it).
//
// Threading: one thread of its own accepts; connections() may be read from any thread. The
// constructor and destructor belong to one thread. Set DISPLAY to display() before the code under
// watch first opens the window system (JUCE reads DISPLAY once, when it does).

#include <juce_core/juce_core.h>

#include <atomic>
#include <thread>

namespace qv::host
{
class DisplayWatch
{
public:
    static constexpr int firstNumber = 300;
    static constexpr int lastNumber = 999;

    DisplayWatch();
    ~DisplayWatch();

    /** False when no display number could be had; error() says why. */
    bool ok() const noexcept { return number >= 0; }
    const juce::String& error() const noexcept { return why; }

    /** ":<n>", for DISPLAY. */
    juce::String display() const { return ":" + juce::String (number); }

    /** Connections this process made so far, on either socket. */
    int connections() const noexcept { return accepted.load(); }

    /** Points this process's DISPLAY at the watch. */
    void useForThisProcess() const;

private:
    void run();

    int number = -1;
    int fileSocket = -1, abstractSocket = -1;
    int wake[2] { -1, -1 };
    juce::String lockPath, socketPath, why;
    std::atomic<int> accepted { 0 };
    std::thread acceptor;

    JUCE_DECLARE_NON_COPYABLE (DisplayWatch)
};
} // namespace qv::host
