// A voice's chain on a block of frames, one stage after the other: the envelope with the fast
// fade, gain and pan, lo-fi, the filter with its envelope, drive, the destination, the sub
// oscillator and the sends. Each stage does on every frame exactly what shapeFrameWith<false>
// does on one, in the same order, so the two give the same samples; taken stage by stage, the
// settings of the call stay in registers and the plain stages run over whole vectors.

#include "sampler/dsp/Voice.h"
#include "sampler/dsp/VoiceFilter.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <immintrin.h>
 #define QV_PAIRS 1
#else
 #define QV_PAIRS 0
#endif

namespace qv::sampler
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
}

int SamplerVoice::shapeBlock (int index, float* left, float* right, int n, bool& ended) noexcept
{
    auto& k = call;
    n = std::min (n, blockFrames);
    float faded[blockFrames], level[blockFrames];

    // The envelope first: the voice ends on the frame it falls silent, which bounds the rest.
    ended = false;
    int m = n;
    // Kept in locals: the stores into the frames could otherwise be the voice's own members.
    float env = envLevel, fade = fadeGain, rate = fadeRate;
    int stage = envStage;
    for (int i = 0; i < n; ++i)
    {
        const float d = stepEnvelope (k, env, stage, fade, rate);
        faded[i] = d;
        level[i] = d * env;
        if ((stage == 2 && env < 1.0e-4f) || (rate > 0.0f && fade <= 0.0f))
        {
            m = i + 1;
            ended = true;
            break;
        }
    }
    envLevel = env;
    fadeGain = fade;
    fadeRate = rate;
    envStage = stage;

    const float gainLeft = k.gainLeft, gainRight = k.gainRight;
    for (int i = 0; i < m; ++i)
    {
        left[i] = level[i] * left[i] * gainLeft;
        right[i] = level[i] * right[i] * gainRight;
    }

    if (k.lofiOn)
        for (int i = 0; i < m; ++i)
        {
            lofiPhase += k.lofiStep;
            if (lofiPhase >= 1.0)
            {
                lofiPhase -= 1.0;
                lofiHeld[0] = std::round (left[i] * k.lofiLevels) / k.lofiLevels;
                lofiHeld[1] = std::round (right[i] * k.lofiLevels) / k.lofiLevels;
            }
            left[i] = lofiHeld[0];
            right[i] = lofiHeld[1];
        }

    const float envCoef = k.filterDecayCoef;
    float fenv = filterEnv;
    if (k.filterOn)
    {
        float a1 = fa1, a2 = fa2, a3 = fa3;
        int countdown = filterCountdown;
        const float damping = k.damping;
        const int type = k.filterType;
#if QV_PAIRS
        // Both channels in the two low lanes, each lane doing what the scalar stage does.
        __m128 s1 = _mm_setr_ps (ic1[0], ic1[1], 0.0f, 0.0f), s2 = _mm_setr_ps (ic2[0], ic2[1], 0.0f, 0.0f);
        __m128 c1 = _mm_set1_ps (a1), c2 = _mm_set1_ps (a2), c3 = _mm_set1_ps (a3);
        const __m128 two = _mm_set1_ps (2.0f), damp = _mm_set1_ps (damping);
#else
        float l1 = ic1[0], l2 = ic2[0], r1 = ic1[1], r2 = ic2[1];
#endif
        for (int i = 0; i < m; ++i)
        {
            fenv *= envCoef;
            if (--countdown < 0)
            {
                countdown = 15;
                designVoiceFilter (k, fenv, a1, a2, a3);
#if QV_PAIRS
                c1 = _mm_set1_ps (a1);
                c2 = _mm_set1_ps (a2);
                c3 = _mm_set1_ps (a3);
#endif
            }
#if QV_PAIRS
            const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
            const __m128 v3 = _mm_sub_ps (x, s2);
            const __m128 bp = _mm_add_ps (_mm_mul_ps (c1, s1), _mm_mul_ps (c2, v3));
            const __m128 lp = _mm_add_ps (_mm_add_ps (s2, _mm_mul_ps (c2, s1)), _mm_mul_ps (c3, v3));
            s1 = _mm_sub_ps (_mm_mul_ps (two, bp), s1);
            s2 = _mm_sub_ps (_mm_mul_ps (two, lp), s2);
            const __m128 y = type == 1 ? bp : type == 2 ? _mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (damp, bp)), lp) : lp;
            _mm_store_ss (left + i, y);
            _mm_store_ss (right + i, _mm_shuffle_ps (y, y, 1));
#else
            const float lv3 = left[i] - l2, rv3 = right[i] - r2;
            const float lbp = a1 * l1 + a2 * lv3, rbp = a1 * r1 + a2 * rv3;
            const float llp = l2 + a2 * l1 + a3 * lv3, rlp = r2 + a2 * r1 + a3 * rv3;
            l1 = 2.0f * lbp - l1;
            l2 = 2.0f * llp - l2;
            r1 = 2.0f * rbp - r1;
            r2 = 2.0f * rlp - r2;
            if (type == 1)
            {
                left[i] = lbp;
                right[i] = rbp;
            }
            else if (type == 2)
            {
                left[i] = left[i] - damping * lbp - llp;
                right[i] = right[i] - damping * rbp - rlp;
            }
            else
            {
                left[i] = llp;
                right[i] = rlp;
            }
#endif
        }
        fa1 = a1;
        fa2 = a2;
        fa3 = a3;
        filterCountdown = countdown;
#if QV_PAIRS
        float held[4];
        _mm_storeu_ps (held, s1);
        ic1[0] = held[0];
        ic1[1] = held[1];
        _mm_storeu_ps (held, s2);
        ic2[0] = held[0];
        ic2[1] = held[1];
#else
        ic1[0] = l1;
        ic2[0] = l2;
        ic1[1] = r1;
        ic2[1] = r2;
#endif
    }
    else
        for (int i = 0; i < m; ++i)
            fenv *= envCoef;
    filterEnv = fenv;

    if (k.driveAmount > 0.0f)
        for (int i = 0; i < m; ++i)
        {
            left[i] = std::tanh (k.driveAmount * left[i]) * k.driveNorm;
            right[i] = std::tanh (k.driveAmount * right[i]) * k.driveNorm;
        }

    float* const outLeft = k.left + index;
    float* const outRight = k.right + index;
    for (int i = 0; i < m; ++i)
    {
        outLeft[i] += left[i];
        outRight[i] += right[i];
    }

    if (k.sub != nullptr)
        for (int i = 0; i < m; ++i)
        {
            float target;
            if (mode != PlayMode::beats)
                target = faded[i] * 0.5f * k.gain;
            else
            {
                // Beats: the sub follows the low end of the hit itself.
                const float s = 0.5f * (left[i] + right[i]);
                subLp1 += (s - subLp1) * k.subB;
                subLp2 += (subLp1 - subLp2) * k.subB;
                const float a = std::abs (subLp2);
                subFollow += (a - subFollow) * (a > subFollow ? k.subRise : k.subFall);
                target = subFollow * 1.4f;
            }
            subLevel += (target - subLevel) * k.subCoef;
            k.sub[index + i] += (float) std::sin (2.0 * pi * subPhase) * subLevel;
            subPhase += k.subFrequency;
            if (subPhase >= 1.0)
                subPhase -= std::floor (subPhase);
        }

    auto send = [&] (float* toLeft, float* toRight, float amount)
    {
        if (toLeft == nullptr || toRight == nullptr)
            return;
        toLeft += index;
        toRight += index;
        for (int i = 0; i < m; ++i)
        {
            toLeft[i] += left[i] * amount;
            toRight[i] += right[i] * amount;
        }
    };
    send (k.sends.echoLeft, k.sends.echoRight, k.echoSend);
    send (k.sends.roomLeft, k.sends.roomRight, k.roomSend);
    return m;
}
} // namespace qv::sampler
