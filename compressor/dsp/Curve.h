#pragma once

// The compressor's small formulas, shared by the single-band and three-band paths. Gain
// reduction is carried in positive dB throughout.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace qv::compressor
{
/** A one-pole smoother's coefficient for a time constant: y moves to (1 - c) target + c y. */
inline float onePoleCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / (std::max (seconds, 1.0e-6) * sampleRate));
}

inline constexpr float belowOne = 0.99999994f;

/** tanh to single precision (within 4e-7 of std::tanh) for x within +-tanhEdge, as a ratio of
    odd and even polynomials: no call and no branch, so loops over it vectorise. */
inline constexpr float tanhEdge = 7.90531110763549805f; // where tanh rounds to 1

inline float tanhRational (float c) noexcept
{
    const float x2 = c * c;
    float p = -2.76076847742355e-16f;
    p = p * x2 + 2.00018790482477e-13f;
    p = p * x2 + -8.60467152213735e-11f;
    p = p * x2 + 5.12229709037114e-08f;
    p = p * x2 + 1.48572235717979e-05f;
    p = p * x2 + 6.37261928875436e-04f;
    p = p * x2 + 4.89352455891786e-03f;
    float q = 1.19825839466702e-06f;
    q = q * x2 + 1.18534705686654e-04f;
    q = q * x2 + 2.26843463243900e-03f;
    q = q * x2 + 4.89352518554385e-03f;
    return c * p / q;
}

/** tanh to single precision for any x: tanhRational, clamped where tanh rounds to 1. */
inline float tanhApprox (float x) noexcept
{
    return tanhRational (std::clamp (x, -tanhEdge, tanhEdge));
}

/** Linear below the knee, then a tanh shoulder that meets it with slope 1 and never reaches 1. */
inline float softClip (float x, float knee) noexcept
{
    const float a = std::abs (x);
    if (a <= knee)
        return x;
    // tanh reaches 1.0f in single precision for large arguments: the largest float below 1
    // keeps the promise that the clip never reaches full scale.
    const float y = std::min (knee + (1.0f - knee) * tanhApprox ((a - knee) / (1.0f - knee)), belowOne);
    return x < 0.0f ? -y : y;
}

/** The reduction asked for a level `over` dB above the threshold, with a 6 dB soft knee;
    slope is 1 - 1 / ratio. */
inline float kneeReduction (float over, float slope) noexcept
{
    if (2.0f * over < -6.0f)
        return 0.0f;
    if (std::abs (2.0f * over) <= 6.0f)
        return (over + 3.0f) * (over + 3.0f) * slope / 12.0f;
    return over * slope;
}

/** log2 of a positive normal float within 2e-7 of std::log2: the exponent from the bits and
    atanh's series on a mantissa folded into [0.71, 1.41). The detector asks for a level every
    sample, where the library call cost as much as the rest of the compressor. */
inline float log2Approx (float x) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    int e = (int) ((bits >> 23) & 0xff) - 127;
    bits = (bits & 0x007fffffu) | 0x3f800000u;
    float m;
    std::memcpy (&m, &bits, sizeof m);
    if (m > 1.41421356f)
    {
        m *= 0.5f;
        ++e;
    }
    const float r = (m - 1.0f) / (m + 1.0f);
    const float r2 = r * r;
    const float series = r * (2.0f + r2 * (0.666666667f + r2 * (0.4f + r2 * (0.285714286f + r2 * 0.222222222f))));
    return (float) e + series * 1.44269504f;
}

/** 2^x within 3e-7 (relative) of std::exp2 for x in [-126, 126]: the whole part into the
    exponent's bits, a polynomial for the rest in [-0.5, 0.5]. */
inline float exp2Approx (float x) noexcept
{
    x = std::clamp (x, -126.0f, 126.0f);
    // Truncation of a positive number is its floor, so this rounds to the nearest whole.
    const int whole = (int) (x + 126.5f) - 126;
    const float f = (x - (float) whole) * 0.693147181f;
    const float p = 1.0f + f * (1.0f + f * (0.5f + f * (0.166666667f + f * (0.0416666667f + f * (0.00833333333f + f * 0.00138888889f)))));
    const std::uint32_t bits = (std::uint32_t) (whole + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof scale);
    return p * scale;
}

/** The level in dB of a mean square, floored at -120 dB (an empty detector reads -120). */
inline float meanSquareDb (float meanSquare) noexcept
{
    if (! (meanSquare > 1.0e-12f))
        return -120.0f;
    return std::max (-120.0f, 3.01029996f * log2Approx (meanSquare));
}

/** 10^(dB / 20), with -100 dB and below as silence. */
inline float dbToGain (float db) noexcept
{
    return db <= -100.0f ? 0.0f : exp2Approx (db * 0.166096405f);
}

/** What automatic makeup aims at for a reduction: all of it up to nothing, half of it from
    12.5 dB on (10 dB of reduction gets 6 dB back, 20 dB gets 10 dB). */
inline float autoGainTarget (float reduction) noexcept
{
    const float g = std::max (reduction, 0.0f);
    return g * (1.0f - std::min (12.5f, g) / 25.0f);
}
} // namespace qv::compressor
