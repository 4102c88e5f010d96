#pragma once

// The clip stage's transfer curves, shared by the audio path and the panel's shape picture.
// Pure functions of their arguments: any thread.

#include <algorithm>
#include <cmath>

namespace qv::clipper
{
/** Identity up to k, then a parabola that leaves with slope 1 and reaches full scale with slope 0
    at 2 - k. k is clamped to 0 .. 0.999 so the parabola always has room. */
inline float softKnee (float x, float k) noexcept
{
    k = std::clamp (k, 0.0f, 0.999f);
    const float a = std::abs (x);
    if (a <= k)
        return x;
    const float y = a >= 2.0f - k ? 1.0f : a - (a - k) * (a - k) / (4.0f * (1.0f - k));
    return std::copysign (y, x);
}

/** The knee for the hot loop: k already in 0 .. 0.999 and q = 1 / (4 (1 - k)) precomputed. The
    same curve as softKnee, written without branches (min and max only) so a loop over it runs
    without mispredicted jumps on audio data and can be vectorised; at and beyond 2 - k it gives
    full scale to within an ulp. */
inline float softKneePrepared (float x, float k, float q) noexcept
{
    const float a = std::min (std::abs (x), 2.0f - k);
    const float d = std::max (a - k, 0.0f);
    return std::copysign (std::min (a - d * d * q, 1.0f), x);
}

/** The fixed saturation that density blends in: slope 1.5 at 0 (+3.5 dB for quiet parts), full
    scale with slope 0 at 1. */
inline float densityCurve (float x) noexcept
{
    // Clamping first gives exactly 1 from a = 1 on (1.5 - 0.5 - 0), and keeps the loop branch-free.
    const float a = std::min (std::abs (x), 1.0f);
    const float a2 = a * a, a3 = a2 * a;
    const float y = 1.5f * a - 0.5f * a3 - (a2 - 2.0f * a3 + a2 * a2) * (1.0f / 16.0f);
    return std::copysign (y, x);
}

/** Where the soft knee starts for a drive: 1.0 at 0 dB, down to 0.5 from 6 dB on, so more drive
    means a rounder shoulder. */
inline float kneeStart (float driveDb) noexcept
{
    return 1.0f - 0.5f * std::clamp (driveDb / 6.0f, 0.0f, 1.0f);
}
} // namespace qv::clipper
