/*
 * Carries each sample through the split, a squared detector signal per band, a smoothed mean
 * square, the reduction curve and the attack and release envelopes, then applies the resulting
 * gains and sums the bands. setUp runs first, because the loop reads its targets and coefficients.
 * The smoothed state lives in the member arrays, so a signal cut into several chunks continues
 * where the last one stopped.
 */
#pragma once

// The per-sample loop of compressor::ThreeBand, kept in a header because the caller's makeup
// smoother is stepped inline from it.

#include "compressor/dsp/Curve.h"

#include <algorithm>
#include <cmath>

namespace qv::compressor
{
template <typename MakeupSource>
float ThreeBand::process (float* const* io, float* const* dry, int start, int count, int channels,
                          const Settings& s, const ChunkCommon& common, const Key& key,
                          MakeupSource&& nextMakeup) noexcept
{
    setUp (s, common);
    float chunkMax = 0.0f;
    const bool stereo = channels > 1;
    const bool keyed = key.count > 0;
    const float* key0 = keyed ? key.channels[0] : nullptr;
    // A mono key feeds both sides: count 1 gives index min(0, 1) = 0, count 2 gives 1.
    const float* key1 = keyed ? key.channels[std::min (key.count - 1, 1)] : nullptr;
    const float d = common.detectorCoef;

    for (int i = 0; i < count; ++i)
    {
        const int n = start + i;
        const float x0 = io[0][n];
        const float x1 = stereo ? io[1][n] : x0;
        float l[3], r[3];
        mainSplit.process (x0, x1, l, r);

        // One detector value serves both channels: 0.5 left and 0.2 right give max(0.25, 0.04) =
        // 0.25. Both sides then get the same gain and the stereo image stays put.
        float det[3];
        if (keyed)
        {
            float kl[3], kr[3];
            keySplit.process (key0[n], key1[n], kl, kr);
            for (int b = 0; b < 3; ++b)
                det[b] = stereo ? std::max (kl[b] * kl[b], kr[b] * kr[b]) : kl[b] * kl[b];
        }
        else
        {
            for (int b = 0; b < 3; ++b)
                det[b] = stereo ? std::max (l[b] * l[b], r[b] * r[b]) : l[b] * l[b];
        }

        // Taken once per sample, outside the band loop, so the three bands share one value and the
        // caller's smoother advances even while bands are off.
        const float m = nextMakeup();
        float gain[3];
        for (int b = 0; b < 3; ++b)
        {
            const auto k = (size_t) b;
            // Moves linearly and stops exactly on the target, which the equality tests in
            // isSettled rely on.
            soloGain[k] = soloGain[k] < solo[k] ? std::min (solo[k], soloGain[k] + rampStep)
                                                : std::max (solo[k], soloGain[k] - rampStep);
            bandOnGain[k] = on[k] ? std::min (1.0f, bandOnGain[k] + rampStep) : std::max (0.0f, bandOnGain[k] - rampStep);
            bandMakeup[k] = makeupCoef * bandMakeup[k] + (1.0f - makeupCoef) * makeupTarget[k];

            if (bandOnGain[k] <= 0.0f)
            {
                // Out of compression: heard as it is, and clean when it comes back.
                bandEnv[k] = bandEnvSlow[k] = bandAutoGain[k] = 0.0f;
                gain[b] = 1.0f;
                continue;
            }

            bandMs[k] = d * bandMs[k] + (1.0f - d) * det[b];
            // Below the knee the reduction is 0 whatever the exact level: no logarithm needed.
            const float g = bandMs[k] < kneeMs[k]
                                ? 0.0f
                                : std::min (common.rangeDb, kneeReduction (meanSquareDb (bandMs[k]) - thr[k], slope[k]));

            // A reduction that must grow uses the attack coefficient, one that shrinks the
            // release.
            const float c = g > bandEnv[k] ? att[k] : rel[k];
            bandEnv[k] = (1.0f - c) * g + c * bandEnv[k];
            float reduction = bandEnv[k];
            if (autoRelease[k])
            {
                // The second envelope has its own rise and fall, and the larger of the two wins,
                // so the release follows whichever lets go later.
                const float c2 = g > bandEnvSlow[k] ? common.riseCoef : common.fallCoef;
                bandEnvSlow[k] = (1.0f - c2) * g + c2 * bandEnvSlow[k];
                reduction = std::max (bandEnv[k], bandEnvSlow[k]);
            }
            bandPeak[k] = std::max (bandPeak[k], reduction);
            chunkMax = std::max (chunkMax, reduction);

            const float target = common.autoGainOn ? autoGainTarget (reduction) : 0.0f;
            bandAutoGain[k] = common.autoGainCoef * bandAutoGain[k] + (1.0f - common.autoGainCoef) * target;

            // Summed in dB: 2 auto gain, 1 band makeup, 0 from the caller and 6 of reduction make
            // -3 dB, a gain of about 0.71.
            const float lin = dbToGain (bandAutoGain[k] + bandMakeup[k] + m - reduction);
            // Fades between untouched and compressed while a band is switched: a gain of 0.5 at
            // half fade gives 0.75.
            gain[b] = 1.0f + (lin - 1.0f) * bandOnGain[k];
        }

        // Solo weighs wet and dry alike. Dry is summed from the same split, so it shares the
        // crossover's phase and can be blended with wet later.
        const float w0 = gain[0] * soloGain[0], w1 = gain[1] * soloGain[1], w2 = gain[2] * soloGain[2];
        io[0][n] = l[0] * w0 + l[1] * w1 + l[2] * w2;
        dry[0][i] = l[0] * soloGain[0] + l[1] * soloGain[1] + l[2] * soloGain[2];
        if (stereo)
        {
            io[1][n] = r[0] * w0 + r[1] * w1 + r[2] * w2;
            dry[1][i] = r[0] * soloGain[0] + r[1] * soloGain[1] + r[2] * soloGain[2];
        }
    }

    // A bad sample that got past the input cleaning must not stay in the filters for ever.
    bool finite = mainSplit.flush() & keySplit.flush();
    for (size_t b = 0; b < 3; ++b)
        finite &= std::isfinite (bandMs[b]) && std::isfinite (bandEnv[b]) && std::isfinite (bandEnvSlow[b])
                  && std::isfinite (bandAutoGain[b]);
    // These states feed back into themselves, so one NaN would persist; they are cleared together.
    if (! finite)
    {
        mainSplit.clear();
        keySplit.clear();
        bandMs = bandEnv = bandEnvSlow = bandAutoGain = {};
    }
    return chunkMax;
}
} // namespace qv::compressor
