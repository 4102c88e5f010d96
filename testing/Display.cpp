#include "testing/Display.h"
#include "testing/Budget.h"
#include "testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::qtest
{
namespace
{
struct Server
{
    pid_t pid = -1;
    pid_t settings = -1; // the display's settings manager, when there is one
    ~Server()
    {
        for (pid_t child : { settings, pid })
            if (child > 0)
                stop (child);
    }

    // Xvfb now and then sleeps through a SIGTERM in its wait for clients until its screen-saver
    // timeout (ten minutes) ends that wait; a second one ends it at once. The signal is sent
    // again until the child has gone, and a child that outlives every ask is killed.
    static void stop (pid_t child)
    {
        const auto start = juce::Time::getMillisecondCounter();
        auto asked = start;
        ::kill (child, SIGTERM);
        for (;;)
        {
            const auto gone = waitpid (child, nullptr, WNOHANG);
            if (gone == child || (gone < 0 && errno != EINTR))
                return;
            const auto now = juce::Time::getMillisecondCounter();
            if (now - start > 30000)
                break;
            if (now - asked > 1000)
            {
                ::kill (child, SIGTERM);
                asked = now;
            }
            usleep (5000);
        }
        ::kill (child, SIGKILL);
        waitpid (child, nullptr, 0);
    }
};

bool launchedWithDisplay()
{
    const char* d = std::getenv ("DISPLAY");
    return d != nullptr && *d != 0 && std::string (d) != headlessDisplay;
}

// Xvfb picks a free display number itself (-displayfd) and reports it once it accepts
// connections. fork and exec rather than a spawn helper, so that the server is told to stop
// when this process ends in any way.
bool startPrivateServer (Server& server)
{
    const char* xvfb = "/usr/bin/Xvfb";
    int fds[2] = { -1, -1 };
    if (access (xvfb, X_OK) != 0 || pipe (fds) != 0)
        return false;

    const auto fd = std::to_string (fds[1]);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);
        close (fds[0]);
        const int null = open ("/dev/null", O_WRONLY);
        dup2 (null, 1);
        dup2 (null, 2);
        execl (xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset", (char*) nullptr);
        _exit (127);
    }
    server.pid = pid;
    close (fds[1]);

    std::string number;
    pollfd wait { fds[0], POLLIN, 0 };
    while (server.pid > 0 && poll (&wait, 1, 5000) > 0)
    {
        char c = 0;
        if (read (fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close (fds[0]);
    if (number.empty())
        return false;
    setenv ("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

// A desktop's window manager defines the atoms of its protocols; a bare server has none of them,
// and JUCE, which asks for them only if they exist, then asks for properties named by no atom
// (every window's state, on each move). Defined here, the private server answers as a desktop
// does, so an X error a test sees is a real one. -noreset keeps them when the last client goes.
void defineDesktopAtoms (void* x11)
{
    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    if (open == nullptr || closeDisplay == nullptr || intern == nullptr)
        return;
    void* own = open (std::getenv ("DISPLAY"));
    if (own == nullptr)
        return;
    for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                              "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                              "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                              "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA",
                              "_NET_WM_ALLOWED_ACTIONS", "_MOTIF_WM_HINTS" })
        intern (own, name, 0);
    closeDisplay (own);
}

// With no settings manager on the display, JUCE asks for the theme and the scale by forking
// gsettings from the test process; a child forked from a many-threaded process under a sanitizer
// can hang before its exec and outlive the suite. A manager on the private server answers both as
// this machine's desktop does (a light theme at scale 1), so nothing is forked. JUCE reads the
// manager when it opens the display: it must own its selection before that.
void startSettingsManager (Server& server, void* x11)
{
    const char* manager = "/usr/bin/xsettingsd";
    if (access (manager, X_OK) != 0)
        return;
    char config[] = "/tmp/quorvel-xsettings-XXXXXX";
    const int fd = mkstemp (config);
    if (fd < 0)
        return;
    const std::string lines = "Net/ThemeName \"Adwaita\"\nGdk/WindowScalingFactor 1\n";
    const bool written = write (fd, lines.data(), lines.size()) == (ssize_t) lines.size();
    close (fd);
    if (! written)
    {
        unlink (config);
        return;
    }

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (1);
        const int null = open ("/dev/null", O_WRONLY);
        dup2 (null, 1);
        dup2 (null, 2);
        execl (manager, manager, "-c", config, (char*) nullptr);
        _exit (127);
    }
    server.settings = pid;

    using OpenDisplay = void* (*) (const char*);
    using CloseDisplay = int (*) (void*);
    using InternAtom = unsigned long (*) (void*, const char*, int);
    using SelectionOwner = unsigned long (*) (void*, unsigned long);
    auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
    auto intern = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));
    auto owner = reinterpret_cast<SelectionOwner> (dlsym (x11, "XGetSelectionOwner"));
    if (pid > 0 && open && closeDisplay && intern && owner)
    {
        if (void* own = open (std::getenv ("DISPLAY")))
        {
            const auto selection = intern (own, "_XSETTINGS_S0", 0);
            const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) (10000 * timeStretch);
            while (owner (own, selection) == 0 && juce::Time::getMillisecondCounter() < until
                   && waitpid (pid, nullptr, WNOHANG) == 0)
                usleep (2000);
            closeDisplay (own);
        }
    }
    unlink (config);
}
/** Xlib's error event, as its header lays it out (the header's macros clash with the tests'). */
struct ErrorEvent
{
    int type;
    void* display;
    unsigned long resource;
    unsigned long serial;
    unsigned char code, request, minor;
};

std::mutex errorLock;
std::vector<XError> errorsSeen;

int keepError (void*, void* event)
{
    const auto& e = *static_cast<const ErrorEvent*> (event);
    const std::scoped_lock lock (errorLock);
    errorsSeen.push_back ({ e.code, e.request, e.minor, e.resource, e.display });
    return 0;
}
} // namespace

size_t xErrorCount()
{
    const std::scoped_lock lock (errorLock);
    return errorsSeen.size();
}

std::vector<XError> xErrorsSince (size_t mark)
{
    const std::scoped_lock lock (errorLock);
    if (mark >= errorsSeen.size())
        return {};
    return { errorsSeen.begin() + (std::ptrdiff_t) mark, errorsSeen.end() };
}

juce::String XError::describe() const
{
    return "X error " + juce::String (code) + " for request " + juce::String (request) + "." + juce::String (minor)
           + " on 0x" + juce::String::toHexString ((juce::int64) resource);
}

bool needDisplay()
{
    static Server server;
    static const bool ready = [] {
        if (! launchedWithDisplay() && ! startPrivateServer (server))
            return false;

        const char* d = std::getenv ("DISPLAY");
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
        if (x11 == nullptr)
            return false;
        if (server.pid > 0)
        {
            defineDesktopAtoms (x11);
            startSettingsManager (server, x11);
        }
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set (keepError);
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            return false;

        // JUCE opens its window system once per process. If an earlier test of this process
        // opened it headless, our windows would go nowhere: put one up and look for it on the
        // server with a connection of our own.
        using OpenDisplay = void* (*) (const char*);
        using CloseDisplay = int (*) (void*);
        using RootWindow = unsigned long (*) (void*);
        using QueryTree = int (*) (void*, unsigned long, unsigned long*, unsigned long*, unsigned long**, unsigned int*);
        using Free = int (*) (void*);
        auto open = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
        auto closeDisplay = reinterpret_cast<CloseDisplay> (dlsym (x11, "XCloseDisplay"));
        auto root = reinterpret_cast<RootWindow> (dlsym (x11, "XDefaultRootWindow"));
        auto query = reinterpret_cast<QueryTree> (dlsym (x11, "XQueryTree"));
        auto release = reinterpret_cast<Free> (dlsym (x11, "XFree"));
        if (! (open && closeDisplay && root && query && release))
            return false;
        void* own = open (d);
        if (own == nullptr)
            return false;
        const auto windows = [&] {
            unsigned long rootReturn = 0, parent = 0, *children = nullptr;
            unsigned int n = 0;
            query (own, root (own), &rootReturn, &parent, &children, &n);
            if (children != nullptr)
                release (children);
            return n;
        };
        const auto before = windows();
        unsigned int during = before;
        {
            juce::Component probe;
            probe.setBounds (0, 0, 10, 10);
            probe.addToDesktop (0);
            probe.setVisible (true);
            // The window reaches the server once JUCE's message loop has flushed its requests.
            qtest::pumpUntil ([&] { return windows() > before; }, 5000);
            during = windows();
        }
        closeDisplay (own);
        if (during <= before)
            std::fprintf (stderr, "the window system was opened before the virtual display started: "
                                  "run display tests in a process of their own (ctest does)\n");
        return during > before;
    }();
    return ready;
}
namespace
{
using CloseDisplayFn = int (*) (void*);
using FlushFn = int (*) (void*);
using MotionFn = int (*) (void*, int, int, int, unsigned long);
using ButtonFn = int (*) (void*, unsigned int, int, unsigned long);
using InternAtomFn = unsigned long (*) (void*, const char*, int);
using SendEventFn = int (*) (void*, unsigned long, int, long, void*);

// Xlib's client message event, laid out as <X11/Xlib.h> has it (that header's macros clash with
// JUCE's names), inside the size of an XEvent.
union ClientMessage
{
    struct
    {
        int type;
        unsigned long serial;
        int sendEvent;
        void* display;
        unsigned long window;
        unsigned long messageType;
        int format;
        long data[5];
    } message;
    long pad[24];
};
constexpr int clientMessageType = 33;

// A fake event is done once JUCE has handled it, not after some time: on a busy machine the X
// server and JUCE's event handling can fall far behind any fixed pause, and under a sanitizer
// a repaint between two events can take seconds.
constexpr int eventTimeoutMs = timeStretch > 1.0 ? 60000 : 10000;

juce::ModifierKeys::Flags buttonFlag (unsigned int which)
{
    return which == 3 ? juce::ModifierKeys::rightButtonModifier
                      : which == 2 ? juce::ModifierKeys::middleButtonModifier : juce::ModifierKeys::leftButtonModifier;
}

juce::Component* componentAt (juce::Point<int> p) { return juce::Desktop::getInstance().findComponentAt (p); }

juce::MouseInputSource mouse() { return juce::Desktop::getInstance().getMainMouseSource(); }
} // namespace

FakeInput::FakeInput()
{
    void* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
    void* xtst = dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_GLOBAL);
    if (x11 == nullptr || xtst == nullptr)
        return;
    auto open = reinterpret_cast<void* (*) (const char*)> (dlsym (x11, "XOpenDisplay"));
    closeDisplay = dlsym (x11, "XCloseDisplay");
    flush = dlsym (x11, "XFlush");
    motion = dlsym (xtst, "XTestFakeMotionEvent");
    button = dlsym (xtst, "XTestFakeButtonEvent");
    sendEvent = dlsym (x11, "XSendEvent");
    auto intern = reinterpret_cast<InternAtomFn> (dlsym (x11, "XInternAtom"));
    if (open != nullptr && closeDisplay != nullptr && flush != nullptr && motion != nullptr && button != nullptr
        && sendEvent != nullptr && intern != nullptr)
        display = open (nullptr);
    if (display != nullptr)
        nudgeAtom = intern (display, "QUORVEL_TEST_NUDGE", 0);
}

FakeInput::~FakeInput()
{
    // A drag's image fades out in a window of its own; one still fading when the process ends
    // would be torn down by JUCE's shutdown after the display connection has gone.
    if (display != nullptr && juce::MessageManager::getInstance()->isThisTheMessageThread())
        qtest::pumpUntil ([] { return ! juce::Desktop::getInstance().getAnimator().isAnimating(); }, eventTimeoutMs);
    if (display != nullptr)
        reinterpret_cast<CloseDisplayFn> (closeDisplay) (display);
}

void FakeInput::nudge()
{
    // JUCE reads its X events when its connection becomes readable. A round trip made meanwhile
    // (JUCE asks the server for the pointer's buttons while one is held, a menu does so on its
    // timer) moves events that had already arrived into Xlib's queue, where they wait for the
    // next readable moment; a user's hand gives one soon, a test's silence never does. A client
    // message of a type JUCE does not know gives one and is dropped.
    if (juce::ComponentPeer::getNumPeers() == 0)
        return;
    ClientMessage event {};
    event.message.type = clientMessageType;
    event.message.window = (unsigned long) (juce::pointer_sized_uint) juce::ComponentPeer::getPeer (0)->getNativeHandle();
    event.message.messageType = nudgeAtom;
    event.message.format = 32;
    reinterpret_cast<SendEventFn> (sendEvent) (display, event.message.window, 0, 0, &event);
    reinterpret_cast<FlushFn> (flush) (display);
}

bool FakeInput::waitUntil (const std::function<bool()>& handled)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + eventTimeoutMs;
    while (! handled())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return handled();
        nudge();
        qtest::pumpUntil (handled, 20);
    }
    return true;
}

bool FakeInput::moveTo (juce::Point<int> p)
{
    reinterpret_cast<MotionFn> (motion) (display, -1, p.x, p.y, 0);
    reinterpret_cast<FlushFn> (flush) (display);
    return waitUntil ([p] { return mouse().getComponentUnderMouse() == componentAt (p); });
}

bool FakeInput::dragTo (juce::Point<int> p)
{
    // The mouse source's position is a live query of the pointer: what tells that JUCE has
    // handled the move is the drag event reaching the pressed component (and its listeners).
    // Its screen position is taken from where the press was, since the component's own handler,
    // which runs first, may have moved it (a resize corner that sizes its window).
    struct Seen : juce::MouseListener
    {
        void mouseDrag (const juce::MouseEvent& e) override
        {
            at = e.source.getLastMouseDownPosition().roundToInt() + e.getOffsetFromDragStart();
        }
        juce::Point<int> at { -1, -1 };
    } seen;
    juce::Component::SafePointer<juce::Component> pressed (mouse().getComponentUnderMouse());
    if (pressed != nullptr)
        pressed->addMouseListener (&seen, false);
    reinterpret_cast<MotionFn> (motion) (display, -1, p.x, p.y, 0);
    reinterpret_cast<FlushFn> (flush) (display);
    const bool handled = waitUntil ([&] {
        return pressed != nullptr ? seen.at == p : mouse().getScreenPosition().roundToInt() == p;
    });
    if (pressed != nullptr)
        pressed->removeMouseListener (&seen);
    return handled;
}

bool FakeInput::press (bool down, unsigned int which)
{
    reinterpret_cast<ButtonFn> (button) (display, which, down ? 1 : 0, 0);
    reinterpret_cast<FlushFn> (flush) (display);
    // The mouse source's own buttons change only when JUCE handles a button event; the global
    // modifiers also follow live queries of the pointer, which run ahead of the events.
    const auto flag = buttonFlag (which);
    return waitUntil ([=] { return mouse().getCurrentModifiers().testFlags (flag) == down; });
}

bool FakeInput::clickAt (juce::Point<int> p)
{
    const bool moved = moveTo (p);
    const bool pressed = press (true);
    return press (false) && pressed && moved;
}

bool FakeInput::menuClick (juce::Point<int> p, unsigned int which)
{
    bool ok = moveTo (p.translated (-3, 0)) && moveTo (p);

    // A menu follows the pointer on a timer of its own: wait until the item under it is lit (a lit
    // item holds the accessibility focus). It also takes no release in its first 250 ms, so the
    // pointer rests at least 300 ms before the click.
    const auto arrived = juce::Time::getMillisecondCounterHiRes();
    if (auto* c = componentAt (p))
        if (auto* handler = c->getAccessibilityHandler())
            if (handler->getRole() == juce::AccessibilityRole::menuItem)
                ok = waitUntil ([handler] { return handler->hasFocus (false); }) && ok;
    qtest::pumpUntil ([arrived] { return juce::Time::getMillisecondCounterHiRes() - arrived >= 300.0; }, 1000);

    const bool pressed = press (true, which);
    return press (false, which) && pressed && ok;
}
} // namespace qv::qtest
