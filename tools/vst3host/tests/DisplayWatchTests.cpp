// The stand-in X display of the headless check: it must see every way Xlib reaches ":<n>", and
// watches running side by side (parallel ctest entries) must never share a number.

#include "testing/TestSupport.h"
#include "tools/vst3host/DisplayWatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::host
{
namespace
{
bool connectTo (int number, bool abstract)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto path = "/tmp/.X11-unix/X" + std::to_string (number);
    const size_t offset = abstract ? 1 : 0;
    std::memcpy (address.sun_path + offset, path.c_str(), path.size());
    const auto size = (socklen_t) (offsetof (sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const bool ok = ::connect (fd, reinterpret_cast<const sockaddr*> (&address), size) == 0;
    ::close (fd);
    return ok;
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
} // namespace qv::host
