#include "kick/dsp/HighShelfFilter.h"

#include "kick/dsp/ShelfSection.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
void HighShelfFilter::setTargets (float freqHz, float gainDb, double rate) noexcept
{
    targetFreq = freqHz;
    targetGain = gainDb;
    sampleRate = rate;
    if (currentFreq < 0.0f)
    {
        currentFreq = targetFreq;
        currentGain = targetGain;
        update();
    }
}

void HighShelfFilter::update() noexcept
{
    if (std::abs (currentFreq - designedFreq) < 0.5f && std::abs (currentGain - designedGain) < 0.01f)
        return;
    designedFreq = currentFreq;
    designedGain = currentGain;

    if (std::abs (currentGain) <= 0.01f)
    {
        b0 = 1.0;
        b1 = b2 = a1 = a2 = 0.0;
        return;
    }

    // A corner at or above Nyquist (16 kHz at a 22.05 kHz host rate) would fold the bilinear
    // design into an unstable one; the corner is held just below it.
    const double corner = std::min ((double) currentFreq, 0.45 * sampleRate);
    ShelfSection shelf;
    shelf.design (sampleRate, corner, currentGain, false);
    b0 = shelf.b0 / shelf.a0;
    b1 = shelf.b1 / shelf.a0;
    b2 = shelf.b2 / shelf.a0;
    a1 = shelf.a1 / shelf.a0;
    a2 = shelf.a2 / shelf.a0;
}

void HighShelfFilter::advance() noexcept
{
    const bool due = sampleCounter == 0;
    sampleCounter = (sampleCounter + 1) & 15;
    if (! due || (currentFreq == targetFreq && currentGain == targetGain) || currentFreq <= 0.0f)
        return;

    const float k = (float) (1.0 - std::exp (-16.0 / (sampleRate * 0.02)));
    currentGain += (targetGain - currentGain) * k;
    currentFreq *= std::pow (targetFreq / currentFreq, k);
    if (std::abs (currentGain - targetGain) < 0.01f)
        currentGain = targetGain;
    if (std::abs (currentFreq - targetFreq) < 0.5f)
        currentFreq = targetFreq;
    update();
}
} // namespace qv::kick
