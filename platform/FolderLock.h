#pragma once

// An exclusive advisory lock on a folder, held for one read-modify-write of a file that several
// plug-in instances share (in one host or in several): whoever holds it re-reads the file, changes
// it and writes it back before the next one reads.
//
// POSIX: flock() on a descriptor of the folder itself, so no lock file is left beside the user's
// files; each lock opens its own descriptor, so it excludes threads of one process as well as
// other processes. Elsewhere: a named juce::InterProcessLock.
//
// Threading: any thread but the audio thread (it waits).

#include <juce_core/juce_core.h>

#include <memory>

namespace qv::platform
{
class FolderLock
{
public:
    /** Waits up to timeoutMs for the lock; isLocked() says whether it was had. */
    FolderLock (const juce::File& folder, int timeoutMs = 3000);
    ~FolderLock();

    bool isLocked() const noexcept { return locked; }

private:
    int fd = -1;
    bool locked = false;
    std::unique_ptr<juce::InterProcessLock> named;

    JUCE_DECLARE_NON_COPYABLE (FolderLock)
};
} // namespace qv::platform
