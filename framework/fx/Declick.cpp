#include "framework/fx/Declick.h"

#include <algorithm>
#include <cmath>

namespace qv::fx
{
void Declick::prepare (double sampleRate) noexcept
{
    offsetDecay = (float) std::exp (-1.0 / (sampleRate * 0.003));
    curvatureDecay = (float) std::exp (-1.0 / (sampleRate * 0.05));
    restLength = -1;
    reset();
}

void Declick::reset() noexcept
{
    watches = { -1, -1, -1 };
    state = {};
}

void Declick::arm (int n, int spacing) noexcept
{
    watches = { 0, spacing, spacing + n };
}

bool Declick::isAtRest() const noexcept
{
    for (const auto& c : state)
        if (c.offset != 0.0f || c.last != 0.0f || c.beforeLast != 0.0f)
            return false;
    return ! isWatching();
}

template <bool clamp>
void Declick::run (float* x, Channel& c, int n) const noexcept
{
    // Kept in locals through the loop; the order of every operation is the one the products'
    // renders were made with, so that their output stays the same floats.
    float offset = c.offset, last = c.last, beforeLast = c.beforeLast, curvature = c.curvature;
    for (int j = 0; j < n; ++j)
    {
        const float in = x[j];
        if (j == watches[0] || j == watches[1] || j == watches[2])
        {
            const float jump = (2.0f * last - beforeLast) - (offset + in);
            if (std::abs (jump) > 2.0f * curvature + 1e-5f)
                offset += jump;
        }
        if (offset != 0.0f)
        {
            if constexpr (clamp)
                x[j] = std::clamp (in + offset, -1.0f, 1.0f);
            else
                x[j] = in + offset;
            offset *= offsetDecay;
            if (std::abs (offset) < 1e-7f)
                offset = 0.0f;
        }
        const float out = x[j];
        curvature = std::max (curvature * curvatureDecay, std::abs (2.0f * last - beforeLast - out));
        beforeLast = last;
        last = out;
    }
    c = { offset, last, beforeLast, curvature };
}

void Declick::process (float* const* channels, int numChannels, int n, bool silent) noexcept
{
    if (n <= 0)
        return;
    if (silent && isAtRest())
    {
        // Silence after silence with nothing to watch: only the curvature decays, by one factor
        // for the block. It takes seconds to reach zero, and a sample-by-sample decay was most of
        // what a sleeping instrument cost. Idle blocks come at one size: the factor is kept.
        if (n != restLength)
        {
            restLength = n;
            restDecay = std::pow (curvatureDecay, (float) n);
        }
        for (auto& c : state)
            c.curvature *= restDecay;
        return;
    }
    for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
    {
        if (clampsToUnit)
            run<true> (channels[ch], state[(size_t) ch], n);
        else
            run<false> (channels[ch], state[(size_t) ch], n);
    }
    skip (n);
}

void Declick::skip (int n) noexcept
{
    for (auto& w : watches)
        w = (w < 0 || w - n < 0) ? -1 : w - n;
}
} // namespace qv::fx
