// One frame through a voice's chain, in its order: envelope and fast fade, touch, gain and pan,
// lo-fi, filter with its envelope, transient shaper, three-band EQ, drive, then the destination,
// the sub oscillator and the sends. Every stage that is off costs one test.

#include "sampler/dsp/VoiceEngine.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

inline float follow (float y, float s, float rise, float fall) noexcept
{
    return y + (s - y) * (s > y ? rise : fall);
}
} // namespace

void SamplerVoice::updateEq() noexcept
{
    auto& k = call;
    // The first update takes the targets as they are, so a note starts with its EQ in place; later
    // ones glide.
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
        // The mid frequency glides in octaves: halfway from 400 to 1600 Hz is 800 Hz.
        eqMidHz = std::exp2 (std::log2 (eqMidHz) + (std::log2 (k.eqMidTarget) - std::log2 (eqMidHz)) * k.eqSmooth);
    }
    eqCoeffs[0].set (fx::Svf::design (fx::Svf::lowShelf, 100.0f, eqGain[0], 0.707f), k.rate);
    eqCoeffs[1].set (fx::Svf::design (fx::Svf::peak, eqMidHz, eqGain[1], 0.9f), k.rate);
    eqCoeffs[2].set (fx::Svf::design (fx::Svf::highShelf, 5000.0f, eqGain[2], 0.707f), k.rate);
}

// Adds one frame to the destinations at index and returns true once the voice is finished; the
// caller then has to retire it. Filters, followers and phases carry over from frame to frame, so
// frames must come in order and once each.
bool SamplerVoice::shapeFrame (int index, float left, float right) noexcept
{
    auto& k = call;
    switch (envStage)
    {
        case 0:
            envLevel += k.attackStep;
            if (envLevel >= 1.0f)
            {
                envLevel = 1.0f;
                envStage = 1;
            }
            break;
        case 1: envLevel = k.sustain + (envLevel - k.sustain) * k.decayCoef; break;
        // Release multiplies whatever level has been reached, so a key let go during the attack
        // falls from there without a jump.
        default: envLevel *= k.releaseCoef; break;
    }
    filterEnv *= k.filterDecayCoef;
    float d = 1.0f;
    // The fast fade is a straight line on top of the envelope and works in any stage.
    if (fadeRate > 0.0f)
    {
        fadeGain -= fadeRate;
        d = std::max (fadeGain, 0.0f);
    }
    float x[2] { left, right };

    if (touchLow)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float v3 = x[c] - touchIc2[c];
            const float bp = touchA * touchIc1[c] + touchB * v3;
            const float lp = touchIc2[c] + touchB * touchIc1[c] + touchC * v3;
            // The two states are the filter's memory, moved on by twice the output less the old
            // state. Both must be updated after bp and lp are taken from the old values.
            touchIc1[c] = 2.0f * bp - touchIc1[c];
            touchIc2[c] = 2.0f * lp - touchIc2[c];
            x[c] = lp;
        }
    }
    else if (touchBright)
    {
        // A hard key lifts and saturates what lies above about 2.5 kHz.
        for (int c = 0; c < 2; ++c)
        {
            touchLp[c] = x[c] + (touchLp[c] - x[c]) * touchCoef;
            // Dividing by the drive again leaves quiet signals at about their level, so the tanh
            // bends only the loud ones.
            x[c] = std::tanh (((x[c] - touchLp[c]) * touchBoost + x[c]) * touchDrive) / touchDrive;
        }
    }

    // Level and pan come after touch but before lo-fi and drive, so a quieter voice is also
    // crushed more coarsely and driven less.
    const float level = d * envLevel;
    x[0] *= level * k.gainLeft;
    x[1] *= level * k.gainRight;

    if (k.lofiOn)
    {
        lofiPhase += k.lofiStep;
        // With a step of 0.5 a new value is taken every second frame and repeated in between. At
        // 32 levels 0.3 is held as 10/32 = 0.3125.
        if (lofiPhase >= 1.0)
        {
            lofiPhase -= 1.0;
            for (int c = 0; c < 2; ++c)
                lofiHeld[c] = std::round (x[c] * k.lofiLevels) / k.lofiLevels;
        }
        x[0] = lofiHeld[0];
        x[1] = lofiHeld[1];
    }

    if (k.filterOn)
    {
        // The tangent and the power of two are worked out once in 16 frames; the filter itself
        // runs on each one.
        if (--filterCountdown < 0)
        {
            filterCountdown = 15;
            // The envelope spans up to six octaves either way: an amount of 0.5 at its peak lifts
            // 1 kHz to 8 kHz. The upper limit keeps the tangent below its pole at half the sample
            // rate.
            const double g = juce::jlimit (20.0, 0.45 * k.rate, (double) k.cutoff * std::exp2 (k.filterEnvAmount * 6.0 * filterEnv));
            const double w = std::tan (pi * g / k.rate);
            fa1 = (float) (1.0 / ((w + k.damping) * w + 1.0));
            fa2 = (float) (w * fa1);
            fa3 = (float) (w * fa2);
        }
        for (int c = 0; c < 2; ++c)
        {
            const float v3 = x[c] - ic2[c];
            const float bp = fa1 * ic1[c] + fa2 * v3;
            const float lp = ic2[c] + fa2 * ic1[c] + fa3 * v3;
            ic1[c] = 2.0f * bp - ic1[c];
            ic2[c] = 2.0f * lp - ic2[c];
            // Type 1 is the band-pass, type 2 the high-pass (the input less the other two parts),
            // anything else the low-pass.
            x[c] = k.filterType == 1 ? bp : k.filterType == 2 ? x[c] - k.damping * bp - lp : lp;
        }
    }

    if (k.trOn)
    {
        // The attack compares a fast follower with a slow one (the hit's rise); the sustain a
        // long-falling one with the fast one (the body after the hit).
        const float s = std::max (std::abs (x[0]), std::abs (x[1]));
        trFast = follow (trFast, s, k.aFastRise, k.aFall);
        trSlow = follow (trSlow, s, k.aSlowRise, k.aFall);
        trBody = follow (trBody, s, k.aFastRise, k.aBodyFall);
        if (--trCountdown < 0)
        {
            trCountdown = 7;
            // The small constant keeps silence from dividing by zero. A fast follower at 0.4 over
            // a slow one at 0.1 is a rise of 12 dB, which a full attack setting turns into a 9 dB
            // boost.
            const float rise = juce::jlimit (0.0f, 24.0f, 20.0f * std::log10 ((trFast + 1.0e-6f) / (trSlow + 1.0e-6f)));
            const float body = juce::jlimit (0.0f, 24.0f, 20.0f * std::log10 ((trBody + 1.0e-6f) / (trFast + 1.0e-6f)));
            const float dB = juce::jlimit (-24.0f, 18.0f, k.trAttack * 0.75f * rise + k.trSustain * 0.75f * body);
            trTarget = std::pow (10.0f, dB / 20.0f);
        }
        // The target changes only every eighth frame; this smoothing hides the steps.
        trGain += (trTarget - trGain) * k.aGain;
        x[0] *= trGain;
        x[1] *= trGain;
    }

    if (k.eqOn)
    {
        if (--eqCountdown < 0)
        {
            eqCountdown = 15;
            updateEq();
        }
        for (int c = 0; c < 2; ++c)
            for (int b = 0; b < 3; ++b)
            {
                float bp, lp;
                const float in = x[c];
                eqState[c][b].step (eqCoeffs[b], in, bp, lp);
                // The bands run in series, and each mixes its input, band and low parts into its
                // shelf or peak.
                x[c] = eqCoeffs[b].m0 * in + eqCoeffs[b].m1 * bp + eqCoeffs[b].m2 * lp;
            }
    }

    if (k.drive > 0.001f)
    {
        const float amount = 1.0f + 8.0f * k.drive;
        // At a drive of 0.5 the amount is 5 and the norm 0.447: quiet signals rise about 2.2 times
        // while peaks stay under 0.447.
        const float norm = 1.0f / std::sqrt (amount);
        x[0] = std::tanh (amount * x[0]) * norm;
        x[1] = std::tanh (amount * x[1]) * norm;
    }

    k.left[index] += x[0];
    k.right[index] += x[1];

    if (k.sub != nullptr)
    {
        float target;
        if (mode != 0)
            target = d * 0.5f * k.gain;
        else
        {
            // Beats: the sub follows the low end of the hit itself.
            const float m = 0.5f * (x[0] + x[1]);
            // Two one-pole low-passes in a row leave the hit's low end, and a follower with a
            // quick rise and a slow fall makes a level of it.
            subLp1 += (m - subLp1) * k.subB;
            subLp2 += (subLp1 - subLp2) * k.subB;
            const float a = std::abs (subLp2);
            subFollow += (a - subFollow) * (a > subFollow ? k.subRise : k.subFall);
            target = subFollow * 1.4f;
        }
        // Smoothing the level keeps the sine from clicking when the target jumps.
        subLevel += (target - subLevel) * k.subCoef;
        k.sub[index] += (float) std::sin (2.0 * pi * subPhase) * subLevel;
        subPhase += k.subFrequency;
        if (subPhase >= 1.0)
            subPhase -= std::floor (subPhase);
    }

    if (k.sends.echoLeft != nullptr && k.sends.echoRight != nullptr)
    {
        k.sends.echoLeft[index] += x[0] * k.echoSend;
        k.sends.echoRight[index] += x[1] * k.echoSend;
    }
    if (k.sends.roomLeft != nullptr && k.sends.roomRight != nullptr)
    {
        k.sends.roomLeft[index] += x[0] * k.roomSend;
        k.sends.roomRight[index] += x[1] * k.roomSend;
    }

    // Only a release or a finished fast fade ends a voice: one that has decayed to a sustain of
    // zero stays active until it is let go.
    return (envStage == 2 && envLevel < 1.0e-4f) || (fadeRate > 0.0f && fadeGain <= 0.0f);
}
} // namespace qv::sampler
