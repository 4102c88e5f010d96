/*
 * Compares the first sample after a change with a straight line through the last two output
 * samples and hides a jump under a decaying offset. The history is updated in every call, changed
 * or not, so process has to see each block.
 */
#include "bass/dsp/Declick.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
void Declick::prepare (double sampleRate) noexcept
{
    decay = (float) std::exp (-1.0 / (sampleRate * 0.003));
    slopeDecay = (float) std::exp (-1.0 / (sampleRate * 0.05));
    reset();
}

void Declick::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
        offset[c] = last[c] = before[c] = slope[c] = 0.0f;
    check[0] = check[1] = check[2] = -1;
}

void Declick::process (float* const* channels, int numChannels, int n, bool changed) noexcept
{
    if (n < 1)
        return;
    if (changed)
    {
        // n lies just past this block; the last loop turns it into 0, the next block's first
        // sample.
        check[0] = 0;
        check[1] = 0;
        check[2] = n;
    }
    for (int c = 0; c < std::min (2, numChannels); ++c)
    {
        float* x = channels[c];
        float a = offset[c], b = last[c], p = before[c], d = slope[c];
        for (int j = 0; j < n; ++j)
        {
            float v = x[j];
            if (j == check[0] || j == check[1] || j == check[2])
            {
                // With outputs 0.1 and 0.2 the line predicts 0.3; an input of 0.8 gives f = -0.5,
                // and adding it lands on 0.3.
                const float f = (2.0f * b - p) - (v + a);
                if (std::abs (f) > 2.0f * d + 1e-5f)
                    a += f;
            }
            if (a != 0.0f)
            {
                v += a;
                x[j] = v;
                a *= decay;
                // Snapping to zero ends the correction, after which samples pass untouched.
                if (std::abs (a) < 1e-7f)
                    a = 0.0f;
            }
            // Uses the corrected v, so a removed jump doesn't raise the threshold.
            d = std::max (d * slopeDecay, std::abs (2.0f * b - p - v));
            p = b;
            b = v;
        }
        offset[c] = a;
        last[c] = b;
        before[c] = p;
        slope[c] = d;
    }
    for (auto& P : check)
        P = (P < 0 || P - n < 0) ? -1 : P - n;
}
} // namespace qv::bass
