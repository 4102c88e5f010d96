#include "kick/dsp/FastMath.h"
#include "kick/dsp/KickDynamics.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
void DynamicsSettings::derive() noexcept
{
    const double sr = sampleRate;
    attackCoef = (float) (1.0 - std::exp (-1.0 / (std::max (attackMs, 2.0f) * 0.001 * sr)));
    releaseCoef = (float) (1.0 - std::exp (-1.0 / (std::max (releaseMs, 5.0f) * 0.001 * sr)));
    levelCoef = (float) (1.0 - std::exp (-1.0 / (0.4 * sr)));
    releaseStep = (float) std::pow (1.0 - (double) releaseCoef, KickDynamics::skipStep);
    levelStep = (float) std::pow (1.0 - (double) levelCoef, KickDynamics::skipStep);
}

float ratioForIndex (int index) noexcept
{
    constexpr float ratios[] = { 2.0f, 4.0f, 10.0f };
    return ratios[std::clamp (index, 0, 2)];
}

void KickDynamics::prepare (double sr)
{
    lookahead.assign ((size_t) std::lround (sr * 0.005) + 1, 0.0f);
    reset();
    peakRelease = (float) std::exp (-1.0 / sr);
    correctionCoef = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 * 900.0 / sr));
    safetyDownCoef = (float) (1.0 - std::exp (-1.0 / (sr * 0.001)));
    safetyUpCoef = (float) (1.0 - std::exp (-1.0 / (sr * 0.015)));
    clipAmountCoef = (float) (1.0 - std::exp (-1.0 / (sr * 0.01)));
    sliceLength = std::max (1, (int) (sr * 0.001));
    const auto overStep = [] (float coef) { return (float) std::pow (1.0 - (double) coef, skipStep); };
    peakStep = (float) std::pow ((double) peakRelease, skipStep);
    safetyUpStep = overStep (safetyUpCoef);
    clipAmountStep = overStep (clipAmountCoef);
    makeupStep = overStep (0.001f);
    restLength = -1;
}

void KickDynamics::reset() noexcept
{
    peak = 0.0f;
    corr1 = corr2 = corr3 = 0.0f;
    safetyGain = 1.0f;
    clipAmount = 0.0f;
    gainReductionDb = 0.0f;
    levelDb = -60.0f;
    makeupDb = 0.0f;
    std::fill (lookahead.begin(), lookahead.end(), 0.0f);
    writeIndex = 0;
    holdPeaks.fill (0.0f);
    currentPeak = holdMax = 0.0f;
    curveAmount = -1.0f;
    sampleInSlice = holdIndex = 0;
}

float KickDynamics::process (const DynamicsSettings& P, float x) noexcept
{
    float y = x;
    if (! lookahead.empty())
    {
        lookahead[(size_t) writeIndex] = x;
        if (++writeIndex >= (int) lookahead.size())
            writeIndex = 0;
        y = lookahead[(size_t) writeIndex];
    }

    // The compressor decides on what is coming (the undelayed input) and acts on the delayed one.
    currentPeak = std::max (currentPeak, std::abs (x));
    if (++sampleInSlice >= sliceLength)
    {
        holdPeaks[(size_t) holdIndex] = currentPeak;
        holdIndex = (holdIndex + 1) % (int) holdPeaks.size();
        currentPeak = 0.0f;
        sampleInSlice = 0;
        holdMax = *std::max_element (holdPeaks.begin(), holdPeaks.end());
    }

    if (P.amount > 0.0f)
    {
        const float slope = 1.0f - 1.0f / P.ratio;
        const float L = 20.0f * std::log10 (std::max (currentPeak, holdMax) + 1e-9f);
        const float over = L + 30.0f * P.amount;
        float target = 0.0f;
        if (over > 3.0f)
            target = slope * over;
        else if (over > -3.0f)
            target = slope * (over + 3.0f) * (over + 3.0f) / 12.0f;
        gainReductionDb += (target - gainReductionDb) * (target > gainReductionDb ? P.attackCoef : P.releaseCoef);

        const float lvl = 20.0f * std::log10 (std::abs (y) + 1e-9f) - gainReductionDb;
        if (lvl > levelDb)
            levelDb = lvl;
        else
            levelDb += (lvl - levelDb) * P.levelCoef;

        const float m = std::max (std::min (-std::max (levelDb, -60.0f) - 1.0f, slope * 21.0f * P.amount), 0.0f);
        if (m < makeupDb)
            makeupDb = m;
        else
            makeupDb += (m - makeupDb) * 0.001f;

        y *= std::exp ((makeupDb - gainReductionDb) * 0.11512925465f); // 10^(dB / 20)
    }
    else
    {
        gainReductionDb = 0.0f;
    }

    const float ay = std::abs (y);
    peak = ay > peak ? ay : peak * peakRelease;
    clipAmount += (P.clip - clipAmount) * clipAmountCoef;
    if (P.clip == 0.0f && clipAmount < 1e-5f)
        clipAmount = 0.0f;

    if (clipAmount == 0.0f)
    {
        corr1 = corr2 = corr3 = 0.0f;
        safetyGain = 1.0f;
        return y;
    }

    if (clipAmount != curveAmount)
    {
        curveAmount = clipAmount;
        curveDrive = std::pow (10.0f, 24.0f * clipAmount / 20.0f); // up to +24 dB, as "clip" shows
        curveBias = 0.05f * clipAmount;
        const float fa = std::min (clipAmount / 0.1f, 1.0f);
        curveFade = (3.0f - 2.0f * fa) * fa * fa;
        curveOffset = tanhFast (curveBias * curveDrive);
        curveNorm = std::max (curveOffset - tanhFast ((curveBias - 1.0f) * curveDrive),
                              tanhFast ((curveBias + 1.0f) * curveDrive) - curveOffset);
    }
    const float drive = curveDrive, bias = curveBias, o = curveOffset, norm = curveNorm, fade = curveFade;
    const float ref = std::max (0.02f, peak);
    const float shaped = ref * (tanhFast ((y / ref + bias) * drive) - o) / norm;
    const float c = fade * (shaped - y);
    corr1 += (c - corr1) * correctionCoef;
    corr2 += (corr1 - corr2) * correctionCoef;
    corr3 += (corr2 - corr3) * correctionCoef;
    const float z = y + corr3;

    const float az = std::abs (z);
    const float target = az > ref ? ref / az : 1.0f;
    safetyGain += (target - safetyGain) * (safetyGain > target ? safetyDownCoef : safetyUpCoef);
    return z * safetyGain;
}
} // namespace qv::kick

namespace qv::kick
{
bool KickDynamics::canSkipSilence() const noexcept
{
    // holdMax is the memory's maximum as of the last slice and currentPeak the slice since: both
    // zero means every held peak is.
    if (currentPeak != 0.0f || holdMax != 0.0f)
        return false;
    if (std::abs (corr1) >= 1.0e-20f || std::abs (corr2) >= 1.0e-20f || std::abs (corr3) >= 1.0e-20f)
        return false;
    return std::all_of (lookahead.begin(), lookahead.end(), [] (float v) { return v == 0.0f; });
}

void KickDynamics::carrySilence (const DynamicsSettings& P, const SilenceStep& f) noexcept
{
    if (P.amount > 0.0f)
    {
        // Silence asks for no reduction (its level is -180 dB), so the reduction only releases;
        // the level falls towards silence less the reduction; the make-up follows what the
        // level allows, down at once, up slowly.
        gainReductionDb *= f.release;
        const float lvl = -180.0f - gainReductionDb;
        levelDb = lvl > levelDb ? lvl : lvl + (levelDb - lvl) * f.level;
        const float slope = 1.0f - 1.0f / P.ratio;
        const float m = std::max (std::min (-std::max (levelDb, -60.0f) - 1.0f, slope * 21.0f * P.amount), 0.0f);
        makeupDb = m < makeupDb ? m : m + (makeupDb - m) * f.makeup;
    }
    else
    {
        gainReductionDb = 0.0f;
    }
    peak *= f.peak;
    clipAmount = P.clip + (clipAmount - P.clip) * f.clipAmount;
    if (P.clip == 0.0f && clipAmount < 1e-5f)
        clipAmount = 0.0f;
    // Silence through the curve is silence: the correction stays at zero and the safety gain
    // recovers towards unity.
    safetyGain = clipAmount == 0.0f ? 1.0f : 1.0f + (safetyGain - 1.0f) * f.safetyUp;
}

void KickDynamics::skipSilence (const DynamicsSettings& P, int n) noexcept
{
    if (n <= 0)
        return;
    // The line and the memory hold zeros, so only where they stand matters to what comes next.
    if (! lookahead.empty())
        writeIndex = (writeIndex + n) % (int) lookahead.size();
    const int slices = (sampleInSlice + n) / sliceLength;
    sampleInSlice = (sampleInSlice + n) % sliceLength;
    holdIndex = (holdIndex + slices) % (int) holdPeaks.size();
    corr1 = corr2 = corr3 = 0.0f;

    // Whole steps with the factors made in prepare, then what is left as one shorter step, so
    // the envelopes stand exactly where n samples leave them when the next sound comes.
    int left = n;
    for (; left >= skipStep; left -= skipStep)
        carrySilence (P, { P.releaseStep, P.levelStep, makeupStep, peakStep, clipAmountStep, safetyUpStep });
    if (left > 0)
    {
        // Idle blocks come at one size: the shorter step's factors are kept for the next.
        if (left != restLength || P.releaseCoef != restReleaseCoef || P.levelCoef != restLevelCoef)
        {
            const auto over = [left] (double perSample) { return (float) std::pow (perSample, left); };
            rest = { over (1.0 - (double) P.releaseCoef), over (1.0 - (double) P.levelCoef), over (1.0 - (double) 0.001f),
                     over ((double) peakRelease), over (1.0 - (double) clipAmountCoef), over (1.0 - (double) safetyUpCoef) };
            restLength = left;
            restReleaseCoef = P.releaseCoef;
            restLevelCoef = P.levelCoef;
        }
        carrySilence (P, rest);
    }
    for (auto* v : { &gainReductionDb, &peak })
        if (std::abs (*v) < 1.0e-20f)
            *v = 0.0f;
}
} // namespace qv::kick
