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
//
// Parameter callbacks: a host moves a parameter on the audio thread before the block, and the
// framework then tells the parameter's listeners under the parameter's listener lock (and the
// value tree's adapter takes a lock of its own). Those locks are the same in every JUCE plug-in;
// what a listener of ours does inside them is not. Given the framework's locks (learned from a
// move that none of our listeners answers), a watch counts every other lock, the ones taken
// inside the callbacks included. Each call also returns the distinct mutexes it counted.

#include <array>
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

/** A few mutexes by address, without duplicates; what does not fit is dropped. */
struct MutexSet
{
    static constexpr int capacity = 8;
    std::array<const void*, capacity> items {};
    int count = 0;

    bool contains (const void* m) const noexcept
    {
        for (int i = 0; i < count; ++i)
            if (items[(size_t) i] == m)
                return true;
        return false;
    }
    void add (const void* m) noexcept
    {
        if (m != nullptr && ! contains (m) && count < capacity)
            items[(size_t) count++] = m;
    }
};

struct Call
{
    Counts counts;
    const void* lastTopLevelMutex = nullptr; // the last mutex locked while no other was held
    MutexSet locked;                         // the distinct mutexes counted in counts.locks
};

/** True when the counting hooks are linked into this program. */
bool available() noexcept;

void enter (const void* frameworkLock, bool skipHostCode) noexcept;
/** After enter: these mutexes are not counted for the rest of the call. */
void ignore (const MutexSet& frameworkLocks) noexcept;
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

/** Runs fn as one watched call that counts every lock but the framework's own. */
template <typename Fn>
Call watch (const MutexSet& frameworkLocks, Fn&& fn)
{
    return watch (nullptr, false, [&]
    {
        ignore (frameworkLocks);
        fn();
    });
}
} // namespace qv::host::rt
