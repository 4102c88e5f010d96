// The stand-in X display of the headless check: it must see every way Xlib reaches ":<n>", and
// watches running side by side (parallel ctest entries) must never share a number.

#include "testing/TestSupport.h"
#include "tools/vst3host/DisplayWatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::host
{
namespace
{
struct Address
{
    sockaddr_un address {};
    socklen_t size = 0;
};

Address addressOf (int number, bool abstract)
{
    Address a;
    a.address.sun_family = AF_UNIX;
    const auto path = "/tmp/.X11-unix/X" + std::to_string (number);
    const size_t offset = abstract ? 1 : 0;
    std::memcpy (a.address.sun_path + offset, path.c_str(), path.size());
    a.size = (socklen_t) (offsetof (sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    return a;
}

bool connectTo (const Address& a)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool ok = ::connect (fd, reinterpret_cast<const sockaddr*> (&a.address), a.size) == 0;
    ::close (fd);
    return ok;
}

bool connectTo (int number, bool abstract) { return connectTo (addressOf (number, abstract)); }

/** Connects and returns once the watch has closed the connection (and so has counted it, and
    every connection made to that socket before it). */
bool connectUntilClosed (int number, bool abstract)
{
    const auto a = addressOf (number, abstract);
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    bool closed = false;
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&a.address), a.size) == 0)
    {
        char c = 0;
        closed = ::read (fd, &c, 1) <= 0;
    }
    ::close (fd);
    return closed;
}

/** Connects from a process of its own (a fork that only connects and ends): true when it did. */
bool connectFromAnotherProcess (int number, bool abstract)
{
    const auto a = addressOf (number, abstract); // made before the fork: the child only connects
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit (connectTo (a) ? 0 : 1);
    int status = 0;
    return pid > 0 && ::waitpid (pid, &status, 0) == pid && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

int numberOf (const DisplayWatch& w) { return w.display().substring (1).getIntValue(); }
} // namespace

TEST (DisplayWatch, CountsConnectionsToBothSocketsAndHoldsItsNumberWhileItLives)
{
    juce::File lock;
    {
        DisplayWatch watch;
        ASSERT_TRUE (watch.ok()) << watch.error();
        const int n = numberOf (watch);
        lock = juce::File ("/tmp/.X" + juce::String (n) + "-lock");
        EXPECT_TRUE (lock.existsAsFile());
        EXPECT_EQ (watch.connections(), 0);

        EXPECT_TRUE (connectTo (n, false));
        EXPECT_TRUE (qtest::pumpUntil ([&] { return watch.connections() == 1; }, 10000));
        EXPECT_TRUE (connectTo (n, true));
        EXPECT_TRUE (qtest::pumpUntil ([&] { return watch.connections() == 2; }, 10000));

        // A second watch beside it takes another number.
        DisplayWatch other;
        ASSERT_TRUE (other.ok()) << other.error();
        EXPECT_NE (numberOf (other), n);
        EXPECT_TRUE (connectTo (numberOf (other), false));
        EXPECT_TRUE (qtest::pumpUntil ([&] { return other.connections() == 1; }, 10000));
        EXPECT_EQ (watch.connections(), 2);
    }
    // Gone with the watch: the lock file, and with it the number.
    EXPECT_FALSE (lock.exists());
}
// Another process that reaches the number (its DISPLAY still naming a watch of its own that has
// gone, whose number this one took again) is no part of what runs here and is not counted.
TEST (DisplayWatch, CountsOnlyThisProcesssOwnConnections)
{
    DisplayWatch watch;
    ASSERT_TRUE (watch.ok()) << watch.error();
    const int n = numberOf (watch);
    for (const bool abstract : { false, true })
        ASSERT_TRUE (connectFromAnotherProcess (n, abstract)) << abstract;
    // Ours come after theirs on the same sockets, which the watch takes in turn: once ours are
    // closed, theirs were seen too.
    for (const bool abstract : { false, true })
        ASSERT_TRUE (connectUntilClosed (n, abstract)) << abstract;
    EXPECT_EQ (watch.connections(), 2) << "only this process's two";
}
} // namespace qv::host
