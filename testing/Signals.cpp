/*
 * Computes mono float signals from their arguments alone, working in double and narrowing each
 * sample at the end, so equal arguments give equal samples.
 */
#include "testing/Signals.h"

#include <cmath>

namespace qv::qtest
{
std::vector<float> sine (double hz, double sampleRate, int numSamples, double amplitude, double phaseRadians)
{
    std::vector<float> out ((size_t) numSamples);
    // Radians per sample: 1000 Hz at 48000 Hz repeats every 48 samples. Multiplying by the index
    // keeps rounding errors from adding up.
    const double w = juce::MathConstants<double>::twoPi * hz / sampleRate;
    for (int i = 0; i < numSamples; ++i)
        out[(size_t) i] = (float) (amplitude * std::sin (w * i + phaseRadians));
    return out;
}

std::vector<float> noise (int numSamples, double amplitude, juce::int64 seed)
{
    // A local generator, so calls don't disturb each other's sequence.
    juce::Random random (seed);
    std::vector<float> out ((size_t) numSamples);
    for (auto& s : out)
        s = (float) (amplitude * (2.0 * random.nextDouble() - 1.0));
    return out;
}

std::vector<float> impulse (int numSamples, int at, float value)
{
    std::vector<float> out ((size_t) numSamples, 0.0f);
    // A position outside the signal leaves it silent.
    if (at >= 0 && at < numSamples)
        out[(size_t) at] = value;
    return out;
}

std::vector<float> silence (int numSamples) { return std::vector<float> ((size_t) numSamples, 0.0f); }

juce::AudioBuffer<float> toBuffer (const std::vector<float>& mono, int numChannels)
{
    juce::AudioBuffer<float> buffer (numChannels, (int) mono.size());
    for (int c = 0; c < numChannels; ++c)
        buffer.copyFrom (c, 0, mono.data(), (int) mono.size());
    return buffer;
}

double dbToGain (double db) { return std::pow (10.0, db / 20.0); }
// Zero or negative gain gets a finite floor, as log10 would give minus infinity or NaN.
double gainToDb (double gain) { return gain > 0.0 ? 20.0 * std::log10 (gain) : -1000.0; }
} // namespace qv::qtest
