/*
 * Splits each stereo sample into three bands, measures each band's level, turns it into a smoothed
 * gain and sums the bands in place. prepare turns times into per-sample coefficients and ends in
 * reset. process works out what depends on the parameters once a block, then runs detector,
 * reduction, makeup and fades for each sample, with their state kept in bands from block to block.
 * Two fades are layered: one per band between unity and its compressed gain, and onFade between
 * the dry input and the whole result. After the loop the state is flushed, restarted if it is no
 * longer finite, and the meters are raised.
 */
#include "framework/fx/BandComp.h"
#include "framework/fx/CompressorSteps.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
// One-pole smoothing factor: after the given seconds the distance to the target has shrunk to 1/e,
// about 37 %. For 0.005 s at 48 kHz it is exp (-1 / 240), about 0.9958. The lower bound keeps a
// time of zero from dividing by zero and makes it practically instant.
inline float coefficient (double seconds, double rate) noexcept
{
    return (float) std::exp (-1.0 / (std::max (seconds, 1.0e-6) * rate));
}

// The gain reduction (dB) asked for a level `over` dB above the threshold: a 6 dB soft knee.
inline float targetReduction (float over, float slope) noexcept
{
    if (over < -3.0f)
        return 0.0f;
    // The curve meets both neighbours: 0 at -3 dB, and slope * 36 / 12 = 3 * slope at +3 dB. At
    // the threshold itself a slope of 0.75 gives 0.75 * 9 / 12, about 0.56 dB.
    if (over <= 3.0f)
        return slope * (over + 3.0f) * (over + 3.0f) / 12.0f;
    return slope * over;
}
} // namespace

void BandComp::prepare (double sampleRate, int)
{
    rate = sampleRate;
    detectorCoef = coefficient (0.005, rate);
    riseCoef = coefficient (0.4, rate);
    fallCoef = coefficient (1.2, rate);
    makeupCoef = coefficient (0.8, rate);
    // Fades are linear: at 48 kHz a step is 1/480, so a full fade takes 480 samples.
    fadeStep = (float) (1.0 / (0.01 * rate));
    reset();
}

void BandComp::reset() noexcept
{
    split.clear();
    // No real split frequency equals -1, so the next block that runs designs the crossover again,
    // which a new rate needs.
    designedLow = designedHigh = -1.0f;
    active = false;
    onFade = 0.0f;
    bands = {};
}

void BandComp::process (float* left, float* right, int n, const BandCompParams& p) noexcept
{
    // Switched off, the blocks keep going through the code below until onFade reaches 0. Only then
    // is the audio left alone, and active is cleared so that the next start drops the stale
    // crossover history.
    if (! p.on && onFade <= 0.0f)
    {
        active = false;
        return;
    }
    juce::ScopedNoDenormals noDenormals;

    const float low = p.lowSplit;
    const float high = std::max (p.highSplit, 1.5f * low);
    if (low != designedLow || high != designedHigh)
    {
        split.design (rate, low, high);
        designedLow = low;
        designedHigh = high;
    }

    // On the first block after a pause the band fades jump straight to their switches, because
    // onFade already covers the start.
    if (! active)
    {
        split.clear();
        for (int b = 0; b < 3; ++b)
            bands[(size_t) b] = { 0.0f, 0.0f, 0.0f, 0.0f, p.bandOn[b] ? 1.0f : 0.0f };
        active = true;
    }

    float slope[3], att[3], rel[3], makeupDb[3], makeupGain[3], threshold[3], kneeMeanSquare[3], fadeTarget[3];
    float peak[3] = { 0.0f, 0.0f, 0.0f };
    bool isAuto[3];
    for (int b = 0; b < 3; ++b)
    {
        // The share of each dB over the threshold that is taken away: a ratio of 4 gives 0.75, so
        // 4 dB over comes out as 1 dB over.
        slope[b] = 1.0f - 1.0f / ratioValue (p.ratio[b]);
        att[b] = coefficient (attackMs (p.attack[b]) * 0.001, rate);
        isAuto[b] = isAutoRelease (p.release[b]);
        rel[b] = coefficient (releaseSeconds (p.release[b]), rate);
        makeupDb[b] = p.makeup[b];
        makeupGain[b] = std::pow (10.0f, makeupDb[b] / 20.0f);
        threshold[b] = p.threshold[b];
        // Below the knee (3 dB under the threshold) the level needs no logarithm.
        kneeMeanSquare[b] = std::pow (10.0f, (threshold[b] - 3.0f) / 10.0f);
        fadeTarget[b] = p.bandOn[b] ? 1.0f : 0.0f;
    }
    float weight[3];
    switch (p.solo)
    {
        case 0:  weight[0] = weight[1] = weight[2] = 1.0f; break;
        case 1:  weight[0] = 1.0f, weight[1] = weight[2] = 0.0f; break;
        case 2:  weight[1] = 1.0f, weight[0] = weight[2] = 0.0f; break;
        case 3:  weight[2] = 1.0f, weight[0] = weight[1] = 0.0f; break;
        // Any solo value outside 0 to 3 mutes all three bands.
        default: weight[0] = weight[1] = weight[2] = 0.0f; break;
    }
    const float onTarget = p.on ? 1.0f : 0.0f;
    const float d = detectorCoef, l = makeupCoef;

    for (int i = 0; i < n; ++i)
    {
        float bl[3], br[3];
        split.process (left[i], right[i], bl, br);

        float gain[3];
        for (int b = 0; b < 3; ++b)
        {
            Band& band = bands[(size_t) b];
            // The min and max make the fade land exactly on its target, so a band switched off
            // does reach the zero tested below.
            if (band.fade < fadeTarget[b])
                band.fade = std::min (fadeTarget[b], band.fade + fadeStep);
            else if (band.fade > fadeTarget[b])
                band.fade = std::max (fadeTarget[b], band.fade - fadeStep);

            if (band.fade <= 0.0f)
            {
                // A band switched off passes uncompressed and starts clean when it comes back.
                band.reduction = band.follower = band.autoMakeup = band.meanSquare = 0.0f;
                gain[b] = 1.0f;
                continue;
            }

            // The louder channel drives the detector and both channels get the same gain, so
            // compression does not shift the stereo image.
            const float input = std::max (bl[b] * bl[b], br[b] * br[b]);
            band.meanSquare = d * band.meanSquare + (1.0f - d) * input;
            float target = 0.0f;
            if (band.meanSquare >= kneeMeanSquare[b])
            {
                const float level = std::max (10.0f * std::log10 (band.meanSquare), -120.0f);
                target = targetReduction (level - threshold[b], slope[b]);
            }
            // A growing target is followed at the attack rate, a shrinking one at the release
            // rate.
            band.reduction = target + (band.reduction - target) * (target > band.reduction ? att[b] : rel[b]);
            float effective = band.reduction;
            if (isAuto[b])
            {
                // Automatic release adds a second, slower follower (0.4 s up, 1.2 s down) and uses
                // the larger of the two. A short peak hardly moves it and lets go at the normal
                // release, while long compression is held and released slowly.
                band.follower = target + (band.follower - target) * (target > band.follower ? riseCoef : fallCoef);
                effective = std::max (band.follower, band.reduction);
            }
            const float pos = std::max (effective, 0.0f);
            // Gives back part of the reduction, less of it the deeper it goes: 5 dB returns 0.8 *
            // 5 = 4 dB, and from 12.5 dB on it is half, so 20 dB returns 10. The result is
            // smoothed over 0.8 s.
            band.autoMakeup = (1.0f - std::min (pos, 12.5f) * 0.04f) * pos * (1.0f - l) + l * band.autoMakeup;
            float g;
            if (target == 0.0f && effective < 1.0e-6f && band.autoMakeup < 1.0e-6f)
            {
                // Recovered: a millionth of a decibel is no reduction, and the band's gain is
                // its makeup alone.
                band.reduction = band.follower = band.autoMakeup = effective = 0.0f;
                g = makeupGain[b];
            }
            else
            {
                const float gainDb = band.autoMakeup + makeupDb[b] - effective;
                g = gainDb <= -100.0f ? 0.0f : std::exp (gainDb * 0.11512925f); // 10^(dB/20)
            }
            gain[b] = 1.0f + (g - 1.0f) * band.fade;
            peak[b] = std::max (peak[b], effective);
        }

        const float gl = gain[0] * weight[0], gm = gain[1] * weight[1], gh = gain[2] * weight[2];
        float outL = bl[0] * gl + bl[1] * gm + bl[2] * gh;
        float outR = br[0] * gl + br[1] * gm + br[2] * gh;
        // Fully on, the blend is skipped and the output is the band sum alone. If the fade-out
        // ends inside a block, onFade stays at 0 and the remaining samples are the dry input.
        if (onFade != onTarget || onFade < 1.0f)
        {
            onFade = onTarget > onFade ? std::min (1.0f, onFade + fadeStep) : std::max (0.0f, onFade - fadeStep);
            outL = left[i] + (outL - left[i]) * onFade;
            outR = right[i] + (outR - right[i]) * onFade;
        }
        left[i] = outL;
        right[i] = outR;
    }

    // The results are joined with & rather than &&, so every value is flushed even after one has
    // turned out not to be finite.
    bool finite = split.flush();
    for (auto& band : bands)
        finite &= flushTiny (band.meanSquare) & flushTiny (band.reduction) & flushTiny (band.follower) & flushTiny (band.autoMakeup);
    if (! finite)
    {
        // A bad input sample got in: start the bands again clean (their fades keep going).
        split.clear();
        for (auto& band : bands)
            band = { 0.0f, 0.0f, 0.0f, 0.0f, band.fade };
        // An infinite peak would otherwise stay in the meter as its maximum until the reader takes
        // it.
        for (float& worst : peak)
            worst = std::isfinite (worst) ? worst : 0.0f;
    }

    for (int b = 0; b < 3; ++b)
        shell::raiseMax (reductionMeter[(size_t) b], peak[b]);
}
} // namespace qv::fx
