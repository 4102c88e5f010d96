#pragma once

// A full disk for tests, without privileges: a child process whose files cannot grow past a
// limit (RLIMIT_FSIZE, with SIGXFSZ ignored, so a write past it takes what fits and the next
// fails with EFBIG, as a filling disk answers), and, where the machine allows it, a real small
// tmpfs in a mount namespace of the child's own. The child (Contained.h's, without its time-out
// or memory cap) answers in text through a pipe, so what it saw can be checked by the test's own
// assertions in the parent.
//
// Threading: call from the test's thread. The child runs body and leaves at once (_exit), so
// nothing of the parent's state is torn down twice.

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>
#include <string>

#if ! JUCE_WINDOWS
 #include "testing/Contained.h"

 #include <csignal>
 #include <fcntl.h>
 #include <sched.h>
 #include <sys/mount.h>
 #include <sys/resource.h>
 #include <unistd.h>
#endif

namespace qv::qtest
{
/** What a child reports when the machine does not let it mount its own small disk. */
inline const std::string notAllowedHere = "not allowed here";

/** The file's bytes, empty when it cannot be read. */
inline juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock m;
    file.loadFileAsData (m);
    return m;
}

/** Every name in the folder, hidden ones too, sorted: a temporary left behind shows here. */
inline juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (f.getFileName());
    names.sort (false);
    return names;
}

#if JUCE_LINUX
/** How many of this process's descriptors are open on the folder: a folder lock holds one, and
    one that waits for the folder holds one too. */
inline int descriptorsOn (const juce::File& folder)
{
    int n = 0;
    for (const auto& fd : juce::File ("/proc/self/fd").findChildFiles (juce::File::findFilesAndDirectories, false, "*",
                                                                       juce::File::FollowSymlinks::no))
    {
        char path[4096];
        const auto length = ::readlink (fd.getFullPathName().toRawUTF8(), path, sizeof (path) - 1);
        n += length > 0 && juce::String::fromUTF8 (path, (int) length) == folder.getFullPathName();
    }
    return n;
}
#endif

#if ! JUCE_WINDOWS
namespace detail
{
/** body's answer, from a child that setUp made ready first (notAllowedHere when it could not);
    nullopt when the child could not run or died. The child may take as long as the test does. */
inline std::optional<std::string> inChild (const std::function<bool()>& setUp, const std::function<std::string()>& body)
{
    constexpr double noTimeOut = 24.0 * 3600.0;
    const auto end = runContained ([&] { return setUp() ? body() : notAllowedHere; }, noTimeOut, 0);
    if (end.how != ChildEnd::How::answered)
        return std::nullopt;
    return end.said;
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
