#pragma once

// Meter maxima published by the audio thread for a panel's timer.
//
// Threading contract: one writer, the audio thread, which only raises a value (compare-exchange,
// so a raise never overwrites the reader's reset); any number of readers, each taking the value
// with exchange (0), so every maximum is seen exactly once. A read-then-reset in two steps would
// lose a peak that lands between them. Never locked, never allocates.

#include <atomic>

namespace qv::shell
{
/** Raises a published maximum to value, unless it already holds more. Audio thread. */
inline void raiseMax (std::atomic<float>& target, float value) noexcept
{
    auto current = target.load (std::memory_order_relaxed);
    while (value > current && ! target.compare_exchange_weak (current, value, std::memory_order_relaxed))
    {
    }
}

/** The reader's side: the maximum since the last take, and 0 from now on. */
inline float takeMax (std::atomic<float>& source) noexcept { return source.exchange (0.0f, std::memory_order_relaxed); }
} // namespace qv::shell
