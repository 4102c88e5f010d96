#pragma once

// What an audio-thread test asserts once it has watched processBlock over all its blocks: the
// watch first shown to see this program's allocations and locks (so that zeros mean something),
// then none of either in what it added up.

#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include <mutex>
#include <vector>

namespace qv::qtest
{
/** The watch sees this program's allocations and locks, so that the zeros a test finds mean
    something. */
inline void expectTheWatchSeesThisProgram()
{
    const auto control = host::rt::watch (nullptr, false, []
    {
        std::mutex m;
        const std::lock_guard<std::mutex> hold (m);
        // Through a volatile pointer: an optimiser may drop a new and delete that nothing sees.
        static std::vector<int>* volatile seen = nullptr;
        seen = new std::vector<int> (10);
        delete seen;
        seen = nullptr;
    });
    EXPECT_GE (control.counts.allocations, 1u) << "the watch misses this program's allocations";
    EXPECT_GE (control.counts.locks, 1u) << "the watch misses this program's locks";
}

/** The locks the framework itself takes when a host moves these parameters on the audio thread
    (each one's listener lock, the value tree adapter's), learned by watching two moves of each on
    the calling thread. Learn them while no listener of ours answers a move of theirs with a lock
    (a macro before it has links), then watch the blocks with them ignored: a lock left over is
    one our own code took, in a parameter callback or in the block. The parameters end on their
    values from before. */
template <typename Parameter>
host::rt::MutexSet learnParameterCallbackLocks (std::initializer_list<Parameter*> parameters)
{
    host::rt::MutexSet framework;
    for (auto* p : parameters)
    {
        const float before = p->getValue();
        const auto call = host::rt::watch (nullptr, false, [&]
        {
            p->setValueNotifyingHost (before < 0.5f ? 0.9f : 0.1f);
            p->setValueNotifyingHost (before);
        });
        for (int i = 0; i < call.locked.count; ++i)
            framework.add (call.locked.items[(size_t) i]);
    }
    // The parameter's own listener lock at the least: without it the watch saw nothing.
    EXPECT_GE (framework.count, 1) << "the watch sees no lock in a parameter's callbacks";
    EXPECT_LT (framework.count, host::rt::MutexSet::capacity) << "more framework locks than the watch keeps";
    return framework;
}

inline void expectNoAllocationsOrLocks (const host::rt::Counts& total)
{
    expectTheWatchSeesThisProgram();

    EXPECT_EQ (total.allocations, 0u) << "last size " << total.lastAllocationSize;
    EXPECT_EQ (total.frees, 0u);
    EXPECT_EQ (total.locks, 0u);
}
} // namespace qv::qtest
