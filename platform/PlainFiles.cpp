#include "platform/PlainFiles.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace qv::platform
{
namespace
{
using OpenHook = std::function<void (const juce::File&)>;

struct Hook
{
    std::atomic<bool> set { false };
    std::mutex lock;
    std::shared_ptr<const OpenHook> call;
};

Hook& openHook()
{
    static Hook hook;
    return hook;
}

void beforeOpen (const juce::File& file)
{
    auto& hook = openHook();
    if (! hook.set.load (std::memory_order_acquire))
        return;
    std::shared_ptr<const OpenHook> call;
    {
        const std::lock_guard<std::mutex> hold (hook.lock);
        call = hook.call;
    }
    if (call != nullptr && *call)
        (*call) (file);
}

#if ! JUCE_WINDOWS
/** A read-only stream over a descriptor it owns, ending at the length the file had when it was
    judged: the file may grow while it is read, the stream does not. */
class DescriptorStream final : public juce::InputStream
{
public:
    DescriptorStream (int descriptor, juce::int64 bytes) noexcept : fd (descriptor), length (bytes) {}
    ~DescriptorStream() override { ::close (fd); }

    juce::int64 getTotalLength() override { return length; }
    juce::int64 getPosition() override { return position; }
    bool isExhausted() override { return position >= length; }

    bool setPosition (juce::int64 newPosition) override
    {
        position = std::max ((juce::int64) 0, newPosition);
        return true;
    }

    int read (void* destination, int bytes) override
    {
        auto* into = static_cast<char*> (destination);
        const auto wanted = std::min ((juce::int64) std::max (0, bytes), length - position);
        juce::int64 done = 0;
        while (done < wanted)
        {
            const auto got = ::pread (fd, into + done, (size_t) (wanted - done), (off_t) (position + done));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break; // cut short since it was judged, or a read error: the stream ends here
            done += got;
        }
        position += done;
        return (int) done;
    }

private:
    const int fd;
    const juce::int64 length;
    juce::int64 position = 0;
};
#endif
} // namespace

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

std::unique_ptr<juce::InputStream> openPlainFile (const juce::File& file, juce::int64 maxBytes)
{
    // The check by path first, so that a device named outright is never opened at all (opening
    // some devices does something); what is opened is judged again below.
    if (! isPlainFile (file, maxBytes))
        return nullptr;
    beforeOpen (file);
#if JUCE_WINDOWS
    // No pipe or device is reached through a local path here: the name rules refuse "\\.\" ones.
    auto in = std::make_unique<juce::FileInputStream> (file);
    if (! in->openedOk() || in->getTotalLength() > maxBytes)
        return nullptr;
    return in;
#else
    // Links are followed, as the check follows them. O_NONBLOCK: a pipe put here since the check
    // opens at once instead of waiting for a writer, and is refused below.
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode) || (juce::int64) info.st_size > maxBytes)
    {
        ::close (fd);
        return nullptr;
    }
    // A regular file's reads wait only on its disk; the flag goes so that no file system that
    // honours it for regular files hands a read back empty.
    if (const int flags = ::fcntl (fd, F_GETFL); flags != -1)
        ::fcntl (fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<DescriptorStream> (fd, (juce::int64) info.st_size);
#endif
}

bool readPlainFile (const juce::File& file, juce::MemoryBlock& into, juce::int64 maxBytes)
{
    into.reset();
    const auto in = openPlainFile (file, maxBytes);
    if (in == nullptr)
        return false;
    const auto length = in->getTotalLength();
    if (in->readIntoMemoryBlock (into, (ssize_t) length) == (size_t) length)
        return true;
    into.reset();
    return false;
}

bool copyPlainFile (const juce::File& source, const juce::File& target, juce::int64 maxBytes)
{
    if (source == target)
        return isPlainFile (source, maxBytes);
    const auto in = openPlainFile (source, maxBytes);
    if (in == nullptr || ! target.deleteFile())
        return false;
    bool copied = false;
    {
        juce::FileOutputStream out (target);
        if (out.failedToOpen())
            return false;
        const auto length = in->getTotalLength();
        copied = out.writeFromInputStream (*in, length) == length;
        out.flush();
        copied = copied && out.getStatus().wasOk();
        // JUCE's stream takes a short write as success (its flush drops the write's count): on
        // a full disk only the size of what reached the file tells.
        copied = copied && target.getSize() == length;
    }
    if (! copied)
        target.deleteFile();
    return copied;
}

bool readAtMost (juce::InputStream& in, juce::int64 limit, juce::MemoryBlock& into)
{
    into.reset();
    juce::MemoryOutputStream out (into, false);
    juce::HeapBlock<char> buffer (65536);
    for (int got; (got = in.read (buffer.get(), 65536)) > 0;)
        if ((juce::int64) out.getDataSize() + got > limit || ! out.write (buffer.get(), (size_t) got))
        {
            out.reset();
            return false;
        }
    return true;
}

void setOpenHook (std::function<void (const juce::File&)> hook)
{
    auto& h = openHook();
    const std::lock_guard<std::mutex> hold (h.lock);
    h.call = hook ? std::make_shared<const OpenHook> (std::move (hook)) : nullptr;
    h.set.store (h.call != nullptr, std::memory_order_release);
}
} // namespace qv::platform
