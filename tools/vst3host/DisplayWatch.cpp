#include "tools/vst3host/DisplayWatch.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <csignal>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace qv::host
{
namespace
{
int listenOn (const juce::String& path, bool abstract)
{
    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto* text = path.toRawUTF8();
    const size_t length = std::strlen (text);
    const size_t offset = abstract ? 1 : 0; // an abstract name starts with a zero byte
    if (length + offset >= sizeof (address.sun_path))
    {
        ::close (fd);
        return -1;
    }
    std::memcpy (address.sun_path + offset, text, length);
    const auto size = (socklen_t) (offsetof (sockaddr_un, sun_path) + offset + length + (abstract ? 0 : 1));

    if (::bind (fd, reinterpret_cast<const sockaddr*> (&address), size) != 0 || ::listen (fd, 16) != 0)
    {
        ::close (fd);
        return -1;
    }
    return fd;
}
} // namespace

DisplayWatch::DisplayWatch()
{
    // A client that writes its greeting after the watch has closed the connection would get
    // SIGPIPE, which ends the process under watch; with it ignored the write fails with EPIPE and
    // XOpenDisplay returns no display, as it does when no server answers.
    std::signal (SIGPIPE, SIG_IGN);
    ::mkdir ("/tmp/.X11-unix", 01777);

    for (int n = firstNumber; n <= lastNumber && number < 0; ++n)
    {
        const auto lock = "/tmp/.X" + juce::String (n) + "-lock";
        const int lockFd = ::open (lock.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (lockFd < 0)
            continue; // a server or another watch has this number

        // An X server's lock file holds its process id, ten characters wide.
        char pid[16];
        const int written = std::snprintf (pid, sizeof (pid), "%10d\n", (int) ::getpid());
        [[maybe_unused]] const auto ignored = ::write (lockFd, pid, (size_t) written);
        ::close (lockFd);

        const auto path = "/tmp/.X11-unix/X" + juce::String (n);
        const int abstractFd = listenOn (path, true);
        if (abstractFd < 0)
        {
            ::unlink (lock.toRawUTF8());
            continue;
        }
        ::unlink (path.toRawUTF8()); // a stale socket file of a server that is gone (its lock was)
        const int fileFd = listenOn (path, false);
        if (fileFd < 0)
        {
            ::close (abstractFd);
            ::unlink (lock.toRawUTF8());
            continue;
        }

        number = n;
        lockPath = lock;
        socketPath = path;
        abstractSocket = abstractFd;
        fileSocket = fileFd;
    }

    if (number < 0)
    {
        why = "no free display number between " + juce::String (firstNumber) + " and " + juce::String (lastNumber);
        return;
    }
    if (::pipe2 (wake, O_CLOEXEC) != 0)
    {
        why = "no pipe for the watch's thread";
        return;
    }
    acceptor = std::thread ([this] { run(); });
}

DisplayWatch::~DisplayWatch()
{
    if (acceptor.joinable())
    {
        const char stop = 1;
        [[maybe_unused]] const auto ignored = ::write (wake[1], &stop, 1);
        acceptor.join();
    }
    for (int fd : { fileSocket, abstractSocket, wake[0], wake[1] })
        if (fd >= 0)
            ::close (fd);
    if (socketPath.isNotEmpty())
        ::unlink (socketPath.toRawUTF8());
    if (lockPath.isNotEmpty())
        ::unlink (lockPath.toRawUTF8());
}

void DisplayWatch::useForThisProcess() const
{
    ::setenv ("DISPLAY", display().toRawUTF8(), 1);
}

void DisplayWatch::run()
{
    for (;;)
    {
        pollfd fds[3] = { { wake[0], POLLIN, 0 }, { fileSocket, POLLIN, 0 }, { abstractSocket, POLLIN, 0 } };
        if (::poll (fds, 3, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[0].revents != 0)
            return;
        for (int i = 1; i < 3; ++i)
        {
            if ((fds[i].revents & POLLIN) == 0)
                continue;
            const int client = ::accept4 (fds[i].fd, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0)
            {
                // Only this process's own connections count. Another process may reach this
                // number too: one whose DISPLAY still names a watch of its own that has gone (and
                // so this number, taken again here), which would fail a check it has no part in.
                // Counted before the close, so that a client whose XOpenDisplay has failed is
                // already counted when it goes on.
                ucred peer {};
                socklen_t size = sizeof (peer);
                if (::getsockopt (client, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid == ::getpid())
                    accepted.fetch_add (1);
                ::close (client);
            }
        }
    }
}
} // namespace qv::host
