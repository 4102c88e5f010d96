#pragma once

// Drives the ducking engine block by block without a host: bass on the main channels, kick on
// the side chain, the output collected per channel.

#include "ducker/dsp/DuckEngine.h"
#include "testing/Signals.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace qv::ducker::test
{
struct Run
{
    std::vector<float> left, right;
};

/** kick may be empty (no side chain). before (samplePosition, params) may change things per block. */
inline Run render (DuckEngine& e, const std::vector<float>& bass, const std::vector<float>& kick, EngineParams& p,
                   int block = 256, int mainChannels = 2,
                   const std::function<void (int, EngineParams&)>& before = {}, Transport transport = {})
{
    const int n = (int) bass.size();
    Run r;
    r.left.resize ((size_t) n);
    r.right.resize ((size_t) n);
    std::vector<float> l (bass), rr (bass);
    for (int pos = 0; pos < n; pos += block)
    {
        const int len = std::min (block, n - pos);
        if (before)
            before (pos, p);
        float* main[2] = { l.data() + pos, rr.data() + pos };
        const float* side[2] = { nullptr, nullptr };
        int sideChannels = 0;
        if (! kick.empty())
        {
            side[0] = side[1] = kick.data() + pos;
            sideChannels = 2;
        }
        e.process (main, mainChannels, kick.empty() ? nullptr : side, sideChannels, len, p, transport);
        if (transport.musical)
            transport.ppq += len / (e.sampleRate() * 60.0 / transport.bpm);
    }
    r.left = l;
    r.right = rr;
    return r;
}

/** Bursts of a decaying low sine every period samples: a kick drum's low end. */
inline std::vector<float> kickTrack (int numSamples, double rate, int period, float amplitude = 0.8f,
                                     double hz = 55.0, double decayMs = 60.0, int first = 0)
{
    std::vector<float> k ((size_t) numSamples, 0.0f);
    const int length = (int) (0.25 * rate);
    for (int start = first; start < numSamples; start += period)
        for (int i = 0; i < length && start + i < numSamples; ++i)
            k[(size_t) (start + i)] = amplitude * (float) (std::exp (-i / (decayMs * 0.001 * rate))
                                                          * std::sin (juce::MathConstants<double>::twoPi * hz * i / rate));
    return k;
}

/** out[i] / in[i - delay] where the input is loud enough to tell, in dB; 0 elsewhere. */
inline double gainDbAt (const std::vector<float>& out, const std::vector<float>& in, int i, int delay)
{
    const float x = in[(size_t) (i - delay)];
    return 20.0 * std::log10 (std::abs (out[(size_t) i] / x));
}
} // namespace qv::ducker::test
