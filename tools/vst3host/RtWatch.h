#pragma once

// Watches the audio thread for allocations and locks while a plug-in processes a block.
//
// The counting hooks (malloc/calloc/realloc/free and the aligned variants, every operator new and
// delete, pthread_mutex_lock/unlock) live in the object library `qv_rtwatch`. A program that links
// it exports those names, and only those (hooks/exports.list, applied by the target), so that the
// calls of a plug-in loaded later with dlopen resolve to the hooks. A program without the hooks
// still runs; available() then says so and every count stays zero.
//
// Threading: watch() marks the calling thread as inside processBlock for the duration of the call it
// wraps; only what that thread does meanwhile is counted. The per-call counts are returned to the
// caller; nothing is shared between threads.
//
// Host code: JUCE's hosting code runs on the audio thread too, around the plug-in's process call,
// and allocates and locks there (event lists, bus arrangements). With skipHostCode, a call whose
// caller lies in this program's own executable is the host's and is not counted; what the plug-in's
// module (or a library on its behalf) does is.
//
// The framework lock: JUCE's VST3 wrapper delivers parameter changes (notifying parameter listeners
// under their locks) and then takes the processor's callback lock around processBlock. What the
// wrapper does outside that lock is the framework's, the same for every JUCE plug-in; what happens
// while it is held is the plug-in's own processBlock. Given the callback lock (learned from a
// calibration call: the last mutex the plug-in took at the top level), only allocations and locks
// made while it is held are counted. Without one, everything in the call counts.

#include <cstddef>
#include <cstdint>

namespace qv::host::rt
{
struct Counts
{
    std::uint64_t allocations = 0; // malloc, calloc, realloc, aligned allocations, operator new
    std::uint64_t frees = 0;       // free and operator delete of a non-null pointer
    std::uint64_t locks = 0;       // pthread_mutex_lock
    std::size_t lastAllocationSize = 0;

    Counts& operator+= (const Counts& other) noexcept
    {
        allocations += other.allocations;
        frees += other.frees;
        locks += other.locks;
        if (other.allocations > 0)
            lastAllocationSize = other.lastAllocationSize;
        return *this;
    }
    /** What was counted after `earlier` was taken; the last allocation size stays this one's. */
    Counts since (const Counts& earlier) const noexcept
    {
        return { allocations - earlier.allocations, frees - earlier.frees, locks - earlier.locks, lastAllocationSize };
    }
    bool clean() const noexcept { return allocations == 0 && frees == 0 && locks == 0; }
};

struct Call
{
    Counts counts;
    const void* lastTopLevelMutex = nullptr; // the last mutex locked while no other was held
};

/** True when the counting hooks are linked into this program. */
bool available() noexcept;

void enter (const void* frameworkLock, bool skipHostCode) noexcept;
Call leave() noexcept;

/** Runs fn as one watched process call on the calling thread. */
template <typename Fn>
Call watch (const void* frameworkLock, bool skipHostCode, Fn&& fn)
{
    struct Scope
    {
        Scope (const void* m, bool skip) noexcept { enter (m, skip); }
        ~Scope()
        {
            if (! done)
                leave();
        }
        bool done = false;
    } scope (frameworkLock, skipHostCode);
    fn();
    scope.done = true;
    return leave();
}
} // namespace qv::host::rt
