/*
 * Runs each channel through five filters in series: low cut, low shelf, mid bell, high shelf and
 * high cut. process works in slices of up to 16 samples, gliding the settings once per slice and
 * redesigning the coefficients only when the glided values have changed. Both channels share the
 * coefficients but keep separate states.
 */
#include "styleplayer/dsp/StyleEq.h"

#include <algorithm>
#include <cmath>

namespace qv::styleplayer
{
namespace
{
// The cut and shelf damping: a little above sqrt 2, as the sound was voiced with it.
constexpr float cutK = 1.4144272f;

// Glides settle onto their targets, so settings that hold still cost no redesign.
inline float towardsLog2 (float x, float target, float e) noexcept
{
    // Glides in octaves, so halfway from 100 to 400 Hz is 200 Hz. Both frequencies must be above
    // 0.
    const float step = (std::log2 (target) - std::log2 (x)) * e;
    return std::abs (step) < 1.0e-6f ? target : std::exp2 (std::log2 (x) + step);
}

inline float towards (float x, float target, float e) noexcept
{
    const float step = (target - x) * e;
    return std::abs (step) < 1.0e-6f ? target : x + step;
}

inline bool sameSettings (const EqSettings& a, const EqSettings& b) noexcept
{
    // Exact comparison works because the glides return the target itself once their step is tiny.
    return a.lowCut == b.lowCut && a.lowGain == b.lowGain && a.midGain == b.midGain && a.midFreq == b.midFreq
        && a.highGain == b.highGain && a.highCut == b.highCut;
}
} // namespace

EqBand eqCoefficients (int band, const EqSettings& s) noexcept
{
    switch (band)
    {
        case 0: return { s.lowCut, cutK, 1.0f, -cutK, -1.0f };
        case 1:
        {
            const float A = std::pow (10.0f, s.lowGain / 40.0f);
            // The cutoff shifts with the gain, here to about 101 Hz at +6 dB; the high shelf moves
            // the other way, to about 7130 Hz.
            return { 120.0f / std::sqrt (A), cutK, 1.0f, cutK * (A - 1.0f), A * A - 1.0f };
        }
        case 2:
        {
            const float A = std::pow (10.0f, s.midGain / 40.0f);
            const float k = 1.0f / (0.9f * A);
            return { s.midFreq, k, 1.0f, k * (A * A - 1.0f), 0.0f };
        }
        case 3:
        {
            const float A = std::pow (10.0f, s.highGain / 40.0f);
            return { 6000.0f * std::sqrt (A), cutK, A * A, cutK * (1.0f - A) * A, 1.0f - A * A };
        }
        default: return { s.highCut, cutK, 0.0f, 0.0f, 1.0f };
    }
}

void Eq::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    designed = false;
    reset();
}

void Eq::reset() noexcept
{
    for (auto& band : state)
        band[0].clear(), band[1].clear();
    // Makes the next slice take its settings directly, with no glide from old values.
    first = true;
    designed = false;
}

void Eq::design() noexcept
{
    for (int b = 0; b < 5; ++b)
    {
        const EqBand e = eqCoefficients (b, glided);
        coeffs[b].set ({ e.cutoff, e.k, e.m0, e.m1, e.m2 }, rate);
    }
}

void Eq::process (float* left, float* right, int n, const EqSettings& target) noexcept
{
    for (int from = 0; from < n; from += 16)
    {
        const int len = std::min (16, n - from);
        if (first)
        {
            glided = target;
            first = false;
        }
        else
        {
            // The slice length is in the exponent, so a short last slice glides proportionally
            // less. A full slice at 48 kHz moves about 1.7 % of the way.
            const float e = (float) (1.0 - std::exp (-len / (0.02 * rate)));
            glided.lowCut = towardsLog2 (glided.lowCut, target.lowCut, e);
            glided.highCut = towardsLog2 (glided.highCut, target.highCut, e);
            glided.midFreq = towardsLog2 (glided.midFreq, target.midFreq, e);
            glided.lowGain = towards (glided.lowGain, target.lowGain, e);
            glided.midGain = towards (glided.midGain, target.midGain, e);
            glided.highGain = towards (glided.highGain, target.highGain, e);
        }
        if (! designed || ! sameSettings (glided, designedFrom))
        {
            design();
            designedFrom = glided;
            designed = true;
        }

        // At the ends of their ranges the cuts are skipped, which saves work and leaves the signal
        // free of their slopes.
        const bool lowCutOn = glided.lowCut > 20.5f, highCutOn = glided.highCut < 19900.0f;
        float* ch[2] = { left + from, right + from };
        for (int c = 0; c < 2; ++c)
        {
            float* x = ch[c];
            for (int i = 0; i < len; ++i)
            {
                float v = x[i];
                if (lowCutOn)
                    v = state[0][c].process (coeffs[0], v);
                v = state[1][c].process (coeffs[1], v);
                v = state[2][c].process (coeffs[2], v);
                v = state[3][c].process (coeffs[3], v);
                if (highCutOn)
                    v = state[4][c].processLowPass (coeffs[4], v);
                x[i] = v;
            }
        }
    }
    bool finite = true;
    // The single & matters: && could skip the second channel's flush. One failed state clears them
    // all, so a bad value cannot circulate into the next block.
    for (auto& band : state)
        finite &= band[0].flush() & band[1].flush();
    if (! finite)
        for (auto& band : state)
            band[0].clear(), band[1].clear();
}
} // namespace qv::styleplayer
