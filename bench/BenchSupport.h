#pragma once

// Shared conventions for the benchmarks: costs are reported as a fraction of real time, that is
// seconds of processing per second of audio, in the counter "rt" (0.01 = 1 % of one core).

#include <benchmark/benchmark.h>

namespace qv::qbench
{
/** Records the real-time fraction once the loop has processed `audioSeconds` per iteration. */
inline void reportRealTime (benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["rt"] = benchmark::Counter (audioSecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate
                                                                             | benchmark::Counter::kInvert);
    state.counters["audio_s"] = audioSecondsPerIteration;
}
} // namespace qv::qbench
