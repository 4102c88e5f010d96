/*
 * Multiplies up to three stereo pairs by a gain that an LFO moves between 1 and 1 - depth. Depth
 * glides slowly to avoid jumps when it is changed, and the resulting gain glides quickly to soften
 * the waveform's own edges. Both carry over between calls, while the phase comes from the caller.
 */
#include "framework/fx/Tremolo.h"

#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace qv::fx
{
void Tremolo::prepare (double sampleRate, int)
{
    rate = sampleRate;
    depthGlide = glideFactor (0.02, rate);
    gainGlide = glideFactor (0.001, rate);
    reset();
}

void Tremolo::reset() noexcept
{
    // Negative means unset: the next process starts at its depth without a glide.
    smoothedDepth = -1.0f;
    gainLeft = gainRight = 1.0f;
}

namespace
{
inline float shapeAt (int shape, double p) noexcept
{
    const float f = (float) (p - std::floor (p));
    switch (shape)
    {
        case Tremolo::square: return f < 0.5f ? 0.0f : 1.0f;
        case Tremolo::ramp:   return f;
        default:              return 0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * f);
    }
}
} // namespace

void Tremolo::process (float* const left[3], float* const right[3], int n, float depth, double phase,
                       double increment, int shape, bool pan) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    if (smoothedDepth < 0.0f)
        smoothedDepth = depth;
    // Leaves only when the target is zero and the fade has practically finished; returning earlier
    // would cut the fade short with a click.
    if (depth <= 0.0f && smoothedDepth < 1.0e-5f)
    {
        smoothedDepth = 0.0f;
        gainLeft = gainRight = 1.0f;
        return;
    }

    int pairs[3], numPairs = 0;
    for (int p = 0; p < 3; ++p)
        if (left[p] != nullptr && right[p] != nullptr)
            pairs[numPairs++] = p;

    // The sine shape's cosine comes from a rotor, seeded from the true phase every 64 samples;
    // half a cycle later (the panned side) it is the same cosine negated.
    Rotor cosine;
    constexpr double twoPi = 2.0 * juce::MathConstants<double>::pi;
    for (int i = 0; i < n; ++i)
    {
        smoothedDepth += (depth - smoothedDepth) * depthGlide;
        // Computed from the index rather than summed, so rounding errors don't build up over the
        // block.
        const double p = phase + (double) i * increment;
        float wl, wr;
        if (shape != square && shape != ramp)
        {
            // Reseeding limits the rounding drift of the recursive rotor.
            if ((i & 63) == 0)
                cosine.set (twoPi * p + 0.5 * juce::MathConstants<double>::pi, twoPi * increment);
            else
                cosine.next();
            const float c = cosine.s; // sin (x + pi / 2) = cos x
            wl = 0.5f - 0.5f * c;
            wr = pan ? 0.5f + 0.5f * c : wl;
        }
        else
        {
            wl = shapeAt (shape, p);
            wr = pan ? shapeAt (shape, p + 0.5) : wl;
        }
        // At depth 0.7 the gain heads for 1 at the wave's low point and 0.3 at its peak.
        gainLeft += (1.0f - smoothedDepth * wl - gainLeft) * gainGlide;
        gainRight += (1.0f - smoothedDepth * wr - gainRight) * gainGlide;
        for (int j = 0; j < numPairs; ++j)
        {
            left[pairs[j]][i] *= gainLeft;
            right[pairs[j]][i] *= gainRight;
        }
    }
}
} // namespace qv::fx
