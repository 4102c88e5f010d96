/*
 * Glides a high shelf's corner and gain toward their targets and redesigns the coefficients as
 * they move. Once running, setTargets only stores the goals; advance takes a step on one sample in
 * sixteen, and update ignores moves too small to matter.
 */
#include "kick/dsp/HighShelfFilter.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
fx::Svf shelfDesign (double freqHz, double gainDb, bool lowShelf) noexcept
{
    return fx::Svf::design (lowShelf ? fx::Svf::lowShelf : fx::Svf::highShelf, (float) freqHz,
                            std::abs (gainDb) <= 0.01 ? 0.0f : (float) gainDb, shelfQ);
}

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

    // The corner is held below 0.45 x the rate, where a 16 kHz corner at a 22.05 kHz host rate
    // would otherwise be pressed against Nyquist.
    const double corner = std::min ((double) currentFreq, 0.45 * sampleRate);
    c.set (shelfDesign (corner, currentGain, false), sampleRate);
}

void HighShelfFilter::advance() noexcept
{
    const bool due = sampleCounter == 0;
    sampleCounter = (sampleCounter + 1) & 15;
    if (! due || (currentFreq == targetFreq && currentGain == targetGain) || currentFreq <= 0.0f)
        return;

    // One step covers 16 samples of a 20 ms time constant: at 48 kHz, k is about 0.0165.
    const float k = (float) (1.0 - std::exp (-16.0 / (sampleRate * 0.02)));
    currentGain += (targetGain - currentGain) * k;
    // The corner moves by ratio, which needs it positive: from 6000 toward 12000 Hz the first step
    // reaches about 6069 Hz.
    currentFreq *= std::pow (targetFreq / currentFreq, k);
    // Landing exactly on the target lets the equality test above end the glide.
    if (std::abs (currentGain - targetGain) < 0.01f)
        currentGain = targetGain;
    if (std::abs (currentFreq - targetFreq) < 0.5f)
        currentFreq = targetFreq;
    update();
}
} // namespace qv::kick
