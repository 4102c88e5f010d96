#include "testing/Display.h"
#include "testing/TestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <cstdlib>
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
    ~Server()
    {
        if (pid > 0)
        {
            ::kill (pid, SIGTERM);
            int status = 0;
            waitpid (pid, &status, 0);
        }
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
        execl (xvfb, xvfb, "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", (char*) nullptr);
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
} // namespace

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
        if (auto set = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            set ([] (void*, void*) { return 0; });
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
            qtest::pumpMessages (30);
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
    if (open != nullptr && closeDisplay != nullptr && flush != nullptr && motion != nullptr && button != nullptr)
        display = open (nullptr);
}

FakeInput::~FakeInput()
{
    if (display != nullptr)
        reinterpret_cast<CloseDisplayFn> (closeDisplay) (display);
}

void FakeInput::moveTo (juce::Point<int> p)
{
    reinterpret_cast<MotionFn> (motion) (display, -1, p.x, p.y, 0);
    reinterpret_cast<FlushFn> (flush) (display);
    qtest::pumpMessages (40);
}

void FakeInput::press (bool down, unsigned int which)
{
    reinterpret_cast<ButtonFn> (button) (display, which, down ? 1 : 0, 0);
    reinterpret_cast<FlushFn> (flush) (display);
    qtest::pumpMessages (60);
}

void FakeInput::clickAt (juce::Point<int> p)
{
    moveTo (p);
    press (true);
    press (false);
}

void FakeInput::menuClick (juce::Point<int> p, unsigned int which)
{
    const auto move = reinterpret_cast<MotionFn> (motion);
    const auto send = reinterpret_cast<FlushFn> (flush);
    const auto press = reinterpret_cast<ButtonFn> (button);
    move (display, -1, p.x - 3, p.y, 0);
    send (display);
    qtest::pumpMessages (150);
    move (display, -1, p.x, p.y, 0);
    send (display);
    qtest::pumpMessages (400);
    press (display, which, 1, 0);
    send (display);
    qtest::pumpMessages (150);
    press (display, which, 0, 0);
    send (display);
    qtest::pumpMessages (150);
}
} // namespace qv::qtest
