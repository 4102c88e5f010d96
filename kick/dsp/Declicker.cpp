/*
 * Checks the incoming sample at armed positions against a straight-line continuation of the
 * repaired output, and fades out a large mismatch as an offset. History and curvature envelope
 * update on every sample, so an armed block has something to judge against. Call arm before
 * process, with the same n.
 */
#include "kick/dsp/Declicker.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
void Declicker::prepare (double sampleRate, int spacingSamples) noexcept
{
    spacing = std::max (0, spacingSamples);
    for (auto& p : positions)
        p = -1;
    for (auto& c : channels)
        c = {};
    decay = (float) std::exp (-1.0 / (sampleRate * 0.003));
    envelopeDecay = (float) std::exp (-1.0 / (sampleRate * 0.05));
}

void Declicker::arm (int n) noexcept
{
    positions[0] = 0;
    positions[1] = spacing;
    positions[2] = spacing + n;
}

void Declicker::process (float* const* data, int numChannels, int n) noexcept
{
    for (int ch = 0; ch < std::min (numChannels, 2); ++ch)
    {
        float* x = data[ch];
        Channel& c = channels[ch];
        for (int j = 0; j < n; ++j)
        {
            const float in = x[j];
            if (j == positions[0] || j == positions[1] || j == positions[2])
            {
                // A line through the last two outputs predicts this one: after 0.4 and 0.5, an
                // input of 0.1 with no offset gives e = 0.5, and absorbing it outputs 0.6.
                const float e = 2.0f * c.prev - c.prev2 - (c.offset + in);
                if (std::abs (e) > 2.0f * c.envelope + 1e-5f)
                    c.offset += e;
            }
            if (c.offset != 0.0f)
            {
                // The repaired sample stays inside the output's -1..1, as every other sample does.
                x[j] = std::clamp (in + c.offset, -1.0f, 1.0f);
                c.offset *= decay;
                if (std::abs (c.offset) < 1e-7f)
                    c.offset = 0.0f;
            }
            const float out = x[j];
            c.envelope = std::max (c.envelope * envelopeDecay, std::abs (2.0f * c.prev - c.prev2 - out));
            c.prev2 = c.prev;
            c.prev = out;
        }
    }

    // Moved once, after the channel loop, so both channels watch the same samples; a position
    // equal to n becomes 0.
    for (auto& p : positions)
        p = (p < 0 || p - n < 0) ? -1 : p - n;
}
} // namespace qv::kick
