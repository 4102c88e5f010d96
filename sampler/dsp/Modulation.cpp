/*
 * Advances the running phase of each block LFO and writes its settings and one value for the block
 * into params; phases, held values and seed carry over from call to call, so blocks must be run in
 * order.
 */
#include "sampler/dsp/Modulation.h"

#include "framework/fx/LfoWave.h"
#include "sampler/dsp/Effects.h"

#include <cmath>

namespace qv::sampler
{
double BlockLfos::rateHz (const LfoSettings& s, double tempo) noexcept
{
    // With a division of 2 beats, 120 bpm gives 120 / 60 / 2 = 1 Hz.
    if (s.sync)
        return juce::jlimit (20.0, 999.0, tempo) / 60.0 / EffectsChain::divisionBeats (s.division);
    return s.hz;
}

void BlockLfos::run (const std::array<LfoSettings, count>& settings, double beat, bool playing, int n, double tempo,
                     double sampleRate, EngineParams& params) noexcept
{
    if (! std::isfinite (beat))
        beat = 0.0;
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    for (int i = 0; i < count; ++i)
    {
        const auto& s = settings[(size_t) i];
        auto& out = params.lfo[(size_t) i];
        const double hz = rateHz (s, tempo);
        out.shape = s.shape;
        out.rateHz = (float) hz;
        out.phase = s.phase;
        out.retrigger = s.retrigger;
        out.fadeInMs = s.fadeInMs;

        const double before = phase[(size_t) i];
        if (s.sync && playing)
            phase[(size_t) i] = beat / EffectsChain::divisionBeats (s.division);
        else
            phase[(size_t) i] += n * hz / rate;
        // The free-running branch adds to the old phase, so a non-finite one would otherwise
        // persist.
        if (! std::isfinite (phase[(size_t) i]))
            phase[(size_t) i] = 0.0;

        // Any change of whole cycle counts, a backward beat jump included; crossing several still
        // draws once.
        if (std::floor (phase[(size_t) i]) != std::floor (before))
        {
            held[(size_t) i] = next[(size_t) i];
            seed = seed * 1664525u + 1013904223u;
            // The top 24 bits, 0..16777215, map to -1 up to just below 1.
            next[(size_t) i] = (float) (seed >> 8) * (1.0f / 8388608.0f) - 1.0f;
        }
        out.value = fx::lfoWave (s.shape, (double) s.phase + phase[(size_t) i], held[(size_t) i], next[(size_t) i]);
    }
}
} // namespace qv::sampler
