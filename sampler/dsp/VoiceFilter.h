#pragma once
// The voice filter's coefficients for its cutoff moved by the filter envelope, shared by the
// frame-by-frame chain and the block one so that both design the very same filter.

#include "sampler/dsp/Voice.h"

#include <cmath>

namespace qv::sampler
{
/** The state-variable filter's three coefficients at the call's cutoff, moved by env. */
inline void designVoiceFilter (const SamplerVoice::Call& k, float env, float& a1, float& a2, float& a3) noexcept
{
    const double g = juce::jlimit (20.0, 0.45 * k.rate, (double) k.cutoff * std::exp2 (k.filterEnvAmount * 6.0 * env));
    const double w = std::tan (juce::MathConstants<double>::pi * g / k.rate);
    a1 = (float) (1.0 / ((w + k.damping) * w + 1.0));
    a2 = (float) (w * a1);
    a3 = (float) (w * a2);
}
} // namespace qv::sampler
