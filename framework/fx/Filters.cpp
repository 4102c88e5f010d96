/*
 * Turns filter settings into the coefficients that the header's inline code runs on. A design
 * carries corner, damping and output mix but no sample rate; the two set methods then prewarp it
 * identically, one for filtering and one for reading the response. The Butterworth section
 * bypasses that route and writes its biquad directly.
 */
#include "framework/fx/Filters.h"

#include <algorithm>
#include <cmath>

namespace qv::fx
{
Svf Svf::design (int type, float freq, float gainDb, float q) noexcept
{
    // Half the gain in dB, so A * A is the full linear gain: +12 dB gives A = 1.995 and A * A =
    // 3.98.
    const float A = std::pow (10.0f, gainDb / 40.0f);
    const float k = 1.0f / q;
    switch (type)
    {
        case lowShelf:  return { freq / std::sqrt (A), k, 1.0f, k * (A - 1.0f), A * A - 1.0f };
        case highShelf: return { freq * std::sqrt (A), k, A * A, k * (1.0f - A) * A, 1.0f - A * A };
        case peak:
        {
            // Band-pass peaks at 1 / kp, so the centre gain is 1 + (A * A - 1) = A * A.
            const float kp = 1.0f / (q * A);
            return { freq, kp, 1.0f, kp * (A * A - 1.0f), 0.0f };
        }
        case highPass:  return makeHighPass (freq, k);
        case lowPass:   return makeLowPass (freq, k);
        default:        return { freq, k, 1.0f, 0.0f, 0.0f };
    }
}

void SvfCoeffs::set (const Svf& d, double sampleRate) noexcept
{
    // Stays below half the rate, where tan would blow up.
    const double f = std::clamp ((double) d.freq, 10.0, 0.49 * sampleRate);
    const double g = std::tan (3.14159265358979323846 * f / sampleRate);
    const double A1 = 1.0 / ((d.k + g) * g + 1.0);
    a1 = (float) A1;
    a2 = (float) (g * A1);
    a3 = (float) (g * g * A1);
    m0 = d.m0;
    m1 = d.m1;
    m2 = d.m2;
}

void SvfPower::set (const Svf& d, double sampleRate) noexcept
{
    const double f = std::clamp ((double) d.freq, 10.0, 0.49 * sampleRate);
    const double g = std::tan (3.14159265358979323846 * f / sampleRate);
    twoPiOverRate = 2.0 * 3.14159265358979323846 / sampleRate;
    maxHz = 0.49 * sampleRate;
    g2 = g * g;
    k = d.k;
    m0 = d.m0;
    m2 = d.m2;
    // The band-pass output's weight in the numerator's imaginary part: m0 k (the input's own
    // s k term) plus m1.
    mk = d.m0 * d.k + d.m1;
    // Exact compares suffice: 0 dB gives A = 1 exactly, zeroing m1 and m2.
    flat = d.m0 == 1.0f && d.m1 == 0.0f && d.m2 == 0.0f;
}

void butterworth (Biquad& s, double sampleRate, double freq, bool highpass) noexcept
{
    const double f = std::clamp (freq, 10.0, 0.45 * sampleRate);
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    const double cw = std::cos (w);
    const double alpha = std::sin (w) / 1.41421356;
    const double a0 = 1.0 + alpha;
    if (highpass)
    {
        s.b0 = s.b2 = (float) ((1.0 + cw) / 2.0 / a0);
        s.b1 = (float) (-(1.0 + cw) / a0);
    }
    else
    {
        s.b0 = s.b2 = (float) ((1.0 - cw) / 2.0 / a0);
        s.b1 = (float) ((1.0 - cw) / a0);
    }
    // Dividing by a0 leaves the low-pass with unity gain at DC.
    s.a1 = (float) (-2.0 * cw / a0);
    s.a2 = (float) ((1.0 - alpha) / a0);
}

} // namespace qv::fx
