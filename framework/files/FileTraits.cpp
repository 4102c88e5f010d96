#include "framework/files/FileTraits.h"

#include <cerrno>
#include <functional>
#include <optional>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif
#if JUCE_LINUX
 #include <sys/xattr.h>
#endif

namespace qv::files
{
namespace
{
#if JUCE_LINUX
/** What a sized read of attributes gives: asked for its size first, then read, again when it grew
    in between; nothing when the file system keeps none or the read fails. */
std::optional<std::string> readSized (const std::function<ssize_t (char*, size_t)>& read)
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto size = read (nullptr, 0);
        if (size <= 0)
            return size == 0 ? std::optional<std::string> (std::string()) : std::nullopt;
        std::string bytes ((size_t) size, '\0');
        const auto got = read (bytes.data(), bytes.size());
        if (got >= 0)
        {
            bytes.resize ((size_t) got);
            return bytes;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

/** Every attribute of the file the process can read (an unreadable one cannot be kept). */
std::vector<std::pair<std::string, std::string>> attributesOf (const char* path)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    const auto names = readSized ([path] (char* to, size_t size) { return ::listxattr (path, to, size); });
    if (! names)
        return attributes;
    for (size_t at = 0; at < names->size();)
    {
        const std::string name (names->c_str() + at);
        at += name.size() + 1;
        if (name.empty())
            continue;
        if (auto value = readSized ([path, &name] (char* to, size_t size) { return ::getxattr (path, name.c_str(), to, size); }))
            attributes.emplace_back (name, std::move (*value));
    }
    return attributes;
}

/** A namespace only the privileged may write, a label the system forbids, or a file system
    that keeps no attributes of that kind: not the disk's failure. */
bool mayNotBeSet (int error) { return error == ENOTSUP || error == EOPNOTSUPP || error == EPERM || error == EACCES; }
#endif
} // namespace

FileTraits traitsOf (const juce::File& file)
{
    FileTraits traits;
   #if JUCE_WINDOWS
    juce::ignoreUnused (file);
   #else
    const auto path = file.getFullPathName();
    struct stat info;
    if (::stat (path.toRawUTF8(), &info) != 0 || ! S_ISREG (info.st_mode))
        return traits;
    traits.plain = true;
    traits.owner = (unsigned) info.st_uid;
    traits.group = (unsigned) info.st_gid;
    traits.mode = (int) (info.st_mode & 07777);
   #if JUCE_LINUX
    traits.attributes = attributesOf (path.toRawUTF8());
   #endif
   #endif
    return traits;
}

int giveOwnerAndAttributes (int fd, const FileTraits& traits)
{
   #if JUCE_WINDOWS
    juce::ignoreUnused (fd, traits);
   #else
    if (! traits.plain)
        return 0;
    struct stat now;
    if (::fstat (fd, &now) == 0 && ((unsigned) now.st_uid != traits.owner || (unsigned) now.st_gid != traits.group))
        if (::fchown (fd, (uid_t) traits.owner, (gid_t) traits.group) != 0 && errno == EPERM)
            ::fchown (fd, (uid_t) -1, (gid_t) traits.group); // a group the process is in, at least
   #if JUCE_LINUX
    for (const auto& [name, value] : traits.attributes)
        if (::fsetxattr (fd, name.c_str(), value.data(), value.size(), 0) != 0 && ! mayNotBeSet (errno))
            return errno;
   #endif
   #endif
    return 0;
}

void giveMode (int fd, const FileTraits& traits)
{
   #if JUCE_WINDOWS
    juce::ignoreUnused (fd, traits);
   #else
    if (traits.plain)
        ::fchmod (fd, (mode_t) traits.mode);
   #endif
}
} // namespace qv::files
