/*
 * Asks the file system two kinds of question about a path: standingAt looks at the entry itself,
 * while leadsToFolder and identityOf follow links to the target. A link to a folder is therefore a
 * link to the first and a folder to the second. Windows goes through std::filesystem and resolved
 * paths, other systems through lstat and stat.
 */
#include "sampler/kits/FileIdentity.h"

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <sys/stat.h>
#endif

namespace qv::sampler::kits
{
#if JUCE_WINDOWS
namespace
{
std::filesystem::path pathOf (const juce::File& f) { return std::filesystem::path (f.getFullPathName().toWideCharPointer()); }
} // namespace

Standing standingAt (const juce::File& f)
{
    std::error_code error;
    switch (std::filesystem::symlink_status (pathOf (f), error).type())
    {
        // A missing path and a failed query both end as nothing, since the error code overload
        // does not throw.
        case std::filesystem::file_type::not_found:
        case std::filesystem::file_type::none:      return Standing::nothing;
        case std::filesystem::file_type::directory: return Standing::folder;
        case std::filesystem::file_type::regular:   return Standing::file;
        case std::filesystem::file_type::symlink:   return Standing::link;
        default:                                    return Standing::other;
    }
}

bool leadsToFolder (const juce::File& f) { return f.isDirectory(); }

std::optional<FileIdentity> identityOf (const juce::File& f)
{
    // Without file numbers at hand, the full path with its links and junctions resolved stands in.
    std::error_code error;
    const auto resolved = std::filesystem::canonical (pathOf (f), error);
    if (error)
        return std::nullopt;
    // Lower case gives Kick.wav and kick.wav one number; the device stays 0 because the resolved
    // path already names the drive.
    return FileIdentity { 0, (std::uint64_t) juce::String (resolved.wstring().c_str()).toLowerCase().hashCode64() };
}
#else
Standing standingAt (const juce::File& f)
{
    struct stat info;
    // lstat does not follow a final link, so a dangling one is still reported as a link.
    if (f.getFullPathName().isEmpty() || ::lstat (f.getFullPathName().toRawUTF8(), &info) != 0)
        return Standing::nothing;
    if (S_ISDIR (info.st_mode))
        return Standing::folder;
    if (S_ISREG (info.st_mode))
        return Standing::file;
    return S_ISLNK (info.st_mode) ? Standing::link : Standing::other;
}

bool leadsToFolder (const juce::File& f)
{
    struct stat info;
    return f.getFullPathName().isNotEmpty() && ::stat (f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISDIR (info.st_mode);
}

std::optional<FileIdentity> identityOf (const juce::File& f)
{
    struct stat info;
    // stat follows links, so a dangling one has no identity.
    if (f.getFullPathName().isEmpty() || ::stat (f.getFullPathName().toRawUTF8(), &info) != 0)
        return std::nullopt;
    // File numbers are unique only within one device, hence the pair; hard links to one file share
    // both.
    return FileIdentity { (std::uint64_t) info.st_dev, (std::uint64_t) info.st_ino };
}
#endif
} // namespace qv::sampler::kits
