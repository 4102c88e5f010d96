#pragma once

// An exclusive advisory lock on a folder, held for one read-modify-write of a file that several
// plug-in instances share (in one host or in several): whoever holds it re-reads the file, changes
// it and writes it back before the next one reads.
//
// POSIX: flock() on a descriptor of the folder itself, so no lock file is left beside the user's
// files; each lock opens its own descriptor, so it excludes threads of one process as well as
// other processes. A folder removed or replaced while a lock waited for it (a save that failed
// takes back the folder it made) is no longer the one the path names: the lock is had only on
// the folder the path names once it is had, so two holders never hold two folders of one path.
// The lock ends with its process, so a holder that is killed holds nothing. Elsewhere: a named
// juce::InterProcessLock.
//
// Threading: any thread but the audio thread (it waits).

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::platform
{
class FolderLock
{
public:
    /** Waits up to timeoutMs for the lock; isLocked() says whether it was had (never, when the
        path names no folder). */
    FolderLock (const juce::File& folder, int timeoutMs = 3000);
    ~FolderLock();

    bool isLocked() const noexcept { return locked; }
    /** Not had because another holder kept it for all of the time-out (rather than a folder
        that could not be opened). */
    bool wasHeldElsewhere() const noexcept { return heldElsewhere; }

private:
    int fd = -1;
    bool locked = false, heldElsewhere = false;
    std::unique_ptr<juce::InterProcessLock> named;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};
} // namespace qv::platform
