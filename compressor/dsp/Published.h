#pragma once

// What the compressor's audio thread publishes for its panel.
//
// Threading contract: every field is written only by the audio thread and read by the panel's
// timer on the message thread; nothing is locked.
// - Maxima (the peaks and reductions) are raised and taken as the shell's meter maxima are
//   (framework/shell/Maximum.h), so every peak is seen exactly once.
// - Sums (the energies and the sample count) are added by compare-exchange (fetch_add for the
//   count) and taken with exchange (0), so no block is lost or counted twice.
// - autoGainDb and bandAutoGainDb are plain stores, read with load.

#include <array>
#include <atomic>

namespace qv::compressor
{
struct Published
{
    std::atomic<float> grPeak { 0.0f };      // dB
    std::atomic<float> autoGainDb { 0.0f };  // dB, in band mode the largest band's
    std::atomic<float> clipFlag { 0.0f };    // 1 after soft clip worked
    std::array<std::atomic<float>, 3> bandGrPeak {};
    std::array<std::atomic<float>, 3> bandAutoGainDb {};
    std::array<std::atomic<float>, 2> outPeak {};  // linear
    std::atomic<float> inEnergy { 0.0f };    // sum of squares, per channel
    std::atomic<float> outEnergy { 0.0f };
    std::atomic<int> meterSamples { 0 };
    std::atomic<float> keyPeak { 0.0f };     // linear
};

inline void addTo (std::atomic<float>& target, float value) noexcept
{
    auto current = target.load (std::memory_order_relaxed);
    while (! target.compare_exchange_weak (current, current + value, std::memory_order_relaxed))
    {
    }
}

/** The reader's side of a sum: what gathered since the last take. (Maxima: shell::takeMax.) */
inline float takeSum (std::atomic<float>& source) noexcept { return source.exchange (0.0f, std::memory_order_relaxed); }
inline int takeSum (std::atomic<int>& source) noexcept { return source.exchange (0, std::memory_order_relaxed); }
} // namespace qv::compressor
