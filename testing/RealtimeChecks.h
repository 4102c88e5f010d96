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
inline void expectNoAllocationsOrLocks (const host::rt::Counts& total)
{
    const auto control = host::rt::watch (nullptr, false, []
    {
        std::mutex m;
        const std::lock_guard<std::mutex> hold (m);
        delete new std::vector<int> (10);
    });
    EXPECT_GE (control.counts.allocations, 1u) << "the watch misses this program's allocations";
    EXPECT_GE (control.counts.locks, 1u) << "the watch misses this program's locks";

    EXPECT_EQ (total.allocations, 0u) << "last size " << total.lastAllocationSize;
    EXPECT_EQ (total.frees, 0u);
    EXPECT_EQ (total.locks, 0u);
}
} // namespace qv::qtest
