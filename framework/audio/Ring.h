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
//
// A reader that fell behind (its view hidden, the message thread busy) catches up with catchUp:
// it never has more than readLimit samples left to read. The index wraps at the ring's size, so
// how far behind a reader is can only be told modulo that size; a reader away for longer than
// the ring holds finds the newest samples between its index and the writer's, which is what a
// view wants to show anyway.

#include <array>
#include <atomic>

namespace qv::audio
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

    /** The most a reader may have left to read: one second at the sample rate (0 or below counts
        as 48 kHz), but never more than the ring holds less room for a long block the writer may
        add while the reader is still reading (32768 samples are less than a second from
        44.1 kHz up, and "more than a second behind" could never be seen). */
    static int readLimit (double sampleRate) noexcept;

    /** How many samples a reader at `read` has left below `write`. A reader further behind than
        readLimit, or one that has never read (a negative index), jumps ahead to leave exactly
        readLimit samples. */
    static int catchUp (int write, int& read, double sampleRate) noexcept;
};
} // namespace qv::audio
