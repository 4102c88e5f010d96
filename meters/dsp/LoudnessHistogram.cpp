/*
 * Sorts loudness values into bins and derives gated loudness and range from the counts alone.
 * Adding a value raises one count; both measures then scan the bins for the mean energy, place a
 * gate relative to it, and scan again from the gate up. Single values are not kept, so each one
 * weighs in at its bin's centre.
 */
#include "meters/dsp/LoudnessHistogram.h"

#include <algorithm>
#include <cmath>

namespace qv::meters
{
namespace
{
// Also finds the bin a gate falls in; a gate below the floor clamps to bin 0, so nothing is cut
// off.
int binOf (double loudness) noexcept
{
    return std::clamp ((int) std::floor ((loudness - LoudnessHistogram::floorLufs) * 10.0), 0,
                       LoudnessHistogram::numBins - 1);
}
} // namespace

const std::array<double, LoudnessHistogram::numBins>& LoudnessHistogram::energies() noexcept
{
    // MeterAnalyser::prepare calls this, so the pow loop has run before process needs the table.
    static const std::array<double, numBins> table = []
    {
        std::array<double, numBins> t {};
        for (int i = 0; i < numBins; ++i)
            t[(size_t) i] = std::pow (10.0, centre (i) / 10.0);
        return t;
    }();
    return table;
}

void LoudnessHistogram::clear() noexcept
{
    counts.fill (0);
    totalCount = 0;
}

void LoudnessHistogram::add (double loudness) noexcept
{
    // NaN fails this test too, so it never lands in a bin.
    if (! (loudness >= floorLufs))
        return;
    ++counts[(size_t) binOf (loudness)];
    ++totalCount;
}

double LoudnessHistogram::integrated (double relativeGate) const noexcept
{
    const auto& e = energies();
    double n = 0.0, p = 0.0;
    for (int i = 0; i < numBins; ++i)
    {
        const auto c = counts[(size_t) i];
        if (c != 0)
        {
            n += c;
            // Energies are averaged, not decibels: equal counts at -20 and -30 give about -22.6,
            // not -25.
            p += c * e[(size_t) i];
        }
    }
    if (n <= 0.0)
        return -200.0;

    const double gate = 10.0 * std::log10 (p / n) + relativeGate;
    double n2 = 0.0, p2 = 0.0;
    for (int i = binOf (gate); i < numBins; ++i)
    {
        const auto c = counts[(size_t) i];
        // The gate's own bin can have its centre below the gate: -33.02 falls in bin 369, centre
        // -33.05, which is left out.
        if (c != 0 && centre (i) >= gate)
        {
            n2 += c;
            p2 += c * e[(size_t) i];
        }
    }
    return n2 > 0.0 ? 10.0 * std::log10 (p2 / n2) : -200.0;
}

double LoudnessHistogram::range() const noexcept
{
    const auto& e = energies();
    double n = 0.0, p = 0.0;
    for (int i = 0; i < numBins; ++i)
    {
        const auto c = counts[(size_t) i];
        if (c != 0)
        {
            n += c;
            p += c * e[(size_t) i];
        }
    }
    if (n <= 1.0)
        return 0.0;

    const double gate = 10.0 * std::log10 (p / n) - 20.0;
    int first = binOf (gate);
    if (centre (first) < gate)
        ++first;
    if (first >= numBins)
        return 0.0;

    std::uint64_t above = 0;
    for (int i = first; i < numBins; ++i)
        above += counts[(size_t) i];
    if (above <= 1)
        return 0.0;

    // Nearest rank, counted up from the gate: with 15 values, 0.10 needs ceil (1.5) = 2 and 0.95
    // needs ceil (14.25) = 15.
    const auto percentile = [&] (double fraction)
    {
        const auto needed = std::max<std::uint64_t> (1, (std::uint64_t) std::ceil (fraction * (double) above));
        std::uint64_t sum = 0;
        for (int i = first; i < numBins; ++i)
        {
            sum += counts[(size_t) i];
            if (sum >= needed)
                return centre (i);
        }
        return centre (numBins - 1);
    };
    return std::max (0.0, percentile (0.95) - percentile (0.10));
}
} // namespace qv::meters
