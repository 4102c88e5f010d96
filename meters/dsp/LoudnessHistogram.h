#pragma once

// The loudness histogram behind integrated loudness and loudness range: 1000 bins of 0.1 LU from
// -70 LUFS up, so both measures are fixed-cost scans however long the measurement runs.
//
// Threading: owned by one MeterAnalyser and touched only on its audio thread. The energy table is
// process-wide, built once on first use (function-local static) and read-only afterwards.

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::meters
{
class LoudnessHistogram
{
public:
    static constexpr int numBins = 1000;
    static constexpr double floorLufs = -70.0;
    static constexpr double binWidth = 0.1;

    /** Bin i's centre: (i + 0.5) x 0.1 - 70. */
    static double centre (int bin) noexcept { return (bin + 0.5) * binWidth + floorLufs; }

    /** The energy 10^(centre / 10) of every bin; built on the first call. */
    static const std::array<double, numBins>& energies() noexcept;

    void clear() noexcept;

    /** Values below -70 are ignored; the rest count in bin floor((x + 70) x 10), clamped. */
    void add (double loudness) noexcept;

    /** Gated mean loudness: bins at or above the mean of all counted values plus relativeGate;
        -200 when nothing counted or nothing passes the gate. */
    double integrated (double relativeGate) const noexcept;

    /** The spread between the 10th and 95th percentile of the values at or above the mean of all
        counted values minus 20 LU; 0 with fewer than two such values. */
    double range() const noexcept;

    std::uint32_t count (int bin) const noexcept { return counts[(std::size_t) bin]; }
    std::uint64_t total() const noexcept { return totalCount; }

private:
    std::array<std::uint32_t, numBins> counts {};
    std::uint64_t totalCount = 0;
};
} // namespace qv::meters
