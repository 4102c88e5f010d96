#pragma once

// What an audio-thread test asserts once it has watched processBlock over all its blocks: the
// watch first shown to see this program's allocations and locks (so that zeros mean something),
// then none of either in what it added up.

#include "tools/vst3host/RtWatch.h"

#include <gtest/gtest.h>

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

inline void expectNoAllocationsOrLocks (const host::rt::Counts& total)
{
    expectTheWatchSeesThisProgram();

    EXPECT_EQ (total.allocations, 0u) << "last size " << total.lastAllocationSize;
    EXPECT_EQ (total.frees, 0u);
    EXPECT_EQ (total.locks, 0u);
}
} // namespace qv::qtest
