/*
 * The constructor does all the waiting and leaves its result in the members; the destructor gives
 * back just what they record. With flock it polls instead of blocking, so the time-out can end the
 * wait. Elsewhere the lock's name comes from a hash of the folder's path.
 */
#include "platform/FolderLock.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <sys/stat.h>
 #include <unistd.h>
 #define QV_FOLDER_FLOCK 1
#endif

namespace qv::platform
{
#if QV_FOLDER_FLOCK
namespace
{
/** Whether the descriptor is of the folder the path names now. */
bool namesTheSame (int fd, const char* path)
{
    // An open descriptor keeps a removed folder's inode, so a folder made again at that path
    // differs here. A failed stat counts as different.
    struct stat held, named;
    return ::fstat (fd, &held) == 0 && ::stat (path, &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}
} // namespace
#endif

FolderLock::FolderLock (const juce::File& folder, int timeoutMs)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

#if QV_FOLDER_FLOCK
    const auto path = folder.getFullPathName();
    const auto until = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        // A busy lock keeps its descriptor for the next try; only a replaced folder is opened
        // again.
        if (fd < 0 && (fd = ::open (path.toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0)
            return;
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            if (namesTheSame (fd, path.toRawUTF8()))
            {
                locked = true;
                return;
            }
            // Had on a folder that has gone from the path since it was opened: the path's own.
            ::flock (fd, LOCK_UN);
            ::close (fd);
            fd = -1;
            if (juce::Time::getMillisecondCounterHiRes() > until)
                return;
            continue;
        }
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        // Checked after a try, so a time-out of 0 still makes one attempt.
        if (juce::Time::getMillisecondCounterHiRes() > until)
        {
            heldElsewhere = true;
            return;
        }
        juce::Thread::sleep (2);
    }
#else
    named = std::make_unique<juce::InterProcessLock> ("qv " + juce::String::toHexString (folder.getFullPathName().hashCode64()));
    locked = named->enter (timeoutMs);
    heldElsewhere = ! locked;
#endif
}

FolderLock::~FolderLock()
{
#if QV_FOLDER_FLOCK
    if (fd >= 0)
    {
        // After a time-out the descriptor is open but not locked, so it is only closed.
        if (locked)
            ::flock (fd, LOCK_UN);
        ::close (fd);
    }
#else
    if (named != nullptr && locked)
        named->exit();
#endif
}
} // namespace qv::platform
