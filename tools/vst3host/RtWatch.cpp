/*
 * Reports what a thread allocated, freed and locked during one watched call. Each function
 * forwards to a counting hook when one is linked in and otherwise does nothing, so enter, ignore
 * and leave work without hooks and leave returns zero counts.
 */
#include "tools/vst3host/RtWatch.h"

// The hooks' entry points; weak, so that a program without the hooks links and sees nulls.
extern "C"
{
// Filled by the hook through a pointer, so its layout must match the hook's own definition field
// for field.
struct QvRtCall
{
    std::uint64_t allocations, frees, locks;
    std::size_t lastAllocationSize;
    const void* lastTopLevelMutex;
    const void* lockedMutexes[8];
    int lockedCount;
};
__attribute__ ((weak)) void qv_rt_enter (const void*, int);
__attribute__ ((weak)) void qv_rt_ignore (const void* const*, int);
__attribute__ ((weak)) void qv_rt_leave (QvRtCall*);
}

namespace qv::host::rt
{
bool available() noexcept { return qv_rt_enter != nullptr && qv_rt_leave != nullptr; }

void enter (const void* frameworkLock, bool skipHostCode) noexcept
{
    if (available())
        qv_rt_enter (frameworkLock, skipHostCode ? 1 : 0);
}

void ignore (const MutexSet& frameworkLocks) noexcept
{
    // Tested by itself because available() does not look at this symbol.
    if (qv_rt_ignore != nullptr)
        qv_rt_ignore (frameworkLocks.items.data(), frameworkLocks.count);
}

Call leave() noexcept
{
    Call call;
    if (! available())
        return call;
    QvRtCall c {};
    qv_rt_leave (&c);
    call.counts = { c.allocations, c.frees, c.locks, c.lastAllocationSize };
    call.lastTopLevelMutex = c.lastTopLevelMutex;
    for (int i = 0; i < c.lockedCount && i < MutexSet::capacity; ++i)
        call.locked.add (c.lockedMutexes[i]);
    return call;
}
} // namespace qv::host::rt
