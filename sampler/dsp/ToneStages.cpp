/*
 * Turns one stereo frame into the next, with filter memories, followers and countdowns carried in
 * ToneStages from frame to frame. The costly maths (logarithms, powers, filter design) runs only
 * every 8th or 16th frame on a countdown, and the frames between reuse its result. The touch stage
 * works from coefficients that must be set beforehand, while the other two take their settings
 * from the VoiceCall.
 */
#include "sampler/dsp/ToneStages.h"

#include "sampler/dsp/Voice.h"

#include <algorithm>
#include <cmath>

// The seldom-used stages of a frame are kept out of line (see shapeFrame).
#if defined(_MSC_VER)
 #define QV_OUT_OF_LINE __declspec (noinline)
#else
 #define QV_OUT_OF_LINE __attribute__ ((noinline))
#endif

namespace qv::sampler
{
namespace
{
// rise and fall are the share of the gap closed per frame: from 0.2 toward 1.0 with rise 0.5 gives
// 0.6.
inline float follow (float y, float s, float rise, float fall) noexcept
{
    return y + (s - y) * (s > y ? rise : fall);
}
} // namespace

void ToneStages::updateEq (const VoiceCall& k) noexcept
{
    // The first design takes the targets at once, so a new voice doesn't sweep in from the
    // defaults.
    if (eqFirst)
    {
        eqFirst = false;
        for (int b = 0; b < 3; ++b)
            eqGain[b] = k.eqTarget[b];
        eqMidHz = k.eqMidTarget;
    }
    else
    {
        for (int b = 0; b < 3; ++b)
            eqGain[b] += (k.eqTarget[b] - eqGain[b]) * k.eqSmooth;
        // Gliding in octaves makes halfway from 400 to 1600 Hz come out at 800; both frequencies
        // must be above 0.
        eqMidHz = std::exp2 (std::log2 (eqMidHz) + (std::log2 (k.eqMidTarget) - std::log2 (eqMidHz)) * k.eqSmooth);
    }
    eqCoeffs[0].set (fx::Svf::design (fx::Svf::lowShelf, 100.0f, eqGain[0], 0.707f), k.rate);
    eqCoeffs[1].set (fx::Svf::design (fx::Svf::peak, eqMidHz, eqGain[1], 0.9f), k.rate);
    eqCoeffs[2].set (fx::Svf::design (fx::Svf::highShelf, 5000.0f, eqGain[2], 0.707f), k.rate);
}

QV_OUT_OF_LINE StereoFrame ToneStages::applyTouch (StereoFrame f) noexcept
{
    float x[2] { f.left, f.right };
    if (touchLow)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float v3 = x[c] - touchIc2[c];
            const float bp = touchA * touchIc1[c] + touchB * v3;
            const float lp = touchIc2[c] + touchB * touchIc1[c] + touchC * v3;
            touchIc1[c] = 2.0f * bp - touchIc1[c];
            touchIc2[c] = 2.0f * lp - touchIc2[c];
            x[c] = lp;
        }
    }
    else
    {
        // A hard key lifts and saturates what lies above about 2.5 kHz.
        for (int c = 0; c < 2; ++c)
        {
            touchLp[c] = x[c] + (touchLp[c] - x[c]) * touchCoef;
            // Dividing by the drive again keeps quiet signals at their level and caps the output
            // at 1 / touchDrive.
            x[c] = std::tanh (((x[c] - touchLp[c]) * touchBoost + x[c]) * touchDrive) / touchDrive;
        }
    }
    return { x[0], x[1] };
}

QV_OUT_OF_LINE StereoFrame ToneStages::applyTransient (const VoiceCall& k, StereoFrame f) noexcept
{
    // The attack compares a fast follower with a slow one (the hit's rise); the sustain a
    // long-falling one with the fast one (the body after the hit).
    const float s = std::max (std::abs (f.left), std::abs (f.right));
    trFast = follow (trFast, s, k.aFastRise, k.aFall);
    trSlow = follow (trSlow, s, k.aSlowRise, k.aFall);
    trBody = follow (trBody, s, k.aFastRise, k.aBodyFall);
    if (--trCountdown < 0)
    {
        trCountdown = 7;
        // The small offsets make silence read as 0 dB. A fast follower at four times the slow one
        // gives about 12 dB, so trAttack 1 alone lifts by about 9 dB.
        const float rise = juce::jlimit (0.0f, 24.0f, 20.0f * std::log10 ((trFast + 1.0e-6f) / (trSlow + 1.0e-6f)));
        const float body = juce::jlimit (0.0f, 24.0f, 20.0f * std::log10 ((trBody + 1.0e-6f) / (trFast + 1.0e-6f)));
        const float dB = juce::jlimit (-24.0f, 18.0f, k.trAttack * 0.75f * rise + k.trSustain * 0.75f * body);
        trTarget = std::pow (10.0f, dB / 20.0f);
    }
    trGain += (trTarget - trGain) * k.aGain;
    return { f.left * trGain, f.right * trGain };
}

QV_OUT_OF_LINE StereoFrame ToneStages::applyEq (const VoiceCall& k, StereoFrame f) noexcept
{
    if (--eqCountdown < 0)
    {
        // One design per 16 frames, so eqSmooth is a step per design, not per frame.
        eqCountdown = 15;
        updateEq (k);
    }
    float x[2] { f.left, f.right };
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 3; ++b)
        {
            float bp, lp;
            const float in = x[c];
            eqState[c][b].step (eqCoeffs[b], in, bp, lp);
            x[c] = eqCoeffs[b].m0 * in + eqCoeffs[b].m1 * bp + eqCoeffs[b].m2 * lp;
        }
    return { x[0], x[1] };
}
} // namespace qv::sampler
