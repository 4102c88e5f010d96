/*
 * Turns peak level into a smoothed gain in dB and multiplies it into the buffer in place. The
 * active path and the idle path advance the same peak hold through peakOf, so block boundaries
 * don't shift its windows. prepare sets the window length that both rely on and clears all state.
 */
#include "bass/dsp/TransientShaper.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
void TransientShaper::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    // About 1 ms, 44 samples at 44.1 kHz; at least one, so a window can always close.
    windowLength = std::max (1, (int) std::lround (rate * 0.001));
    reset();
}

void TransientShaper::reset() noexcept
{
    ring.fill (0.0f);
    ringIndex = counter = 0;
    windowMax = ringMax = fast = slow = 0.0f;
    attackDb = sustainDb = sumDb = 0.0f;
}

float TransientShaper::peakOf (float x) noexcept
{
    windowMax = std::max (windowMax, std::abs (x));
    if (++counter >= windowLength)
    {
        ring[(size_t) ringIndex] = windowMax;
        ringIndex = (ringIndex + 1) % (int) ring.size();
        windowMax = 0.0f;
        counter = 0;
        ringMax = *std::max_element (ring.begin(), ring.end());
    }
    // Including the open window lets a new peak count at once, before its slot is written.
    return std::max (windowMax, ringMax);
}

void TransientShaper::process (float attack, float sustain, float* x, int n) noexcept
{
    // sumDb must also have settled, or zeroing the amounts would cut the remaining gain off with a
    // jump.
    if (std::abs (attack) < 0.005f && std::abs (sustain) < 0.005f && std::abs (sumDb) < 0.01f)
    {
        // Idle: the detector keeps up, so a shaper switched on later starts from the real level.
        // Only its peak hold is fed, a window at a time, as peakOf would one sample at a time.
        for (int i = 0; i < n;)
        {
            const int chunk = std::min (n - i, windowLength - counter);
            float m = windowMax;
            for (int j = 0; j < chunk; ++j)
                m = std::max (m, std::abs (x[i + j]));
            windowMax = m;
            counter += chunk - 1;
            i += chunk - 1;
            peakOf (x[i++]); // the window's last sample closes it, as it always did
        }
        attackDb = sustainDb = sumDb = 0.0f;
        return;
    }

    const float d = (float) std::exp (-1.0 / (rate * 0.015));
    const float e = (float) std::exp (-1.0 / (rate * 0.25));
    const float f = (float) std::exp (-1.0 / (rate * 0.0008));
    const float h = (float) std::exp (-1.0 / (rate * 0.01));
    for (int i = 0; i < n; ++i)
    {
        const float o = peakOf (x[i]);
        if (fast < o)
            fast += (o - fast) * (1.0f - d);
        else
            fast = o;
        if (o > slow)
            slow = o;
        else
            slow += (o - slow) * (1.0f - e);

        float w = 0.0f, v = 0.0f;
        if (o > 1e-4f)
        {
            // fast never exceeds o here, so w is not negative. With o 0.5 and fast 0.05, w is 20
            // dB and full attack aims at 10 dB; the 24 dB cap gives 12.
            w = std::min (24.0f, 20.0f * std::log10 (o / std::max (1e-4f, fast)));
            v = std::min (24.0f, 20.0f * std::log10 (slow / o));
        }
        attackDb += (attack * 0.5f * w - attackDb) * (1.0f - f);
        sustainDb += (sustain * 0.5f * v - sustainDb) * (1.0f - h);
        sumDb = attackDb + sustainDb;
        // The factor is ln(10)/20, turning dB into linear gain: 6 dB gives about 2.
        x[i] *= std::exp (sumDb * 0.11512925f);
    }
}
} // namespace qv::bass
