#pragma once

// Shared conventions for the benchmarks: costs are reported as a fraction of real time, that is
// seconds of processing per second of audio, in the counter "rt" (0.01 = 1 % of one core); a
// product is timed over a second of its own test signal, block by block, and peers from other
// vendors are hosted as LV2 through our host library, skipping the benchmark when not installed.

#include "tools/vst3host/Plugin.h"

#include <benchmark/benchmark.h>
#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace qv::qbench
{
/** Records the real-time fraction once the loop has processed `audioSeconds` per iteration. */
inline void reportRealTime (benchmark::State& state, double audioSecondsPerIteration)
{
    state.counters["rt"] = benchmark::Counter (audioSecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate
                                                                             | benchmark::Counter::kInvert);
    state.counters["audio_s"] = audioSecondsPerIteration;
}

/** Each iteration hands all of `in` (stereo) to process in blocks of `block` samples, copied into
    one buffer made before the loop, and reports the real-time fraction at `rate`. */
template <typename F>
void runBlocks (benchmark::State& state, const juce::AudioBuffer<float>& in, double rate, int block, F&& process)
{
    juce::AudioBuffer<float> io (2, block);
    juce::ScopedNoDenormals noDenormals;
    for (auto _ : state)
    {
        for (int pos = 0; pos < in.getNumSamples(); pos += block)
        {
            const int n = std::min (block, in.getNumSamples() - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), 2, n);
            for (int c = 0; c < 2; ++c)
                view.copyFrom (c, 0, in, c, pos, n);
            process (view);
        }
        benchmark::DoNotOptimize (io.getReadPointer (0));
        benchmark::ClobberMemory();
    }
    reportRealTime (state, in.getNumSamples() / rate);
}

struct PeerSetting
{
    const char* name;
    double value;
    host::ValueKind kind = host::ValueKind::plain;
};

/** The LV2 peer at uri, prepared for rate and block and set up; null (and the benchmark skipped
    with what went wrong, `what` naming the peer) when it is not installed or refuses a setting. */
inline std::unique_ptr<host::Plugin> loadLv2Peer (benchmark::State& state, const char* uri, const juce::String& what,
                                                  double rate, int block, std::initializer_list<PeerSetting> settings)
{
    juce::String error;
    auto peer = host::Plugin::loadLv2 (uri, error, { rate, block, true });
    if (peer == nullptr)
    {
        state.SkipWithError ((what + " not available: " + error).toRawUTF8());
        return nullptr;
    }
    for (const auto& s : settings)
        if (! peer->setParameter (s.name, s.value, s.kind, error))
        {
            state.SkipWithError ((what + " not configured: " + error).toRawUTF8());
            return nullptr;
        }
    return peer;
}
} // namespace qv::qbench
