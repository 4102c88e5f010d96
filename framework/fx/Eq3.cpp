#include "framework/fx/Eq3.h"

#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
constexpr float bypassDb = 0.01f;

// Linear glide of a gain, settled when within 1e-4 dB.
inline bool glideLinear (float& v, float target, float c) noexcept
{
    if (v == target)
        return false;
    v += (target - v) * c;
    if (std::abs (target - v) < 1.0e-4f)
        v = target;
    return true;
}

// Glide in log2 of a positive value, settled when within 1e-4 of the target (relative).
inline bool glideLog (float& v, float target, float c) noexcept
{
    if (v == target)
        return false;
    const float safeV = std::max (v, 1.0e-6f), safeT = std::max (target, 1.0e-6f);
    v = std::exp2 (std::log2 (safeV) + (std::log2 (safeT) - std::log2 (safeV)) * c);
    if (std::abs (v - target) <= 1.0e-4f * std::abs (target))
        v = target;
    return true;
}
} // namespace

void Eq3::prepare (double sampleRate, int)
{
    rate = sampleRate;
    crossfadeStep = (float) (1.0 / (0.02 * rate));
    glide16 = glideFactor (0.02, rate, 16.0);
    reset();
}

void Eq3::reset() noexcept
{
    first = true;
    designed = false;
    crossfade = 0.0f;
    bands.clear();
    outgoing.clear();
}

void Eq3::design (Bands& b, const Eq3Params& p) noexcept
{
    b.low.c.set (Svf::design (p.lowCut ? Svf::highPass : Svf::lowShelf, p.lowHz, p.lowDb, 0.707f), rate);
    b.mid.c.set (Svf::design (Svf::peak, p.midHz, p.midDb, p.midQ), rate);
    b.high.c.set (Svf::design (p.highCut ? Svf::lowPass : Svf::highShelf, p.highHz, p.highDb, 0.707f), rate);
}

bool Eq3::glide (const Eq3Params& t, float c) noexcept
{
    bool moved = glideLinear (smoothed.lowDb, t.lowDb, c);
    moved |= glideLinear (smoothed.midDb, t.midDb, c);
    moved |= glideLinear (smoothed.highDb, t.highDb, c);
    moved |= glideLog (smoothed.midHz, t.midHz, c);
    moved |= glideLog (smoothed.lowHz, t.lowHz, c);
    moved |= glideLog (smoothed.highHz, t.highHz, c);
    moved |= glideLog (smoothed.midQ, t.midQ, c);
    return moved;
}

void Eq3::process (float* left, float* right, int n, const Eq3Params& p) noexcept
{
    if (first)
    {
        first = false;
        smoothed = p;
        designed = false;
    }

    if (p.lowCut != smoothed.lowCut || p.highCut != smoothed.highCut)
    {
        // The outgoing set keeps the running stages; the incoming ones continue from the same
        // states with the new band types. A switch during a crossfade restarts it from here.
        outgoing = bands;
        frozen = smoothed;
        design (outgoing, frozen);
        crossfade = 1.0f;
        smoothed.lowCut = p.lowCut;
        smoothed.highCut = p.highCut;
        designed = false;
    }

    if (crossfade <= 0.0f && ! smoothed.lowCut && ! smoothed.highCut
        && std::abs (smoothed.lowDb) < bypassDb && std::abs (smoothed.midDb) < bypassDb
        && std::abs (smoothed.highDb) < bypassDb && std::abs (p.lowDb) < bypassDb
        && std::abs (p.midDb) < bypassDb && std::abs (p.highDb) < bypassDb)
    {
        bands.clear();
        smoothed = p;
        designed = false;
        return;
    }

    juce::ScopedNoDenormals noDenormals;
    for (int start = 0; start < n; start += 16)
    {
        const int len = std::min (16, n - start);
        const bool moved = glide (p, len == 16 ? glide16 : glideFactor (0.02, rate, (double) len));
        if (moved || ! designed)
        {
            design (bands, smoothed);
            designed = true;
        }

        if (crossfade <= 0.0f)
        {
            // Local copies: the compiler cannot keep states in registers that the audio
            // pointers might alias.
            Bands b = bands;
            for (int i = start; i < start + len; ++i)
            {
                left[i] = b.high.process (0, b.mid.process (0, b.low.process (0, left[i])));
                right[i] = b.high.process (1, b.mid.process (1, b.low.process (1, right[i])));
            }
            bands = b;
            continue;
        }
        for (int i = start; i < start + len; ++i)
        {
            const float inL = left[i], inR = right[i];
            float l = bands.high.process (0, bands.mid.process (0, bands.low.process (0, inL)));
            float r = bands.high.process (1, bands.mid.process (1, bands.low.process (1, inR)));
            if (crossfade > 0.0f)
            {
                const float ol = outgoing.high.process (0, outgoing.mid.process (0, outgoing.low.process (0, inL)));
                const float orr = outgoing.high.process (1, outgoing.mid.process (1, outgoing.low.process (1, inR)));
                crossfade = std::max (0.0f, crossfade - crossfadeStep);
                l += (ol - l) * crossfade;
                r += (orr - r) * crossfade;
            }
            left[i] = l;
            right[i] = r;
        }
    }
    bool finite = true;
    for (auto* b : { &bands, &outgoing })
        finite &= b->low.flush() & b->mid.flush() & b->high.flush();
    if (! finite)
    {
        bands.clear();
        outgoing.clear();
    }
}
} // namespace qv::fx
