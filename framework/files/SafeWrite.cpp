#include "framework/files/SafeWrite.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

#if JUCE_WINDOWS
 #include <filesystem>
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

WriteResult failed (int error)
{
    return { false, reasonFor (error) };
}

/** The temporary's name: hidden, beside the target, short enough that a target name the file
    system takes never makes a temporary name it refuses. A Random of its own: the system one is
    not safe to share, and workers write side by side. */
juce::File temporaryFor (const juce::File& target)
{
    return target.getSiblingFile ("." + target.getFileName().substring (0, 40) + "-"
                                  + juce::String::toHexString (juce::Random().nextInt64()) + ".tmp");
}

/** Makes the missing folders above file, shallowest first, into made; 0 or the errno. */
int makeFolders (const juce::File& file, std::vector<juce::File>& made)
{
    std::vector<juce::File> missing;
    for (auto dir = file.getParentDirectory(); ! dir.isDirectory(); dir = dir.getParentDirectory())
    {
        if (dir.exists() || dir == dir.getParentDirectory())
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
        if (::mkdir (dir.getFullPathName().toRawUTF8(), 0777) != 0 && errno != EEXIST)
            return errno;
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
int writeTemporary (const juce::File& temp, const char* data, size_t bytes)
{
    juce::FileOutputStream out (temp);
    if (out.failedToOpen())
        return EACCES;
    size_t done = 0;
    while (done < bytes)
    {
        auto chunk = std::min<size_t> (bytes - done, 1 << 16);
        int error = 0;
        const auto injected = injectedWrite (chunk, error);
        if (injected == Injected::fail)
            return error;
        if (! out.write (data + done, chunk))
            return ENOSPC;
        done += chunk;
    }
    out.flush();
    if (out.getStatus().failed())
        return ENOSPC;
    if (const auto e = injectedSyncError())
        return e;
    return 0;
}
#else
int writeAll (int fd, const char* data, size_t bytes)
{
    size_t done = 0;
    while (done < bytes)
    {
        auto chunk = std::min<size_t> (bytes - done, 1 << 16);
        int error = 0;
        const auto injected = injectedWrite (chunk, error);
        if (injected == Injected::fail)
            return error;
        const auto wrote = ::write (fd, data + done, chunk);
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

int writeTemporary (const juce::File& temp, const char* data, size_t bytes)
{
    const int fd = ::open (temp.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return errno;
    auto error = writeAll (fd, data, bytes);
    if (error == 0)
    {
        // Some file systems (network ones, some with quotas) say a disk is full only here.
        if (const auto e = injectedSyncError())
            error = e;
        else if (::fsync (fd) != 0)
            error = errno;
    }
    if (error == 0)
    {
        struct stat info;
        if (::fstat (fd, &info) != 0)
            error = errno;
        else if ((juce::int64) info.st_size != (juce::int64) bytes)
            error = ENOSPC;
    }
    if (::close (fd) != 0 && error == 0)
        error = errno == EINTR ? EIO : errno;
    return error;
}

/** So that the rename itself survives a power cut; nothing is undone when this fails. */
void syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
    {
        ::fsync (fd);
        ::close (fd);
    }
}
#endif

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
    syncFolder (to.getParentDirectory());
    return 0;
   #endif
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
        case ENOENT:
        case ENOTDIR:      return "its folder is gone";
        case EISDIR:       return "a folder has that name";
        default:           return "the disk reported an error";
    }
}

WriteResult writeFile (const juce::File& target, const void* data, size_t bytes, Folders folders)
{
    if (target.getFullPathName().isEmpty())
        return failed (ENOENT);
    if (target.isDirectory())
        return failed (EISDIR);
    if (target.getFileName().getNumBytesAsUTF8() > 255)
        return failed (ENAMETOOLONG);

    std::vector<juce::File> made;
    auto error = folders == Folders::make ? makeFolders (target, made) : 0;
    if (error == 0)
    {
        const auto temp = temporaryFor (target);
        error = writeTemporary (temp, static_cast<const char*> (data), bytes);
        if (error == 0)
            error = renameOver (temp, target);
        if (error != 0)
            temp.deleteFile();
    }
    if (error != 0)
    {
        removeFolders (made);
        return failed (error);
    }
    return { true, {} };
}

WriteResult writeFile (const juce::File& target, const juce::MemoryBlock& bytes, Folders folders)
{
    return writeFile (target, bytes.getData(), bytes.getSize(), folders);
}

WriteResult writeFile (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write, Folders folders)
{
    juce::MemoryOutputStream out;
    if (! write (out))
        return { false, "it couldn't be made" };
    return writeFile (target, out.getData(), out.getDataSize(), folders);
}

WriteResult writeText (const juce::File& target, const juce::String& text, const char* lineEndings, Folders folders)
{
    return writeFile (target, [&] (juce::OutputStream& out)
    {
        return out.writeText (text, false, false, lineEndings);
    }, folders);
}

WriteResult writeXml (const juce::File& target, const juce::XmlElement& xml, const juce::XmlElement::TextFormat& format,
                      Folders folders)
{
    return writeFile (target, [&] (juce::OutputStream& out)
    {
        xml.writeTo (out, format);
        return true;
    }, folders);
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
