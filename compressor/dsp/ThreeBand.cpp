/*
 * Keeps the band mode's state between chunks. A reset starts it, setUp turns the settings into
 * targets and coefficients before process enters its sample loop, and isSettled compares what the
 * loop has reached with what the settings ask for. Envelopes, makeup and the solo and on gains
 * carry over from chunk to chunk, so a changed setting glides in.
 */
#include "compressor/dsp/ThreeBand.h"

#include "framework/fx/CompressorSteps.h"

#include <algorithm>
#include <cmath>

namespace qv::compressor
{
void ThreeBand::prepare (double sampleRate, const Settings& s) noexcept
{
    rate = sampleRate;
    bandMs = bandEnv = bandEnvSlow = bandAutoGain = {};
    bandPeak = {};
    mainSplit.clear();
    keySplit.clear();
    splitLow = splitHigh = 0.0f;
    splitReady = false;
    // On gains and makeup start at their settings and so need no ramp; solo gains start at 1 and
    // ramp from there.
    for (size_t b = 0; b < 3; ++b)
    {
        soloGain[b] = 1.0f;
        bandOnGain[b] = s.band[b].on ? 1.0f : 0.0f;
        bandMakeup[b] = s.band[b].makeupDb;
    }
}

float ThreeBand::soloTarget (int soloChoice, int band) noexcept
{
    if (soloChoice <= 0 || soloChoice > 3)
        return 1.0f;
    return soloChoice - 1 == band ? 1.0f : 0.0f;
}

void ThreeBand::setUp (const Settings& s, const ChunkCommon& common) noexcept
{
    const float lowHz = s.xlowHz;
    // Holds the crossovers a factor of 1.5 apart whatever the parameters say: 1000 and 1200 Hz
    // become 1000 and 1500 Hz.
    const float highHz = std::max (s.xhighHz, 1.5f * lowHz);
    if (lowHz != splitLow || highHz != splitHigh)
    {
        // A new design keeps the filter states, so a swept crossover moves rather than clicks.
        mainSplit.design (rate, lowHz, highHz);
        keySplit.design (rate, lowHz, highHz);
        splitLow = lowHz;
        splitHigh = highHz;
    }
    if (! splitReady)
    {
        mainSplit.clear();
        keySplit.clear();
        splitReady = true;
    }

    makeupCoef = onePoleCoefficient (0.02, rate);
    // A full 0 to 1 ramp lasts 5 ms: at 48 kHz that is 240 samples, a step of 1/240.
    rampStep = (float) (1.0 / std::max (0.005 * rate, 1.0));
    for (size_t b = 0; b < 3; ++b)
    {
        const auto& band = s.band[b];
        on[b] = band.on;
        solo[b] = soloTarget (s.solo, (int) b);
        thr[b] = common.threshDb + 12.0f + band.threshDb;
        // The level 3 dB under the threshold as a mean square, so process can compare without a
        // logarithm: -17 dB gives 10^-2 = 0.01.
        kneeMs[b] = std::pow (10.0f, (thr[b] - 3.0f) * 0.1f);
        slope[b] = 1.0f - 1.0f / fx::ratioValue (band.ratio);
        autoRelease[b] = fx::isAutoRelease (band.release);
        att[b] = onePoleCoefficient (fx::attackMs (band.attack) * 0.001, rate);
        rel[b] = onePoleCoefficient (fx::releaseSeconds (band.release), rate);
        makeupTarget[b] = band.makeupDb;
        bandPeak[b] = 0.0f;
    }
}

float ThreeBand::largestAutoGain() const noexcept
{
    return std::max ({ 0.0f, bandAutoGain[0], bandAutoGain[1], bandAutoGain[2] });
}

bool ThreeBand::isSettled (const Settings& s) const noexcept
{
    for (size_t b = 0; b < 3; ++b)
    {
        if (std::abs (bandEnv[b]) >= 0.001f || std::abs (bandEnvSlow[b]) >= 0.001f || std::abs (bandAutoGain[b]) >= 0.001f
            || bandMs[b] >= 1.0e-12f)
            return false;
        // Exact comparison works here because the ramps clamp onto their targets; makeup only
        // approaches its target, hence the tolerance below.
        if (soloGain[b] != soloTarget (s.solo, (int) b) || bandOnGain[b] != (s.band[b].on ? 1.0f : 0.0f))
            return false;
        if (std::abs (bandMakeup[b] - s.band[b].makeupDb) >= 1.0e-4f)
            return false;
    }
    return true;
}
} // namespace qv::compressor
