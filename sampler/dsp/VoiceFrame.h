/*
 * Turns a voice's position into one output frame in two steps: readFrame interpolates the sample
 * at the position and moves on, then shapeFrame runs that pair through the chain and adds it to
 * the buffers at index. Both take their settings from call and keep running state in the voice, so
 * frames must be processed in order. interpolate relies on the copy and kernel that chooseLevel
 * leaves in call. The results have opposite senses: readFrame returns true while there is more to
 * read, shapeFrame once the envelope or fast fade has run out.
 */
#pragma once

// The frame-by-frame read and chain of a voice (Voice.h), inline for the render loops that call
// them once per frame: the engine's (VoiceRender.cpp) and the voice's own block read
// (VoiceRead.cpp). The read: region, loop with its crossfade, reverse, freeze grains and the
// interpolation on the chosen copy; the chain: envelope and fast fade, touch, gain and pan, lo-fi,
// filter with its envelope, transient shaper, EQ, drive, the destination, the sub oscillator and
// the sends.
//
// Threading contract: audio thread only, as the voice.

#include "sampler/dsp/SincRead.h"
#include "sampler/dsp/Voice.h"
#include "sampler/dsp/VoiceFilter.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
inline void SamplerVoice::interpolate (double x, float& left, float& right) const noexcept
{
    const float* l = call.levelData[0];
    const float* r = call.levelData[1];
    if (call.kernel == nullptr)
    {
        left = cubicRead (l, call.levelCount, x);
        right = r == l ? left : cubicRead (r, call.levelCount, x);
        return;
    }
    // x counts full-rate frames and scale converts it to the chosen copy: at level 2 the scale is
    // 0.25, so x = 1001 gives c = 250.25, base 250 and a row a quarter of the way through the
    // phases.
    const int taps = call.kernelTaps;
    const double c = x * call.scale;
    const double base = std::floor (c);
    const double phase = (c - base) * SincBank::phases;
    const int row = (int) phase;
    const float blend = (float) (phase - row);
    // The weights are blended between two neighbouring rows, so the table needs one more row after
    // the last phase for w1 to point at.
    const float* w0 = call.kernel + (size_t) row * (size_t) taps;
    const float* w1 = w0 + taps;
    const int first = (int) base + 1 - call.kernelHalf;
    const int last = call.levelCount - 1;

    if (first >= 0 && first + taps - 1 <= last)
    {
        const float* lp = l + first;
        const float* rp = r + first;
#if QV_SINC_AVX
        if (wideVectors)
        {
            if (r == l)
                left = right = dotBlendedWide (w0, w1, blend, lp, taps);
            else
                dotBlendedWide (w0, w1, blend, lp, rp, taps, left, right);
            return;
        }
#endif
        if (r == l)
            left = right = dotBlended (w0, w1, blend, lp, taps);
        else
            dotBlended (w0, w1, blend, lp, rp, taps, left, right);
        return;
    }
    // Near the ends of the data the outermost frames stand for those beyond.
    float sumL = 0.0f, sumR = 0.0f;
    for (int i = 0; i < taps; ++i)
    {
        const float w = w0[i] + blend * (w1[i] - w0[i]);
        const int k = juce::jlimit (0, last, first + i);
        sumL += w * l[k];
        sumR += w * r[k];
    }
    left = sumL;
    right = sumR;
}

inline bool SamplerVoice::readFrame (double increment, float& left, float& right) noexcept
{
    const double L = call.length;
    // Freezing is one-way here: from now on position stands still and two grains half a cycle
    // apart supply the sound.
    if (call.freezes && ! freezing && position >= call.freezePoint)
    {
        freezing = true;
        grainPhase[0] = 0.0;
        grainPhase[1] = 0.5;
    }

    double absolute;
    if (freezing)
    {
        // c is half a grain's width in sample frames. A phase step of 1 / grain then crosses the
        // grain at the normal increment, which keeps the pitch. The cap keeps the grain inside a
        // short region: with L = 1000 and c = 1000, c becomes 475 and the centre stays within 475
        // to 525.
        double c = call.grain * 0.5 * increment;
        if (2.0 * c > 0.95 * L)
            c = 0.475 * L;
        const double centre = juce::jlimit (c, std::max (c, L - c), call.freezePoint);
        left = right = 0.0f;
        for (auto& phase : grainPhase)
        {
            float gl, gr;
            interpolate (mapToSample ((phase - 0.5) * 2.0 * c + centre), gl, gr);
            // The sine-squared windows of two grains half a cycle apart always sum to 1, so the
            // frozen sound has no level ripple from the windowing.
            const float w = (float) std::pow (std::sin (juce::MathConstants<double>::pi * phase), 2.0);
            left += w * gl;
            right += w * gr;
            phase += 1.0 / call.grain;
            if (phase >= 1.0)
                phase -= 1.0;
        }
        absolute = mapToSample (centre);
    }
    else
    {
        absolute = mapToSample (position);
        interpolate (absolute, left, right);
        if (call.loops && call.crossfade > 0.0 && position >= call.loopEnd - call.crossfade)
        {
            // h rises from 0 to 1 up to the loop's end, where only the frame one loop length
            // earlier is heard, so the jump back continues the same sound. With loopEnd 1000,
            // crossfade 100 and loopLength 400, position 950 mixes frames 950 and 550 equally.
            const float h = (float) ((position - (call.loopEnd - call.crossfade)) / call.crossfade);
            float ol, orr;
            interpolate (mapToSample (position - call.loopLength), ol, orr);
            left = (1.0f - h) * left + h * ol;
            right = (1.0f - h) * right + h * orr;
        }
    }
    playhead = (float) (absolute * call.playheadScale);

    float g = 1.0f;
    if (age + 1.0 < call.fadeIn)
        g = (float) ((age + 1.0) / call.fadeIn);
    // The fade-out is measured in output frames, so it lasts equally long at any pitch: 50 sample
    // frames left at increment 2 are 25 output frames, a gain of 0.25 for a fadeOut of 100. The
    // floor under increment prevents a division by zero.
    if (! call.loops && ! call.freezes && call.fadeOut > 0.0)
        g *= (float) juce::jlimit (0.0, 1.0, (L - position) / std::max (increment, 1e-6) / call.fadeOut);
    left *= g;
    right *= g;
    age += 1.0;

    if (! freezing)
    {
        position += increment;
        if (call.loops)
            while (position >= call.loopEnd)
                position -= call.loopLength;
    }
    return call.loops || freezing || position < L;
}

inline bool SamplerVoice::shapeFrame (int index, float left, float right) noexcept
{
    // The touch, transient and EQ stages exist only in the true variant, so extras must be set
    // whenever one of them is on; otherwise its own flag has no effect.
    return call.extras ? shapeFrameWith<true> (index, left, right) : shapeFrameWith<false> (index, left, right);
}

template <bool extras>
inline bool SamplerVoice::shapeFrameWith (int index, float left, float right) noexcept
{
    auto& k = call;
    const float d = stepEnvelope (k, envLevel, envStage, fadeGain, fadeRate);
    filterEnv *= k.filterDecayCoef;
    if constexpr (extras)
        if (stages.touches())
        {
            const auto t = stages.applyTouch ({ left, right });
            left = t.left;
            right = t.right;
        }
    const float level = d * envLevel;
    float x[2] { level * left * k.gainLeft, level * right * k.gainRight };

    if (k.lofiOn)
    {
        // A new value is taken only when the phase wraps, so a step of 0.25 holds each one for
        // four frames. Rounding to lofiLevels of 8 turns 0.3 into 0.25.
        lofiPhase += k.lofiStep;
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
        // The coefficients are redesigned every 16 frames, since the tangent and exponential cost
        // too much per frame; ic1 and ic2 carry on across the change.
        if (--filterCountdown < 0)
        {
            filterCountdown = 15;
            designVoiceFilter (k, filterEnv, fa1, fa2, fa3);
        }
        for (int c = 0; c < 2; ++c)
        {
            const float v3 = x[c] - ic2[c];
            const float bp = fa1 * ic1[c] + fa2 * v3;
            const float lp = ic2[c] + fa2 * ic1[c] + fa3 * v3;
            ic1[c] = 2.0f * bp - ic1[c];
            ic2[c] = 2.0f * lp - ic2[c];
            x[c] = k.filterType == 1 ? bp : k.filterType == 2 ? x[c] - k.damping * bp - lp : lp;
        }
    }

    if constexpr (extras)
    {
        StereoFrame f { x[0], x[1] };
        if (k.trOn)
            f = stages.applyTransient (k, f);
        if (k.eqOn)
            f = stages.applyEq (k, f);
        x[0] = f.left;
        x[1] = f.right;
    }

    // The test also matters for level: an amount of zero would make tanh return silence.
    if (k.driveAmount > 0.0f)
    {
        x[0] = std::tanh (k.driveAmount * x[0]) * k.driveNorm;
        x[1] = std::tanh (k.driveAmount * x[1]) * k.driveNorm;
    }

    k.left[index] += x[0];
    k.right[index] += x[1];

    if (k.sub != nullptr)
    {
        float target;
        if (mode != PlayMode::beats)
            target = d * 0.5f * k.gain;
        else
        {
            // Beats: the sub follows the low end of the hit itself.
            const float m = 0.5f * (x[0] + x[1]);
            // Two one-pole low-passes in series keep the low end; its absolute value is then
            // followed with separate rise and fall rates.
            subLp1 += (m - subLp1) * k.subB;
            subLp2 += (subLp1 - subLp2) * k.subB;
            const float a = std::abs (subLp2);
            subFollow += (a - subFollow) * (a > subFollow ? k.subRise : k.subFall);
            target = subFollow * 1.4f;
        }
        subLevel += (target - subLevel) * k.subCoef;
        k.sub[index] += (float) std::sin (2.0 * juce::MathConstants<double>::pi * subPhase) * subLevel;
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

    // A near-zero level counts as the end only in stage 2, and an empty fadeGain only while a fade
    // is running.
    return (envStage == 2 && envLevel < 1.0e-4f) || (fadeRate > 0.0f && fadeGain <= 0.0f);
}
} // namespace qv::sampler
