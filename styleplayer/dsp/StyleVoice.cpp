// The sound of one style voice: the eight styles' oscillators, the state-variable filter in its
// four modes, the amplitude and sweep envelopes, the front (a short attack sound added to the
// main voice), pitch with glide, scoop, vibrato, bends and MPE, spread, pan and gains. Whatever
// holds still within a slice of at most 16 samples is worked out once per slice; oscillators,
// envelopes and filters run per sample.

#include "styleplayer/dsp/OvlanderEngine.h"

#include <algorithm>
#include <cmath>

namespace qv::styleplayer
{
namespace
{
constexpr double pi = 3.14159265358979323846;

inline float wrap (float p) noexcept { return p >= 1.0f ? p - (float) (int) p : p; }

/** The PolyBLEP correction of a sawtooth at phase t with increment dt. */
inline float blep (float t, float dt) noexcept
{
    if (t < dt)
    {
        const float x = t / dt;
        return 2.0f * x - x * x - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        const float x = (t - 1.0f) / dt;
        return x * x + 2.0f * x + 1.0f;
    }
    return 0.0f;
}

/** An exponential decay exp(-t / tau) stepped by multiplication, seeded from the true time at
    each slice so rounding never builds up. */
struct Decay
{
    float value = 1.0f, factor = 1.0f;

    Decay() = default;
    Decay (double t, double tau, double rate) noexcept
        : value ((float) std::exp (-t / tau)), factor ((float) std::exp (-1.0 / (tau * rate)))
    {
    }

    float next() noexcept
    {
        const float v = value;
        value *= factor;
        return v;
    }
};

constexpr float styleGain[numStyles] = { 1.15f, 0.88f, 0.88f, 0.52f, 0.70f, 0.80f, 0.45f, 0.90f };

struct SweepShape
{
    float rise, fall;
};

constexpr SweepShape sweepShape (int style) noexcept
{
    return style == brassStyle ? SweepShape { 0.06f, 0.45f }
         : style == leadStyle  ? SweepShape { 0.03f, 0.45f }
         : style == pluckStyle ? SweepShape { 0.012f, 0.16f }
                               : SweepShape { 0.006f, 0.45f };
}
} // namespace

void Svf::setup (float cutoff, float resonance, double rate) noexcept
{
    const double f = std::clamp ((double) cutoff, 10.0, 0.45 * rate);
    g = (float) std::tan (pi * f / rate);
    k = 2.0f - 1.85f * std::clamp (resonance, 0.0f, 1.0f);
    c.a1 = 1.0f / (1.0f + g * (g + k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
}

float shapeCurve (int shape, float x) noexcept
{
    switch (shape)
    {
        case 1:  return x;
        case 2:  return 1.0f - (1.0f - x) * (1.0f - x) * (1.0f - x);
        case 3:  return x * x * x;
        default: return x * x * (3.0f - 2.0f * x);
    }
}

float blepSaw (float& phase, float dt) noexcept
{
    const float t = phase;
    const float b = blep (t, dt);
    phase = t + dt;
    if (phase >= 1.0f)
        phase -= 1.0f;
    return 2.0f * t - 1.0f - b;
}

float sinCycles (float x) noexcept
{
    // Into -0.5..0.5 cycles, folded into -0.25..0.25, then an odd Taylor polynomial to x^11.
    float f = x - (float) (int) x;
    if (f < 0.0f)
        f += 1.0f;
    if (f >= 0.5f)
        f -= 1.0f;
    if (f > 0.25f)
        f = 0.5f - f;
    else if (f < -0.25f)
        f = -0.5f - f;
    const float z = f * 6.28318530718f, z2 = z * z;
    return z * (1.0f + z2 * (-1.6666667e-1f + z2 * (8.3333333e-3f + z2 * (-1.9841270e-4f
                + z2 * (2.7557319e-6f + z2 * -2.5052108e-8f)))));
}

float leadWave (float& phaseA, float& phaseB, float dt, float colour, float partialFade) noexcept
{
    const float a = blepSaw (phaseA, dt);
    const float b = blepSaw (phaseB, dt);
    const float c = phaseA;
    const float saw = 2.0f * c - 1.0f - blep (c, dt);
    return 0.7f * (1.0f - 2.0f * std::abs (colour - 0.5f)) * (a - b) * partialFade
         + 1.3f * std::clamp (1.0f - 2.0f * colour, 0.0f, 1.0f) * sinCycles (c)
         + 0.8f * std::clamp (2.0f * colour - 1.0f, 0.0f, 1.0f) * saw;
}

void OvlanderEngine::renderVoice (const StyleSettings& s, OvlanderVoice& v, float* left, float* right, int n) noexcept
{
    switch (v.style)
    {
        case keysStyle:    renderStyle<keysStyle> (s, v, left, right, n); break;
        case padStyle:     renderStyle<padStyle> (s, v, left, right, n); break;
        case bellStyle:    renderStyle<bellStyle> (s, v, left, right, n); break;
        case stringsStyle: renderStyle<stringsStyle> (s, v, left, right, n); break;
        case brassStyle:   renderStyle<brassStyle> (s, v, left, right, n); break;
        case organStyle:   renderStyle<organStyle> (s, v, left, right, n); break;
        case leadStyle:    renderStyle<leadStyle> (s, v, left, right, n); break;
        case pluckStyle:   renderStyle<pluckStyle> (s, v, left, right, n); break;
        default:           renderStyle<-1> (s, v, left, right, n); break;
    }
}

template <int style>
void OvlanderEngine::renderStyle (const StyleSettings& s, OvlanderVoice& v, float* left, float* right, int n) noexcept
{
    const double t0 = v.time;
    const float t = (float) t0;
    const float fr = (float) rate;
    const double dt = 1.0 / rate;

    // Pitch: vibrato fading in between 0.3 and 0.8 s, scoop and glide still to go, bends.
    const float vibrato = s.vibrato > 0.001f
                            ? (float) std::sin (33.929203 * t0) * s.vibrato * 0.3f * std::clamp ((t - 0.3f) * 2.0f, 0.0f, 1.0f)
                            : 0.0f;
    float scoopToGo = 0.0f;
    if (v.scoopTime > 0.0f)
    {
        const float x = std::min (t / v.scoopTime, 1.0f);
        scoopToGo = (1.0f - shapeCurve (s.scoopshape, x)) * v.scoopOffset;
        if (x >= 1.0f)
            v.scoopTime = 0.0f;
    }
    float glideToGo = 0.0f;
    if (v.glideTime > 0.0f)
    {
        const float x = (float) std::min ((t0 - v.glideStart) / (double) v.glideTime, 1.0);
        glideToGo = (1.0f - shapeCurve (s.glideshape, x)) * v.glideOffset;
        if (x >= 1.0f)
            v.glideTime = v.glideOffset = 0.0f;
    }
    float cutoffFactor = 1.0f, mpeGain = 1.0f;
    if (v.channel >= 1 && v.channel <= 16)
    {
        const auto& e = expression[(size_t) v.channel];
        if (! v.releasing && ! v.killed)
        {
            v.bend += (e.bend - v.bend) * fast;
            v.pressure += (e.pressure - v.pressure) * slow;
            v.timbre += (e.timbre - v.timbre) * slow;
        }
        cutoffFactor = std::exp2 ((v.timbre - 0.5f) * 3.0f + v.pressure * 1.2f);
        mpeGain = 1.0f + 0.8f * v.pressure;
    }
    const float f0 = 440.0f * std::exp2 ((glideToGo + v.pitch + scoopToGo + vibrato + bend
                                          + (modVibrato + v.detune) * 0.01f + v.bend - 69.0f) / 12.0f);
    const float P = f0 / fr;

    const float u = v.velocity;
    const float velocityGain = std::pow (10.0f, -1.5f * s.velsens * (1.0f - u));
    const float keyTrack = std::clamp (1.0f - (v.pitch - 60.0f) / 60.0f, 0.45f, 1.25f);

    const auto si = (size_t) std::clamp (v.style, 0, numStyles - 1);
    float b = bright;
    if (v.layer)
        b = std::clamp (b + 0.5f * layerTone[si], 0.0f, 1.0f);
    const float cutoff = 120.0f
                       * std::exp2 (7.4f * b + 0.5f * (v.pitch - 60.0f) / 12.0f + 5.0f * sweep * v.sweepEnv
                                    + 0.8f * u * s.velsens)
                       * cutoffFactor;
    v.filterL.setup (cutoff, bite, rate);
    v.filterR.copyCoefficients (v.filterL);
    const float w0 = filterWeight[0], w1 = filterWeight[1], w2 = 1.8f * filterWeight[2], w3 = filterWeight[3];
    if (w1 > 0.0f)
    {
        v.stage2L.setup (cutoff, 0.5f * bite, rate);
        v.stage2R.copyCoefficients (v.stage2L);
    }

    const EnvelopeCoefficients& env = v.layer ? layerCoefficients[si] : mainEnvelope;
    const float sus = v.layer ? s.layerEnvelope[si].sustain : sustain;
    const float Fl = v.layer ? 0.0f : frontlvl * 0.25f * velocityGain * (0.5f * u + 0.5f) * layerBalance;
    const float level = v.layer ? layerLevel[si] : 1.0f;
    const float panAngle = ((v.layer ? std::clamp (layerPan[si], -1.0f, 1.0f) : 0.0f) + 1.0f) * (float) (pi / 4.0);
    const float gl = 1.41421356f * std::cos (panAngle), gr = 1.41421356f * std::sin (panAngle);
    const float G = velocityGain * 0.2f * styleGain[si] * layerBalance * level * mpeGain;
    const float Lf = std::clamp (s.frontlen, 0.25f, 4.0f);
    const float frontWindow = 2.5f * Lf;

    const SweepShape sw = sweepShape (style);
    const float sweepRise = 1.0f / (sw.rise * fr);
    const float sweepFall = std::exp (-4.6f / (sw.fall * fr));
    const float killStep = 1.0f / (0.005f * fr);

    // Shared by the styles.
    const float col = colour, wd = width;
    const float spread = 0.5f + 0.5f * wd;
    const float d = 14.0f * wd;
    const float Dn = std::exp2 (-d / 1200.0f), Up = std::exp2 (d / 1200.0f);
    auto fade = [f0, fr] (float m) { return std::clamp ((0.45f * fr - m * f0) / (0.1f * fr), 0.0f, 1.0f); };

    // Per-style constants of the slice.
    [[maybe_unused]] float c1 = 0.0f, c2 = 0.0f, c3 = 0.0f, c4 = 0.0f, c5 = 0.0f, c6 = 0.0f;
    [[maybe_unused]] float fa = 0.0f, fb = 0.0f, fc = 0.0f;
    [[maybe_unused]] Decay decay1, decay2;
    if constexpr (style == keysStyle)
    {
        decay1 = Decay (t0, 0.45, rate);
        decay2 = Decay (t0, 0.02, rate);
        c1 = (0.65f * u + 0.35f) * (3.2f * col + 0.4f) * keyTrack;
        c2 = P * (1.0f + 0.35f * (Dn - 1.0f));
        c3 = P * (1.0f + 0.35f * (Up - 1.0f));
        c4 = (col + 0.3f) * 0.12f * u * fade (14.0f);
    }
    else if constexpr (style == padStyle)
    {
        c1 = 0.75f * col + 0.25f;
        c2 = 1.6f * (1.0f - c1);
        c3 = 0.3f * std::clamp ((v.pitch - 48.0f) / 12.0f, 0.0f, 1.0f);
    }
    else if constexpr (style == bellStyle)
    {
        decay1 = Decay (t0, 0.9, rate);
        c1 = fade (3.5f) * (0.6f * u + 0.4f) * (4.0f * col + 1.0f) * keyTrack;
        c2 = 0.35f * fade (2.0f);
    }
    else if constexpr (style == stringsStyle)
    {
        c1 = std::exp2 (1.6f * d / 1200.0f);
        c2 = 0.35f * col * fade (2.0f);
    }
    else if constexpr (style == brassStyle)
    {
        c1 = P * std::exp2 (-0.4f * d / 1200.0f);
        c2 = P * std::exp2 (0.4f * d / 1200.0f);
        c3 = 3.0f * col + 1.0f;
        c4 = 1.4f / std::tanh (c3);
    }
    else if constexpr (style == organStyle)
    {
        decay1 = Decay (t0, 0.22, rate);
        c1 = (0.5f * col + 0.3f) * fade (2.0f);
        c2 = 0.55f * u + 0.25f;
        c3 = 0.5f * col + 0.12f;
        c4 = fade (3.0f);
        c5 = (0.55f * col + 0.08f) * fade (4.0f);
        c6 = P * std::exp2 (0.5f * d / 1200.0f);
    }
    else if constexpr (style == leadStyle)
    {
        c1 = std::clamp (3.0f * col, 0.0f, 1.0f) * 0.45f;
        c2 = 1.5f * col + 1.0f;
        c3 = std::clamp (4.0f * col, 0.0f, 1.0f);
        c4 = 1.2f * c3 / std::tanh (c2);
        c5 = fade (3.0f);
    }
    else if constexpr (style == pluckStyle)
    {
        decay1 = Decay (t0, 0.06, rate);
        decay2 = Decay (t0, 0.0015, rate);
        c1 = 0.4f * fade (2.0f);
        c2 = 0.35f * u;
    }

    // The front's decays and fades.
    const bool frontOn = Fl > 1.0e-5f && t < frontWindow;
    Decay front1, front2, front3, frontFast;
    if (frontOn)
    {
        switch (v.front)
        {
            case tineFront:   front1 = Decay (t0, 0.12 * Lf, rate); fa = fade (11.13f); fb = fade (4.0f); break;
            case breathFront: front1 = Decay (t0, 0.09 * Lf, rate); frontFast = Decay (t0, 0.006, rate); break;
            case malletFront: front1 = Decay (t0, 0.05 * Lf, rate); frontFast = Decay (t0, 0.008, rate); fa = fade (9.0f); break;
            default:
                front1 = Decay (t0, 0.5 * Lf, rate);
                front2 = Decay (t0, 0.3 * Lf, rate);
                front3 = Decay (t0, 0.18 * Lf, rate);
                fa = fade (2.76f);
                fb = fade (5.4f);
                fc = fade (8.93f);
                break;
        }
        if (v.front == breathFront && t0 == 0.0)
            v.noiseFilter.setup (std::clamp (2.5f * f0, 700.0f, 6000.0f), 0.55f, rate);
    }

    float e = v.env, e2 = v.sweepEnv, kill = v.killGain;
    auto& p = v.phase;
    auto& q = v.frontPhase;
    double time = t0;

    for (int i = 0; i < n; ++i)
    {
        if (v.releasing)
            e *= env.releaseFactor;
        else if (v.attacking)
        {
            e += env.attackStep;
            if (e >= 1.0f)
            {
                e = 1.0f;
                v.attacking = false;
            }
        }
        else
            e = (e - sus) * env.decayFactor + sus;

        if ((float) time < sw.rise)
            e2 = std::min (e2 + sweepRise, 1.0f);
        else
            e2 *= sweepFall;

        if (v.killed)
        {
            kill -= killStep;
            if (kill <= 0.0f)
            {
                v.active = false;
                break;
            }
        }

        float outL = 0.0f, outR = 0.0f;
        if constexpr (style == keysStyle)
        {
            const float index = (decay1.next() * 0.75f + 0.25f) * c1 * (1.0f / 6.28318530718f);
            const float pair1 = sinCycles (p[0] + index * sinCycles (p[1]));
            const float pair2 = sinCycles (p[2] + index * sinCycles (p[3]));
            const float tine = decay2.next() * c4 * sinCycles (p[4] + 1.5f * (1.0f / 6.28318530718f) * sinCycles (p[5]));
            p[0] = wrap (p[0] + c2);
            p[1] = wrap (p[1] + c2);
            p[2] = wrap (p[2] + c3);
            p[3] = wrap (p[3] + c3);
            p[4] = wrap (p[4] + P);
            p[5] = wrap (p[5] + 14.0f * P);
            outL = tine + pair1;
            outR = tine + pair2;
        }
        else if constexpr (style == padStyle)
        {
            const float sd = blepSaw (p[0], P * Dn), sc = blepSaw (p[1], P), su = blepSaw (p[2], P * Up);
            const float sub = sinCycles (p[3]);
            p[3] = wrap (p[3] + 0.5f * P);
            const float down = c1 * sd + c2 * sinCycles (p[0]);
            const float up = c1 * su + c2 * sinCycles (p[2]);
            const float centre = c3 * sub + 0.7f * c1 * sc;
            outR = (1.0f - spread) * down + spread * up + centre;
            outL = (1.0f - spread) * up + spread * down + centre;
        }
        else if constexpr (style == bellStyle)
        {
            const float modulator = sinCycles (p[1]);
            const float index = c1 * (decay1.next() * 0.7f + 0.3f) * (1.0f / 6.28318530718f);
            const float carrier = sinCycles (p[0] + index * modulator);
            const float partial = c2 * sinCycles (p[2]);
            p[0] = wrap (p[0] + P);
            p[1] = wrap (p[1] + 3.5f * P);
            p[2] = wrap (p[2] + 2.0f * P * Up);
            outR = carrier * Dn + partial;
            outL = partial * Dn + carrier;
        }
        else if constexpr (style == stringsStyle)
        {
            const float a1 = blepSaw (p[0], P * Dn), a2 = blepSaw (p[1], P / c1);
            const float a3 = blepSaw (p[2], P * Up), a4 = blepSaw (p[3], P * c1);
            const float octave = blepSaw (p[4], 2.0f * P) * c2;
            const float down = 0.8f * a2 + a1, up = 0.8f * a4 + a3;
            outR = (1.0f - spread) * down + spread * up + octave;
            outL = (1.0f - spread) * up + spread * down + octave;
        }
        else if constexpr (style == brassStyle)
        {
            const float x1 = blepSaw (p[0], c1), x2 = blepSaw (p[1], c2);
            const float m = (1.0f - spread) * x2 + spread * x1;
            const float nn = (1.0f - spread) * x1 + spread * x2;
            outR = c4 * std::tanh ((0.6f * m + nn) * c3);
            outL = c4 * std::tanh ((0.6f * nn + m) * c3);
        }
        else if constexpr (style == organStyle)
        {
            const float mix = 0.55f * (0.45f * sinCycles (p[0]) + sinCycles (p[1]) + c1 * sinCycles (p[2])
                                       + (decay1.next() * c2 + c3) * c4 * sinCycles (p[3]) + c5 * sinCycles (p[4]));
            const float detuned = 0.35f * wd * sinCycles (p[5]);
            p[0] = wrap (p[0] + 0.5f * P);
            p[1] = wrap (p[1] + P);
            p[2] = wrap (p[2] + 2.0f * P);
            p[3] = wrap (p[3] + 3.0f * P);
            p[4] = wrap (p[4] + 4.0f * P);
            p[5] = wrap (p[5] + c6);
            outR = mix - detuned;
            outL = mix + detuned;
        }
        else if constexpr (style == leadStyle)
        {
            const float wave1 = leadWave (p[0], p[1], P * Dn, col, c5);
            const float wave2 = leadWave (p[2], p[3], P * Up, col, c5);
            const float sub = sinCycles (p[4]) * c1;
            p[4] = wrap (p[4] + 0.5f * P);
            const float m = (1.0f - spread) * wave1 + spread * wave2 + sub;
            const float nn = (1.0f - spread) * wave2 + spread * wave1 + sub;
            outR = c4 * std::tanh (c2 * m) + 1.1f * (1.0f - c3) * m;
            outL = c4 * std::tanh (c2 * nn) + 1.1f * (1.0f - c3) * nn;
        }
        else if constexpr (style == pluckStyle)
        {
            const float g1 = blepSaw (p[0], P * Dn), g2 = blepSaw (p[1], P * Dn);
            const float h1 = blepSaw (p[2], P * Up), h2 = blepSaw (p[3], P * Up);
            const float gs = 0.75f * (1.0f - col) * (g1 - g2) + col * g1;
            const float hs = 0.75f * (1.0f - col) * (h1 - h2) + col * h1;
            const float ping = decay1.next() * c1 * sinCycles (p[4]);
            p[4] = wrap (p[4] + 2.0f * P);
            const float noise = decay2.next() * c2 * (v.nextRandom() - 1.0f);
            outR = (1.0f - spread) * gs + spread * hs + ping + noise;
            outL = (1.0f - spread) * hs + spread * gs + ping + noise;
        }

        float lowL, bandL, lowR, bandR;
        v.filterL.step (outL, lowL, bandL);
        v.filterR.step (outR, lowR, bandR);
        float yl = w0 * lowL + w2 * bandL + w3 * (outL - v.filterL.k * bandL - lowL);
        float yr = w0 * lowR + w2 * bandR + w3 * (outR - v.filterR.k * bandR - lowR);
        if (w1 > 0.0f)
        {
            float l2, b2;
            v.stage2L.step (lowL, l2, b2);
            yl += w1 * l2;
            v.stage2R.step (lowR, l2, b2);
            yr += w1 * l2;
        }

        float frontValue = 0.0f;
        const float tf = (float) time;
        if (frontOn && tf < frontWindow)
        {
            switch (v.front)
            {
                case tineFront:
                {
                    const float e1 = front1.next();
                    frontValue = sinCycles (q[0] + 2.0f * e1 * (1.0f / 6.28318530718f) * sinCycles (q[1]) * fa) * e1 * fb;
                    q[0] = wrap (q[0] + 4.0f * P);
                    q[1] = wrap (q[1] + 11.13f * P);
                    break;
                }
                case breathFront:
                {
                    float lp, bp;
                    v.noiseFilter.step (v.nextRandom() - 1.0f, lp, bp);
                    frontValue = (1.0f - frontFast.next()) * front1.next() * 2.2f * bp;
                    break;
                }
                case malletFront:
                    frontValue = front1.next() * 1.2f * sinCycles (q[0]) * fa;
                    q[0] = wrap (q[0] + (2.0f * frontFast.next() + 1.0f) * 3.0f * P);
                    break;
                default:
                    frontValue = 0.6f * (front1.next() * sinCycles (q[0]) * fa
                                         + 0.6f * front2.next() * sinCycles (q[1]) * fb
                                         + 0.35f * front3.next() * sinCycles (q[2]) * fc);
                    q[0] = wrap (q[0] + 2.76f * P);
                    q[1] = wrap (q[1] + 5.4f * P);
                    q[2] = wrap (q[2] + 8.93f * P);
                    break;
            }
            const float x = std::min (tf / 0.0015f, 1.0f);
            frontValue *= x * x * (3.0f - 2.0f * x) * Fl * (v.releasing ? std::min (8.0f * e, 1.0f) : 1.0f) * kill;
        }

        const float g = G * e * kill;
        left[i] += g * gl * yl + frontValue;
        right[i] += g * gr * yr + frontValue;

        time += dt;
        if (v.releasing && e < 1.0e-4f && (Fl < 1.0e-5f || (float) time > frontWindow || e < 1.0e-6f))
        {
            v.active = false;
            break;
        }
    }

    v.env = e;
    v.sweepEnv = e2;
    v.killGain = kill;
    v.time = time;
}
} // namespace qv::styleplayer
