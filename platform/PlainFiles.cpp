#include "platform/PlainFiles.h"

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <sys/stat.h>
#endif

namespace qv::platform
{
bool isPlainFile (const juce::File& file, juce::int64 maxBytes)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;
#if JUCE_WINDOWS
    std::error_code error;
    const std::filesystem::path p (path.toWideCharPointer());
    if (! std::filesystem::is_regular_file (p, error) || error)
        return false;
    const auto size = std::filesystem::file_size (p, error);
    return ! error && (juce::int64) size <= maxBytes;
#else
    struct stat info;
    // stat, not lstat: a link is judged by what it leads to.
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxBytes;
#endif
}

std::unique_ptr<juce::FileInputStream> openPlainFile (const juce::File& file, juce::int64 maxBytes)
{
    if (! isPlainFile (file, maxBytes))
        return nullptr;
    auto in = std::make_unique<juce::FileInputStream> (file);
    return in->openedOk() ? std::move (in) : nullptr;
}

bool copyPlainFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes)
{
    return isPlainFile (source, maxBytes) && source.copyFileTo (target);
}
} // namespace qv::platform
