#include "framework/files/SafeWrite.h"

#include "framework/files/FileTraits.h"
#include "framework/files/Listing.h"
#include "platform/PlainFiles.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#if JUCE_WINDOWS
 #include <filesystem>
 #include <io.h>
 #include <sys/stat.h>
#else
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace qv::files
{
namespace
{
struct Fault
{
    std::atomic<bool> set { false };
    std::mutex lock;
    WriteFault fault;
    int writesSeen = 0;
};

Fault& faultState()
{
    static Fault f;
    return f;
}

// Writes go in calls of at most this: a test fault can then come after part of a file is down.
constexpr size_t chunkBytes = 1 << 16;

enum class Injected { none, shortWrite, fail };

/** What the test fault does to the next write; the bytes a short one takes go in bytes. */
Injected injectedWrite (size_t& bytes, int& error)
{
    auto& f = faultState();
    if (! f.set.load (std::memory_order_acquire))
        return Injected::none;
    const std::lock_guard<std::mutex> hold (f.lock);
    const auto n = ++f.writesSeen;
    if (f.fault.nthWrite <= 0 || n < f.fault.nthWrite)
        return Injected::none;
    error = f.fault.error;
    if (n == f.fault.nthWrite && f.fault.shortFirst && bytes > 1)
    {
        bytes /= 2;
        return Injected::shortWrite;
    }
    return Injected::fail;
}

int injectedSyncError()
{
    auto& f = faultState();
    if (! f.set.load (std::memory_order_acquire))
        return 0;
    const std::lock_guard<std::mutex> hold (f.lock);
    return f.fault.syncError;
}

const juce::String temporaryExtension (".qvtmp");
constexpr int temporaryDigits = 16;

/** The temporary's name: hidden, beside the target, short enough that a target name the file
    system takes never makes a temporary name it refuses, and of a shape no user's file has
    (isTemporaryName). A Random of its own: the system one is not safe to share, and workers
    write side by side. */
juce::File temporaryFor (const juce::File& target)
{
    const auto digits = juce::String::toHexString (juce::Random().nextInt64()).paddedLeft ('0', temporaryDigits);
    return target.getSiblingFile ("." + target.getFileName().substring (0, 40) + "." + digits + temporaryExtension);
}

/** Makes the missing folders above file, shallowest first, into made; 0 or the errno. A folder
    another writer makes at the same moment is used, and is not counted as made: it is theirs to
    take back. Only the system's own answer to making it says whether something else stands in
    its way: a look first would take the other writer's new folder for that. */
int makeFolders (const juce::File& file, std::vector<juce::File>& made)
{
    std::vector<juce::File> missing;
    for (auto dir = file.getParentDirectory(); ! dir.isDirectory(); dir = dir.getParentDirectory())
    {
        if (dir == dir.getParentDirectory())
            return ENOTDIR;
        missing.push_back (dir);
    }
    std::reverse (missing.begin(), missing.end());
    for (const auto& dir : missing)
    {
       #if JUCE_WINDOWS
        if (! dir.createDirectory().wasOk())
            return EACCES;
       #else
        if (::mkdir (dir.getFullPathName().toRawUTF8(), 0777) != 0)
        {
            const int error = errno;
            if (error == EEXIST && dir.isDirectory())
                continue;
            return error == EEXIST ? ENOTDIR : error;
        }
       #endif
        made.push_back (dir);
    }
    return 0;
}

void removeFolders (const std::vector<juce::File>& made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        it->deleteFile(); // only while empty: another writer may have put something there since
}

#if JUCE_WINDOWS
// The C runtime's descriptors, so that the checks below are the same on every system.
int openNew (const juce::File& f, bool)
{
    return ::_wopen (f.getFullPathName().toWideCharPointer(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                     _S_IREAD | _S_IWRITE);
}
long long writeSome (int fd, const char* data, size_t bytes) { return ::_write (fd, data, (unsigned int) bytes); }
long long seekTo (int fd, long long position) { return ::_lseeki64 (fd, position, SEEK_SET); }
int syncFile (int fd) { return ::_commit (fd); }
long long sizeOf (int fd)
{
    struct _stat64 info;
    return ::_fstat64 (fd, &info) == 0 ? (long long) info.st_size : -1;
}
int closeFile (int fd) { return ::_close (fd); }
#else
int openNew (const juce::File& f, bool replacing)
{
    // A file replaced is the process's alone until it takes the old one's traits (FileTraits.h).
    return ::open (f.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, replacing ? 0600 : 0666);
}
long long writeSome (int fd, const char* data, size_t bytes) { return (long long) ::write (fd, data, bytes); }
long long seekTo (int fd, long long position) { return (long long) ::lseek (fd, (off_t) position, SEEK_SET); }
int syncFile (int fd) { return ::fsync (fd); }
long long sizeOf (int fd)
{
    struct stat info;
    return ::fstat (fd, &info) == 0 ? (long long) info.st_size : -1;
}
int closeFile (int fd) { return ::close (fd); }
#endif

/** Every byte to the descriptor, or the errno of the write that stopped. */
int writeAll (int fd, const char* data, size_t bytes)
{
    size_t done = 0;
    while (done < bytes)
    {
        auto chunk = std::min<size_t> (bytes - done, chunkBytes);
        int error = 0;
        if (injectedWrite (chunk, error) == Injected::fail)
            return error;
        const auto wrote = writeSome (fd, data + done, chunk);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote < 0)
            return errno;
        if (wrote == 0)
            return ENOSPC; // a regular file takes nothing only when there is no room
        done += (size_t) wrote;
        // A short count goes round again: the next write says why, or takes the rest.
    }
    return 0;
}

/** The temporary as a stream, so that what a writer makes goes to the disk as it is made and is
    never held whole. Buffered, each buffer's worth through writeAll; the first failure is kept,
    and it and every write after it answer false (XmlElement::writeTo and JUCE's audio writers
    drop some answers, so the record decides). It seeks, as JUCE's WAV writer does to complete
    its header. */
class TemporaryStream final : public juce::OutputStream
{
public:
    explicit TemporaryStream (int descriptor) : fd (descriptor) {}

    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        if (! flushBuffer())
            return false;
        if (newPosition < 0)
            return false;
        if (seekTo (fd, newPosition) < 0)
        {
            error = errno;
            return false;
        }
        position = newPosition;
        return true;
    }

    bool write (const void* data, size_t bytes) override
    {
        if (error != 0)
            return false;
        if (held + bytes > chunkBytes && ! flushBuffer())
            return false;
        if (bytes >= chunkBytes)
        {
            if ((error = writeAll (fd, static_cast<const char*> (data), bytes)) != 0)
                return false;
        }
        else
        {
            std::memcpy (buffer.get() + held, data, bytes);
            held += bytes;
        }
        position += (juce::int64) bytes;
        end = std::max (end, position);
        return true;
    }

    void flush() override { flushBuffer(); }

    bool flushBuffer()
    {
        if (error != 0)
            return false;
        if (held == 0)
            return true;
        error = writeAll (fd, buffer.get(), held);
        held = 0;
        return error == 0;
    }

    /** 0, or the errno of the first write or seek that failed. */
    int failure() const noexcept { return error; }

    /** How long the file is once the buffer is down: the furthest any write reached. */
    juce::int64 length() const noexcept { return end; }

private:
    int fd;
    juce::HeapBlock<char> buffer { chunkBytes };
    size_t held = 0;
    juce::int64 position = 0, end = 0;
    int error = 0;
};

/** The error and the bytes a writer put through the temporary's descriptor. */
struct Written
{
    int error = 0;
    juce::int64 bytes = 0;
};

/** The temporary made with the traits of the file it replaces, filled by fill, synced, measured
    and closed: 0, or the first errno. */
int writeTemporary (const juce::File& temp, const FileTraits& traits, const std::function<Written (int)>& fill)
{
    const int fd = openNew (temp, traits.plain);
    if (fd < 0)
        return errno;
    if (const auto error = giveOwnerAndAttributes (fd, traits))
    {
        closeFile (fd);
        return error;
    }
    const auto written = fill (fd);
    auto error = written.error;
    if (error == 0)
    {
        giveMode (fd, traits);
        // Some file systems (network ones, some with quotas) tell of a full disk only here.
        if (const auto e = injectedSyncError())
            error = e;
        else if (syncFile (fd) != 0)
            error = errno;
    }
    if (error == 0)
    {
        const auto size = sizeOf (fd);
        if (size < 0)
            error = errno;
        else if (size != (long long) written.bytes)
            error = ENOSPC;
    }
    if (closeFile (fd) != 0 && error == 0)
        error = errno == EINTR ? EIO : errno;
    return error;
}

/** In one step, over whatever is at to; 0 or the errno. */
int renameOver (const juce::File& from, const juce::File& to)
{
   #if JUCE_WINDOWS
    std::error_code error;
    std::filesystem::rename (std::filesystem::path (from.getFullPathName().toWideCharPointer()),
                             std::filesystem::path (to.getFullPathName().toWideCharPointer()), error);
    return error ? EACCES : 0;
   #else
    if (::rename (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) != 0)
        return errno;
    // So that the rename itself outlives a power cut; nothing is undone when this fails.
    const int folder = ::open (to.getParentDirectory().getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0)
    {
        ::fsync (folder);
        ::close (folder);
    }
    return 0;
   #endif
}

WriteResult failed (int error)
{
    return { false, reasonFor (error) };
}

/** The temporary written by fill, checked, and renamed over target once before (when given)
    lets it; on any failure the temporary and the folders made for it go. */
WriteResult replaceWith (const juce::File& target, Folders folders, const std::function<Written (int)>& fill,
                         const BeforeItTakesItsPlace& before = {})
{
    if (target.getFullPathName().isEmpty())
        return failed (ENOENT);
    if (target.isDirectory())
        return failed (EISDIR);
    if (target.getFileName().getNumBytesAsUTF8() > 255)
        return failed (ENAMETOOLONG);

    std::vector<juce::File> made;
    auto error = folders == Folders::make ? makeFolders (target, made) : 0;
    juce::String refusal;
    if (error == 0)
    {
        const auto temp = temporaryFor (target);
        error = writeTemporary (temp, traitsOf (target), fill);
        if (error == 0 && before)
            if ((refusal = before()).isNotEmpty())
                error = EIO;
        if (error == 0)
            error = renameOver (temp, target);
        if (error != 0)
            temp.deleteFile();
    }
    if (error != 0)
    {
        removeFolders (made);
        return refusal.isNotEmpty() ? WriteResult { false, refusal } : failed (error);
    }
    return { true, {} };
}
} // namespace

juce::String reasonFor (int error)
{
    switch (error)
    {
        case 0:            return {};
        case ENOSPC:
       #ifdef EDQUOT
        case EDQUOT:
       #endif
        case EFBIG:        return "the disk is full";
        case EROFS:
        case EACCES:
        case EPERM:        return "its folder can't be written";
        case ENAMETOOLONG: return "the name is too long";
        case ENOENT:       return "its folder is gone";
        case ENOTDIR:      return "its folder can't be made";
        case EISDIR:       return "a folder has that name";
        default:           return "the disk reported an error";
    }
}

WriteResult writeFile (const juce::File& target, const void* data, size_t bytes, Folders folders)
{
    return replaceWith (target, folders, [data, bytes] (int fd)
    {
        return Written { writeAll (fd, static_cast<const char*> (data), bytes), (juce::int64) bytes };
    });
}

WriteResult writeFile (const juce::File& target, const juce::MemoryBlock& bytes, Folders folders)
{
    return writeFile (target, bytes.getData(), bytes.getSize(), folders);
}

WriteResult writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, Folders folders,
                       const BeforeItTakesItsPlace& before)
{
    bool gaveUp = false;
    auto result = replaceWith (target, folders, [&write, &gaveUp] (int fd)
    {
        TemporaryStream out (fd);
        const bool made = write (out);
        out.flushBuffer();
        // What the disk said comes first: a writer that stops when its stream fails is no fault of its own.
        if (const auto error = out.failure())
            return Written { error, out.length() };
        gaveUp = ! made;
        return Written { made ? 0 : EIO, out.length() };
    }, before);
    if (gaveUp)
        result.reason = "it couldn't be made";
    return result;
}

WriteResult writeText (const juce::File& target, const juce::String& text, const char* lineEndings, Folders folders)
{
    return writeFile (target, [&] (juce::OutputStream& out)
    {
        return out.writeText (text, false, false, lineEndings);
    }, folders);
}

WriteResult writeXml (const juce::File& target, const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format,
                      Folders folders, const BeforeItTakesItsPlace& before)
{
    return writeFile (target, [&] (juce::OutputStream& out)
    {
        xml.writeTo (out, format);
        return true;
    }, folders, before);
}

WriteResult copyFile (const juce::File& source, const juce::File& target, Folders folders)
{
    const auto in = platform::openPlainFile (source);
    if (in == nullptr)
        return { false, unreadable };
    bool readWhole = true;
    auto result = replaceWith (target, folders, [&in, &readWhole] (int fd)
    {
        const auto length = in->getTotalLength();
        juce::HeapBlock<char> buffer (chunkBytes);
        juce::int64 done = 0;
        while (done < length)
        {
            const auto got = in->read (buffer.get(), (int) std::min<juce::int64> (length - done, (juce::int64) chunkBytes));
            if (got <= 0)
            {
                readWhole = false;
                return Written { EIO, done };
            }
            if (const auto error = writeAll (fd, buffer.get(), (size_t) got))
                return Written { error, done };
            done += got;
        }
        return Written { 0, done };
    });
    if (! readWhole)
        result.reason = unreadable;
    return result;
}

bool isTemporaryName (const juce::String& fileName)
{
    const auto stemLength = fileName.length() - temporaryExtension.length() - temporaryDigits - 1;
    if (! fileName.startsWithChar ('.') || ! fileName.endsWith (temporaryExtension) || stemLength < 2)
        return false;
    const auto digits = fileName.substring (stemLength + 1, stemLength + 1 + temporaryDigits);
    return fileName[stemLength] == '.' && digits.containsOnly ("0123456789abcdef");
}

int removeTemporaries (const juce::File& folder, juce::Time olderThan, bool recursive, const std::function<bool()>& stop)
{
    if (! folder.isDirectory())
        return 0;
    int removed = 0;
    // Hidden files are listed too; a link is never followed, so nothing outside the folder is
    // looked at, and a link named like a temporary is only a link: it is left alone.
    for (const auto& f : findChildren (folder, juce::File::findFiles, recursive, "*", juce::File::FollowSymlinks::no))
    {
        if (stop && stop())
            break;
        if (! isTemporaryName (f.getFileName()) || f.isSymbolicLink() || f.getLastModificationTime() >= olderThan)
            continue;
        if (f.deleteFile())
            ++removed;
    }
    return removed;
}

void setWriteFault (const WriteFault& fault)
{
    auto& f = faultState();
    const std::lock_guard<std::mutex> hold (f.lock);
    f.fault = fault;
    f.writesSeen = 0;
    f.set.store (true, std::memory_order_release);
}

void clearWriteFault()
{
    auto& f = faultState();
    const std::lock_guard<std::mutex> hold (f.lock);
    f.set.store (false, std::memory_order_release);
    f.writesSeen = 0;
}
} // namespace qv::files
