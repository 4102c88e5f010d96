/*
 * Computes short mono sounds from sines and filtered noise, then wraps them as samples with their
 * overviews, levels and analysis built. The name picks the recipe in synthesiseStarter, and
 * makeStarterSound runs the sample's own build steps on the result. Nothing is random between
 * calls, so a name gives the same audio each time.
 */
#include "sampler/dsp/StarterSounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv::sampler
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// A 48-bit linear congruential generator, the same for every build: the noise of the snare and
// the hats is part of the sound.
struct Noise
{
    // Each synthesis starts its own generator from this seed, so the noise repeats exactly.
    std::uint64_t state = 1234;

    double next() noexcept
    {
        constexpr std::uint64_t mask = (std::uint64_t (1) << 48) - 1;
        state = (state * 25214903917ull + 11ull) & mask;
        // The upper 32 of the 48 bits become a fraction from 0 to just below 1, which the return
        // maps to -1 up to just below 1.
        const double u = std::min ((double) (state >> 16) * (1.0 / 4294967296.0), 0.9999999);
        return 2.0 * u - 1.0;
    }
};

// Starts at zero and reaches 1 after rise seconds, which avoids a click at the first sample.
double ramp (double t, double rise) noexcept { return std::min (t / rise, 1.0); }

juce::AudioBuffer<float> blank (double seconds)
{
    juce::AudioBuffer<float> audio (1, (int) (seconds * starterRate));
    audio.clear();
    return audio;
}
} // namespace

juce::AudioBuffer<float> synthesiseStarter (const juce::String& name)
{
    if (name == "tone")
    {
        auto audio = blank (2.0);
        auto* out = audio.getWritePointer (0);
        const double f = 261.6255653; // middle C
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double t = i / starterRate;
            // The three amplitudes add up to 0.66, so the sum stays below full scale.
            const double s = 0.5 * std::sin (twoPi * f * t) + 0.12 * std::sin (twoPi * 2.0 * f * t)
                             + 0.04 * std::sin (twoPi * 3.0 * f * t);
            out[i] = (float) (s * ramp (t, 0.004));
        }
        return audio;
    }
    if (name == "kick")
    {
        auto audio = blank (0.6);
        auto* out = audio.getWritePointer (0);
        // Phase is summed step by step because the frequency changes; multiplying the current
        // frequency by t would bend the pitch wrongly.
        double phase = 0.0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double t = i / starterRate;
            // The pitch falls from 158 Hz towards 48 Hz.
            phase += twoPi * (110.0 * std::exp (-28.0 * t) + 48.0) / starterRate;
            out[i] = (float) (0.9 * std::exp (-6.0 * t) * std::sin (phase) * ramp (t, 0.0005));
        }
        return audio;
    }

    Noise noise;
    double y = 0.0, previous = 0.0;
    if (name == "snare")
    {
        auto audio = blank (0.35);
        auto* out = audio.getWritePointer (0);
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const double t = i / starterRate;
            const double n = noise.next();
            // A one-pole high-pass: an unchanging input cancels out and y shrinks by 0.85 per
            // sample. The hats use 0.6, which removes more of the lows.
            y = 0.85 * (n + y - previous);
            previous = n;
            const double s = 0.45 * std::exp (-30.0 * t) * std::sin (twoPi * 185.0 * t) + 0.5 * std::exp (-16.0 * t) * y;
            out[i] = (float) (s * ramp (t, 0.0005));
        }
        return audio;
    }

    // Every name not matched above ends here, and all but the open hat get the short, closed
    // sound.
    const bool open = name == "open hat";
    // Decay per second: the open hat falls to about 37 % in 200 ms, the closed one in about 22 ms.
    const double rate = open ? 5.0 : 45.0;
    auto audio = blank (open ? 0.7 : 0.12);
    auto* out = audio.getWritePointer (0);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const double t = i / starterRate;
        const double n = noise.next();
        y = 0.6 * (y + n - previous);
        previous = n;
        out[i] = (float) (0.45 * std::exp (-rate * t) * y * ramp (t, 0.0003));
    }
    return audio;
}

SamplePtr makeStarterSound (const juce::String& name)
{
    auto sample = std::make_shared<Sample>();
    sample->audio = synthesiseStarter (name);
    sample->sampleRate = starterRate;
    sample->buildOverviews();
    sample->buildLevels();
    sample->analyseTone();
    sample->findOnsetsAndTempo();
    return sample;
}
} // namespace qv::sampler
