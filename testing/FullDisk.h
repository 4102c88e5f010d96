#pragma once

// A full disk for tests, without privileges: a child process whose files cannot grow past a
// limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it takes what fits and the next
// fails with EFBIG, as a filling disk answers), and, where the machine allows it, a real small
// tmpfs in a mount namespace of the child's own. The child answers in text through a pipe, so
// what it saw can be checked by the test's own assertions in the parent.
//
// Threading: call from the test's thread. The child runs body and leaves at once (_exit), so
// nothing of the parent's state is torn down twice.

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>

#if ! JUCE_WINDOWS
 #include <csignal>
 #include <fcntl.h>
 #include <sched.h>
 #include <sys/mount.h>
 #include <sys/resource.h>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace qv::qtest
{
/** What a child reports when the machine does not let it mount its own small disk. */
inline const std::string notAllowedHere = "not allowed here";

#if ! JUCE_WINDOWS
namespace detail
{
inline std::optional<std::string> inChild (const std::function<bool()>& setUp, const std::function<std::string()>& body)
{
    int ends[2];
    if (::pipe (ends) != 0)
        return std::nullopt;
    const auto pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0)
    {
        ::close (ends[0]);
        const auto said = setUp() ? body() : notAllowedHere;
        for (size_t done = 0; done < said.size();)
        {
            const auto n = ::write (ends[1], said.data() + done, said.size() - done);
            if (n <= 0)
                break;
            done += (size_t) n;
        }
        ::_exit (0);
    }
    ::close (ends[1]);
    std::string heard;
    char buffer[4096];
    for (ssize_t n; (n = ::read (ends[0], buffer, sizeof (buffer))) != 0;)
    {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            break;
        heard.append (buffer, (size_t) n);
    }
    ::close (ends[0]);
    int status = 0;
    while (::waitpid (pid, &status, 0) < 0 && errno == EINTR) {}
    if (! WIFEXITED (status) || WEXITSTATUS (status) != 0)
        return std::nullopt;
    return heard;
}
} // namespace detail

/** body's answer, run in a child whose files cannot grow past limitBytes; nullopt when the child
    could not run or died. */
inline std::optional<std::string> withFileSizeLimit (rlim_t limitBytes, const std::function<std::string()>& body)
{
    return detail::inChild ([limitBytes]
    {
        ::signal (SIGXFSZ, SIG_IGN);
        const rlimit limit { limitBytes, limitBytes };
        return ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }, body);
}

/** body's answer, run in a child with a tmpfs of sizeBytes mounted over folder (an existing,
    empty one) in a mount namespace of its own, so that nobody else sees it; notAllowedHere when
    the machine does not allow that (no privilege, no namespaces). */
inline std::optional<std::string> onSmallDisk (const juce::File& folder, size_t sizeBytes, const std::function<std::string()>& body)
{
    return detail::inChild ([&folder, sizeBytes]
    {
        if (::unshare (CLONE_NEWNS) != 0)
            return false;
        // Private, so that the mount below never travels back to the parent's namespace.
        if (::mount ("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return false;
        const auto options = "size=" + std::to_string (sizeBytes) + ",mode=0777";
        return ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, options.c_str()) == 0;
    }, body);
}

/** Takes every free byte of the disk folder is on but spare (a file "filler" there). */
inline bool fillDisk (const juce::File& folder, size_t spare)
{
    const auto filler = folder.getChildFile ("filler");
    const auto fd = ::open (filler.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::string block (4096, 'f');
    while (::write (fd, block.data(), block.size()) > 0) {}
    ::close (fd);
    const auto size = filler.getSize();
    return size >= (juce::int64) spare && ::truncate (filler.getFullPathName().toRawUTF8(), (off_t) (size - (juce::int64) spare)) == 0;
}
#endif
} // namespace qv::qtest
