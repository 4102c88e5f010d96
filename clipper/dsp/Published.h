#pragma once

// What the clip stage publishes for the panel.
//
// Threading contract: written only by the audio thread, read by the panel's timer on the message
// thread, never locked.
// - shavedDb and the two output peaks are maxima: the audio thread only raises them
//   (compare-exchange, so a raise never overwrites the reader's reset), the reader takes them with
//   exchange (value, 0), so every maximum is seen exactly once.
// - The scope columns are plain stores into four rings plus a write index stored after the
//   column; a reader may see one column's four values from different moments (display only).

#include "framework/shell/Maximum.h"

#include <array>
#include <atomic>

namespace qv::clipper
{
/** One column every 8 ms: the peaks of the input and of the output, magnitudes in input units
    (1.0 = full scale of the signal as it arrives, before the drive). */
struct ScopeColumns
{
    static constexpr int size = 360;

    std::array<std::atomic<float>, size> inputPositive {}, inputNegative {}, outputPositive {}, outputNegative {};
    std::atomic<int> writeIndex { 0 }; // the next column to be written

    void clear() noexcept;
};

struct Published
{
    std::atomic<float> shavedDb { 0.0f };        // dB taken off the loudest input peak of recent columns
    std::atomic<float> outputPeakLeft { 0.0f };  // linear sample peaks after volume
    std::atomic<float> outputPeakRight { 0.0f };
    ScopeColumns columns;
};

// The maxima are raised and taken through the family's one helper.
using shell::raiseMax;
using shell::takeMax;
} // namespace qv::clipper
