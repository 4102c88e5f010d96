#include "platform/FolderLock.h"

#if JUCE_LINUX || JUCE_MAC || JUCE_BSD
 #include <cerrno>
 #include <fcntl.h>
 #include <sys/file.h>
 #include <unistd.h>
 #define QV_FOLDER_FLOCK 1
#endif

namespace qv::platform
{
FolderLock::FolderLock (const juce::File& folder, int timeoutMs)
{
    if (folder.getFullPathName().isEmpty() || ! folder.isDirectory())
        return;

#if QV_FOLDER_FLOCK
    fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    const auto until = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
        {
            locked = true;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounterHiRes() > until)
            return;
        juce::Thread::sleep (2);
    }
#else
    named = std::make_unique<juce::InterProcessLock> ("qv " + juce::String::toHexString (folder.getFullPathName().hashCode64()));
    locked = named->enter (timeoutMs);
#endif
}

FolderLock::~FolderLock()
{
#if QV_FOLDER_FLOCK
    if (fd >= 0)
    {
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
