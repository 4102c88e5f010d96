#pragma once

// The mono ring the live views read.
//
// Threading: one writer (the audio thread, at the end of processBlock, only while `enabled` is
// set) and one reader (a view on the message thread). No lock: the reader takes the write index
// and reads the samples behind it, accepting that the oldest may be overwritten as it reads
// (display only). The index is stored once per block, atomically, so the reader sees whole values.
// Each sample is a relaxed atomic too: one overwritten while read is a defined (if newer) value,
// not a data race, and on the targets we build for it costs a plain load or store.
// `enabled` is set and cleared by the panel while a view that reads the ring is shown.

#include <array>
#include <atomic>

namespace qv::see
{
struct Ring
{
    static constexpr int size = 32768;
    static constexpr int mask = size - 1;

    std::array<std::atomic<float>, size> samples {};
    std::atomic<int> writeIndex { 0 };
    std::atomic<bool> enabled { false };

    /** Appends the mean of left and right; with left null, appends zeros and leaves right unread.
        Callers with one channel pass the same pointer twice. */
    void write (const float* left, const float* right, int numSamples) noexcept;

    /** Writes only while a view has enabled the ring. */
    void writeIfEnabled (const float* left, const float* right, int numSamples) noexcept
    {
        if (enabled.load (std::memory_order_relaxed))
            write (left, right, numSamples);
    }

    /** Copies the newest n samples (oldest first) into dest; for readers. */
    void readLatest (float* dest, int n) const noexcept;
};
} // namespace qv::see
