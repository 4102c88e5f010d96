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

// Takes off the whole part, so a step of more than one cycle is handled too: 2.25 becomes 0.25.
// Values below 1, negative ones included, pass unchanged.
inline float wrap (float p) noexcept { return p >= 1.0f ? p - (float) (int) p : p; }

/** An exponential decay exp(-t / tau) stepped by multiplication, seeded from the true time at
    each slice so rounding never builds up. */
struct Decay
{
    float value = 1.0f, factor = 1.0f;

    Decay() = default;
    Decay (double t, double tau, float perSample) noexcept : value ((float) std::exp (-t / tau)), factor (perSample) {}

    // Returns the value before stepping it, so the first sample of a slice gets exp(-t / tau)
    // itself.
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
    // Seconds: a linear rise to 1, then an exponential fall that reaches about 1 % after the
    // second time.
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

// Time constants in seconds. Indices below tineFrontDecay are fixed, those from it on stretch with
// the front length: 0.12 becomes 0.24 s at Lf = 2. The two tables follow the order of the decay
// indices, so a new index needs its entry at the same place.
double OvlanderEngine::decayTau (int index, float Lf) noexcept
{
    static constexpr double fixed[] = { 0.45, 0.02, 0.9, 0.22, 0.06, 0.0015, 0.006, 0.008 };
    static constexpr double perLength[] = { 0.12, 0.09, 0.05, 0.5, 0.3, 0.18 };
    return index < tineFrontDecay ? fixed[index] : perLength[index - tineFrontDecay] * Lf;
}

// Works out the per-sample factors ahead, so that rendering a slice needs no exponential for them.
// renderStyle seeds its decays from decayTau with its own Lf but steps them with these factors, so
// they must belong to the same rate and the same clamped length; the last two assignments record
// which ones they were made for.
void OvlanderEngine::updateDecayFactors (float Lf) noexcept
{
    for (int i = 0; i < numDecays; ++i)
        decayFactors[(size_t) i] = (float) std::exp (-1.0 / (decayTau (i, Lf) * rate));
    for (int st = 0; st < numStyles; ++st)
    {
        const SweepShape sw = sweepShape (st);
        // At 48 kHz the brass rise of 0.06 s is 2880 steps of 1/2880.
        sweepRiseStep[(size_t) st] = (float) (1.0 / (sw.rise * rate));
        // exp(-4.6) is about 0.01, which is what makes the fall time a time to 1 %.
        sweepFallFactor[(size_t) st] = (float) std::exp (-4.6 / (sw.fall * rate));
    }
    decaysRate = rate;
    decaysFrontLength = Lf;
}

// Sets coefficients only, so it can be called while a note sounds without disturbing the filter's
// memory.
void Svf::setup (float cutoff, float resonance, double rate) noexcept
{
    // The tangent grows without bound towards half the rate; at 0.45 x rate g is still about 6.3.
    const double f = std::clamp ((double) cutoff, 10.0, 0.45 * rate);
    g = (float) std::tan (pi * f / rate);
    // Damping runs from 2 with no resonance down to 0.15 at full, and never reaches zero, where
    // the filter would ring on for ever.
    k = 2.0f - 1.85f * std::clamp (resonance, 0.0f, 1.0f);
    c.a1 = 1.0f / (1.0f + g * (g + k));
    c.a2 = g * c.a1;
    c.a3 = g * c.a2;
}

// Maps 0..1 onto 0..1 with both ends fixed, which lets the callers use 1 - curve as the share
// still to go. Halfway, the shapes give 0.5, 0.875, 0.125 and, for the default S-curve, 0.5. x is
// not clamped here.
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

// Turns the voice's style into a template argument, so the oscillator branch is chosen once per
// slice and not per sample. An unknown style gets silent oscillators, while its envelopes and its
// front still run.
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

// Adds one slice of a voice to the outputs. Pitch, cutoff and gains are settled from the state at
// the slice's start, the first pass fills the oscillator and front arrays, and the second applies
// filters and envelopes. n must not exceed 16, the size of those arrays. The decay factors must be
// up to date for the rate and the front length.
template <int style>
void OvlanderEngine::renderStyle (const StyleSettings& s, OvlanderVoice& voice, float* left, float* right, int n) noexcept
{
    // Worked on as a local copy: the output buffers could otherwise alias the voice's floats,
    // and every phase and filter state would go through memory on every sample.
    OvlanderVoice v = voice;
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
        // The scoop counts from the note's start. With an offset of -2 semitones and the linear
        // shape, half the time leaves -1 to go; at the end the time is zeroed so that later slices
        // skip this.
        const float x = std::min (t / v.scoopTime, 1.0f);
        scoopToGo = (1.0f - shapeCurve (s.scoopshape, x)) * v.scoopOffset;
        if (x >= 1.0f)
            v.scoopTime = 0.0f;
    }
    float glideToGo = 0.0f;
    if (v.glideTime > 0.0f)
    {
        // Measured from glideStart on the voice's own clock, so a glide can begin in the middle of
        // a note. An offset of 12 with shape 3 has 12 x (1 - 0.125) = 10.5 semitones to go at half
        // time.
        const float x = (float) std::min ((t0 - v.glideStart) / (double) v.glideTime, 1.0);
        glideToGo = (1.0f - shapeCurve (s.glideshape, x)) * v.glideOffset;
        if (x >= 1.0f)
            v.glideTime = v.glideOffset = 0.0f;
    }
    float cutoffFactor = 1.0f, mpeGain = 1.0f;
    if (v.channel >= 1 && v.channel <= 16)
    {
        const auto& e = expression[(size_t) v.channel];
        // A released or killed voice keeps the expression it had, so a later note on the same
        // channel does not bend its tail.
        if (! v.releasing && ! v.killed)
        {
            v.bend += (e.bend - v.bend) * fast;
            v.pressure += (e.pressure - v.pressure) * slow;
            v.timbre += (e.timbre - v.timbre) * slow;
        }
        // Timbre 0.5 is neutral; 0 and 1 move the cutoff by 1.5 octaves down and up, and full
        // pressure adds 1.2 octaves.
        cutoffFactor = std::exp2 ((v.timbre - 0.5f) * 3.0f + v.pressure * 1.2f);
        mpeGain = 1.0f + 0.8f * v.pressure;
    }
    // The sum is in semitones with 69 at 440 Hz; modVibrato and detune are in cents, hence the
    // 0.01. A plain pitch of 60 gives about 261.6 Hz.
    const float f0 = 440.0f * std::exp2 ((glideToGo + v.pitch + scoopToGo + vibrato + bend
                                          + (modVibrato + v.detune) * 0.01f + v.bend - 69.0f) / 12.0f);
    // Cycles per sample, the unit of the phase increments below.
    const float P = f0 / fr;

    const float u = v.velocity;
    // The constant 3.3219281 is log2 of 10. Full sensitivity at half velocity gives 10^-0.75,
    // about 0.18 or -15 dB; velocity 1 gives 1 at any sensitivity.
    const float velocityGain = std::exp2 (-1.5f * 3.3219281f * s.velsens * (1.0f - u)); // 10^x
    // Lowers the FM depth of keys and bell for high notes: 1 at pitch 60, 0.6 at 84, held at 0.45
    // from 93 up and at 1.25 from 45 down.
    const float keyTrack = std::clamp (1.0f - (v.pitch - 60.0f) / 60.0f, 0.45f, 1.25f);

    // Clamped because it indexes the per-style tables, which the silent default style reads as
    // well.
    const auto si = (size_t) std::clamp (v.style, 0, numStyles - 1);
    float b = bright;
    if (v.layer)
        b = std::clamp (b + 0.5f * layerTone[si], 0.0f, 1.0f);
    // Octaves above 120 Hz. Brightness 0.5 at pitch 72 gives 3.7 + 0.5 octaves, about 2205 Hz,
    // before sweep, velocity and expression. The sweep envelope is the value left by the previous
    // slice, so the cutoff moves once per slice; setup holds it in range.
    const float cutoff = 120.0f
                       * std::exp2 (7.4f * b + 0.5f * (v.pitch - 60.0f) / 12.0f + 5.0f * sweep * v.sweepEnv
                                    + 0.8f * u * s.velsens)
                       * cutoffFactor;
    v.filterL.setup (cutoff, bite, rate);
    // Both sides share one cutoff, so the tangent is taken once and the right side copies the
    // result.
    v.filterR.copyCoefficients (v.filterL);
    const float w0 = filterWeight[0], w1 = filterWeight[1], w2 = 1.8f * filterWeight[2], w3 = filterWeight[3];
    // The second stage, fed by the first one's low-pass, is needed only for the steeper mode. It
    // is set up and stepped under the same condition, and takes half the resonance.
    if (w1 > 0.0f)
    {
        v.stage2L.setup (cutoff, 0.5f * bite, rate);
        v.stage2R.copyCoefficients (v.stage2L);
    }

    const EnvelopeCoefficients& env = v.layer ? layerCoefficients[si] : mainEnvelope;
    const float sus = v.layer ? s.layerEnvelope[si].sustain : sustain;
    // Only the main voice carries a front; zero here switches it off for a layer voice.
    const float Fl = v.layer ? 0.0f : frontlvl * 0.25f * velocityGain * (0.5f * u + 0.5f) * layerBalance;
    const float level = v.layer ? layerLevel[si] : 1.0f;
    float gl = 1.0f, gr = 1.0f; // the main voice is always centred
    if (v.layer)
    {
        // Equal-power pan scaled by the square root of 2: the centre gives 1 on both sides, the
        // same as the main voice, and hard left gives about 1.41 and 0.
        const float panAngle = (std::clamp (layerPan[si], -1.0f, 1.0f) + 1.0f) * (float) (pi / 4.0);
        gl = 1.41421356f * std::cos (panAngle);
        gr = 1.41421356f * std::sin (panAngle);
    }
    const float G = velocityGain * 0.2f * styleGain[si] * layerBalance * level * mpeGain;
    const float Lf = std::clamp (s.frontlen, 0.25f, 4.0f);
    // Five time constants of the longest decay that scales with Lf (0.5 x Lf), which by then is
    // below 0.7 %.
    const float frontWindow = 2.5f * Lf;

    const float sweepRiseTime = sweepShape (style).rise;
    const float sweepRise = sweepRiseStep[si], sweepFall = sweepFallFactor[si];
    // A killed voice fades linearly over 5 ms, 240 samples at 48 kHz.
    const float killStep = 1.0f / (0.005f * fr);

    // Shared by the styles.
    const float col = colour, wd = width;
    const float d = detuneCents, Dn = detuneDown, Up = detuneUp;
    // Weight for a partial at m x f0: 1 up to 0.35 x rate, 0 from 0.45 x rate, linear between. At
    // 48 kHz a partial at 19200 Hz gets one half, so partials fade out before they could fold
    // back.
    auto fade = [f0, fr] (float m) { return std::clamp ((0.45f * fr - m * f0) / (0.1f * fr), 0.0f, 1.0f); };

    // First pass: the oscillators and the front for the whole slice into small arrays. Phases
    // are taken as start + i x increment, so the sine-heavy loops have no carried dependency
    // and vectorize; the saws keep their per-sample step.
    float oscL[16], oscR[16], frontRaw[16];
    // Modulation depths are written in radians but sinCycles takes cycles.
    constexpr float inv2pi = 1.0f / 6.28318530718f;
    auto& p = v.phase;
    auto& q = v.frontPhase;
    // Moves a phase on by the whole slice. The loops work from copies of the starting phases, so
    // this has to follow them and use the same increment; the floor brings the result back below
    // one cycle.
    auto advance = [n] (float& phase, float increment)
    {
        const float x = phase + (float) n * increment;
        phase = x - std::floor (x);
    };
    float decays[16], decays2[16];
    auto fillDecay = [n, this, Lf] (float* out, double from, int index)
    {
        // Seeding from the voice's time and stepping with the stored factor keeps slices of
        // different lengths on one curve.
        Decay decay (from, decayTau (index, Lf), decayFactors[(size_t) index]);
        for (int i = 0; i < n; ++i)
            out[i] = decay.next();
    };

    if constexpr (style == keysStyle)
    {
        // The peak modulation depth, in cycles. It falls with the note from the full value to a
        // quarter, so the tone starts bright and mellows.
        const float c1 = (0.65f * u + 0.35f) * (3.2f * col + 0.4f) * keyTrack * inv2pi;
        // The two sides use 35 % of the detuning.
        const float inc1 = P * (1.0f + 0.35f * (Dn - 1.0f));
        const float inc2 = P * (1.0f + 0.35f * (Up - 1.0f));
        const float tineGain = (col + 0.3f) * 0.12f * u * fade (14.0f);
        fillDecay (decays, t0, keysIndexDecay);
        fillDecay (decays2, t0, keysTineDecay);
        const float p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5], P14 = 14.0f * P;
        for (int i = 0; i < n; ++i)
        {
            const float fi = (float) i;
            const float index = (decays[i] * 0.75f + 0.25f) * c1;
            oscL[i] = sinCycles (p0 + fi * inc1 + index * sinCycles (p1 + fi * inc1));
            oscR[i] = sinCycles (p2 + fi * inc2 + index * sinCycles (p3 + fi * inc2));
        }
        // The tine dies away within a fraction of a second; below 1e-7 it is left out.
        if (decays2[0] * tineGain > 1.0e-7f)
            for (int i = 0; i < n; ++i)
            {
                const float fi = (float) i;
                const float tine = decays2[i] * tineGain * sinCycles (p4 + fi * P + 1.5f * inv2pi * sinCycles (p5 + fi * P14));
                oscL[i] += tine;
                oscR[i] += tine;
            }
        advance (p[0], inc1);
        advance (p[1], inc1);
        advance (p[2], inc2);
        advance (p[3], inc2);
        // The tine's phases move on even when its loop was skipped.
        advance (p[4], P);
        advance (p[5], P14);
    }
    else if constexpr (style == padStyle)
    {
        // Colour trades sines for saws: 0 gives 0.25 saw and 1.2 sine, 1 gives saw alone.
        const float m = 0.75f * col + 0.25f, nn = 1.6f * (1.0f - m);
        // The sub-octave is silent up to pitch 48 and full from 60, which keeps low chords from
        // getting heavy.
        const float subGain = 0.3f * std::clamp ((v.pitch - 48.0f) / 12.0f, 0.0f, 1.0f);
        float sd[16], sc[16], su[16];
        // These starting phases must be read before the saw loop, because blepSaw moves the phase
        // it is given.
        const float pd = p[0], pu = p[2], ps = p[3];
        const float dd = P * Dn, du = P * Up, idd = 1.0f / dd, idc = 1.0f / P, idu = 1.0f / du;
        for (int i = 0; i < n; ++i)
        {
            sd[i] = blepSaw (p[0], dd, idd);
            sc[i] = blepSaw (p[1], P, idc);
            su[i] = blepSaw (p[2], du, idu);
        }
        const float incD = P * Dn, incU = P * Up, incS = 0.5f * P;
        for (int i = 0; i < n; ++i)
        {
            const float fi = (float) i;
            // The sines of the detuned pair are taken after their saws' steps.
            const float down = m * sd[i] + nn * sinCycles (pd + (fi + 1.0f) * incD);
            const float up = m * su[i] + nn * sinCycles (pu + (fi + 1.0f) * incU);
            const float centre = subGain * sinCycles (ps + fi * incS) + 0.7f * m * sc[i];
            // Spread 0 puts the lower voice on the right and the upper on the left, 0.5 makes both
            // sides equal and 1 swaps them.
            oscR[i] = (1.0f - spread) * down + spread * up + centre;
            oscL[i] = (1.0f - spread) * up + spread * down + centre;
        }
        advance (p[3], incS);
    }
    else if constexpr (style == bellStyle)
    {
        fillDecay (decays, t0, bellIndexDecay);
        // The modulator sits at 3.5 x f0, which makes the partials inharmonic. The depth fades as
        // that frequency nears the limit and settles at 30 % of its start.
        const float c1 = fade (3.5f) * (0.6f * u + 0.4f) * (4.0f * col + 1.0f) * keyTrack * inv2pi;
        const float c2 = 0.35f * fade (2.0f);
        const float p0 = p[0], p1 = p[1], p2 = p[2], inc1 = 3.5f * P, inc2 = 2.0f * P * Up;
        for (int i = 0; i < n; ++i)
        {
            const float fi = (float) i;
            const float index = c1 * (decays[i] * 0.7f + 0.3f);
            const float carrier = sinCycles (p0 + fi * P + index * sinCycles (p1 + fi * inc1));
            const float partial = c2 * sinCycles (p2 + fi * inc2);
            // The sides differ only in which part carries the factor Dn; at Dn = 1 they are equal.
            oscR[i] = carrier * Dn + partial;
            oscL[i] = partial * Dn + carrier;
        }
        advance (p[0], P);
        advance (p[1], inc1);
        advance (p[2], inc2);
    }
    else if constexpr (style == stringsStyle)
    {
        // The second pair lies 1.6 times as far out as d says: d = 10 cents gives 16 cents, a
        // ratio of about 1.0093. It is mixed in at 0.8.
        const float qd = std::exp2 (1.6f * d / 1200.0f);
        const float octaveGain = 0.35f * col * fade (2.0f);
        const float d1 = P * Dn, d2 = P / qd, d3 = P * Up, d4 = P * qd, d5 = 2.0f * P;
        const float i1 = 1.0f / d1, i2 = 1.0f / d2, i3 = 1.0f / d3, i4 = 1.0f / d4, i5 = 1.0f / d5;
        for (int i = 0; i < n; ++i)
        {
            const float a1 = blepSaw (p[0], d1, i1), a2 = blepSaw (p[1], d2, i2);
            const float a3 = blepSaw (p[2], d3, i3), a4 = blepSaw (p[3], d4, i4);
            const float octave = blepSaw (p[4], d5, i5) * octaveGain;
            const float down = 0.8f * a2 + a1, up = 0.8f * a4 + a3;
            oscR[i] = (1.0f - spread) * down + spread * up + octave;
            oscL[i] = (1.0f - spread) * up + spread * down + octave;
        }
    }
    else if constexpr (style == brassStyle)
    {
        const float inc1 = P * std::exp2 (-0.4f * d / 1200.0f), inc2 = P * std::exp2 (0.4f * d / 1200.0f);
        // Dividing by tanh(h) makes an input of 1 come out near 1.4 at any drive, so colour
        // changes the bite more than the peak level.
        const float h = 3.0f * col + 1.0f, outGain = 1.4f / std::tanh (h);
        float x1[16], x2[16];
        const float inv1 = 1.0f / inc1, inv2 = 1.0f / inc2;
        for (int i = 0; i < n; ++i)
        {
            x1[i] = blepSaw (p[0], inc1, inv1);
            x2[i] = blepSaw (p[1], inc2, inv2);
        }
        for (int i = 0; i < n; ++i)
        {
            // The sides are mixed before the saturation, so each drives its own curve; the second
            // saw of each mix enters at 0.6.
            const float m = (1.0f - spread) * x2[i] + spread * x1[i];
            const float nn = (1.0f - spread) * x1[i] + spread * x2[i];
            oscR[i] = outGain * fastTanh ((0.6f * m + nn) * h);
            oscL[i] = outGain * fastTanh ((0.6f * nn + m) * h);
        }
    }
    else if constexpr (style == organStyle)
    {
        fillDecay (decays, t0, organTwelfthDecay);
        const float octGain = (0.5f * col + 0.3f) * fade (2.0f);
        // The third harmonic has a struck part that dies away, stronger with velocity, on top of a
        // steady part set by colour.
        const float twelfthVel = 0.55f * u + 0.25f, twelfthBase = 0.5f * col + 0.12f, twelfthFade = fade (3.0f);
        const float fifteenthGain = (0.55f * col + 0.08f) * fade (4.0f);
        const float incDetuned = P * std::exp2 (0.5f * d / 1200.0f), spreadGain = 0.35f * wd;
        const float p0 = p[0], p1 = p[1], p2 = p[2], p3 = p[3], p4 = p[4], p5 = p[5];
        const float P2 = 2.0f * P, P3 = 3.0f * P, P4 = 4.0f * P, Ph = 0.5f * P;
        for (int i = 0; i < n; ++i)
        {
            const float fi = (float) i;
            const float mix = 0.55f * (0.45f * sinCycles (p0 + fi * Ph) + sinCycles (p1 + fi * P)
                                       + octGain * sinCycles (p2 + fi * P2)
                                       + (decays[i] * twelfthVel + twelfthBase) * twelfthFade * sinCycles (p3 + fi * P3)
                                       + fifteenthGain * sinCycles (p4 + fi * P4));
            // Added on one side and taken from the other, so it widens the sound yet cancels when
            // the two sides are summed.
            const float detuned = spreadGain * sinCycles (p5 + fi * incDetuned);
            oscR[i] = mix - detuned;
            oscL[i] = mix + detuned;
        }
        advance (p[0], Ph);
        advance (p[1], P);
        advance (p[2], P2);
        advance (p[3], P3);
        advance (p[4], P4);
        advance (p[5], incDetuned);
    }
    else if constexpr (style == leadStyle)
    {
        const float subGain = std::clamp (3.0f * col, 0.0f, 1.0f) * 0.45f;
        // j blends from the clean wave to the clipped one and reaches 1 at colour 0.25, after
        // which only the clipped wave is left.
        const float h = 1.5f * col + 1.0f, j = std::clamp (4.0f * col, 0.0f, 1.0f), clipGain = 1.2f * j / std::tanh (h);
        // The lead's wave (leadWave) split in two: the saws' steps per sample, then the sines and
        // the soft clip over the slice.
        const LeadMix mix (col, fade (3.0f));
        const float dd = P * Dn, du = P * Up, idd = 1.0f / dd, idu = 1.0f / du;
        float pulse1[16], pulse2[16], c1[16], c2[16], saw1[16] {}, saw2[16] {};
        for (int i = 0; i < n; ++i)
        {
            // The difference of two equal saws is a pulse whose width is the distance between
            // their phases. Both take the same step, so the width holds through the note.
            pulse1[i] = blepSaw (p[0], dd, idd) - blepSaw (p[1], dd, idd);
            pulse2[i] = blepSaw (p[2], du, idu) - blepSaw (p[3], du, idu);
            c1[i] = p[0];
            c2[i] = p[2];
        }
        if (mix.saw > 0.0f)
            for (int i = 0; i < n; ++i)
            {
                // Built from the phase noted after the pulse's step, so the third wave stays in
                // line with it and the oscillator is not stepped twice.
                saw1[i] = 2.0f * c1[i] - 1.0f - blep (c1[i], dd, idd);
                saw2[i] = 2.0f * c2[i] - 1.0f - blep (c2[i], du, idu);
            }
        const float ps = p[4], incS = 0.5f * P;
        for (int i = 0; i < n; ++i)
        {
            const float wave1 = mix.pulse * pulse1[i] + mix.sine * sinCycles (c1[i]) + mix.saw * saw1[i];
            const float wave2 = mix.pulse * pulse2[i] + mix.sine * sinCycles (c2[i]) + mix.saw * saw2[i];
            const float sub = sinCycles (ps + (float) i * incS) * subGain;
            const float m = (1.0f - spread) * wave1 + spread * wave2 + sub;
            const float nn = (1.0f - spread) * wave2 + spread * wave1 + sub;
            oscR[i] = clipGain * fastTanh (h * m) + 1.1f * (1.0f - j) * m;
            oscL[i] = clipGain * fastTanh (h * nn) + 1.1f * (1.0f - j) * nn;
        }
        advance (p[4], incS);
    }
    else if constexpr (style == pluckStyle)
    {
        fillDecay (decays, t0, pluckPingDecay);
        fillDecay (decays2, t0, pluckNoiseDecay);
        const float pingGain = 0.4f * fade (2.0f), noiseGain = 0.35f * u;
        float gs[16], hs[16], noise[16];
        const float dd = P * Dn, du = P * Up, idd = 1.0f / dd, idu = 1.0f / du;
        for (int i = 0; i < n; ++i)
        {
            const float g1 = blepSaw (p[0], dd, idd), g2 = blepSaw (p[1], dd, idd);
            const float h1 = blepSaw (p[2], du, idu), h2 = blepSaw (p[3], du, idu);
            // Colour 0 gives a pulse at 0.75, colour 1 a plain saw. The second saw steps either
            // way, so the pulse keeps its width.
            gs[i] = 0.75f * (1.0f - col) * (g1 - g2) + col * g1;
            hs[i] = 0.75f * (1.0f - col) * (h1 - h2) + col * h1;
            noise[i] = decays2[i] * noiseGain * (v.nextRandom() - 1.0f);
        }
        const float pp = p[4], P2 = 2.0f * P;
        for (int i = 0; i < n; ++i)
        {
            const float ping = decays[i] * pingGain * sinCycles (pp + (float) i * P2);
            oscR[i] = (1.0f - spread) * gs[i] + spread * hs[i] + ping + noise[i];
            oscL[i] = (1.0f - spread) * hs[i] + spread * gs[i] + ping + noise[i];
        }
        advance (p[4], P2);
    }
    else
    {
        for (int i = 0; i < n; ++i)
            oscL[i] = oscR[i] = 0.0f;
    }

    // Tested with the time at the slice's start; the second pass tests each sample again, since
    // the window can end inside a slice.
    const bool frontOn = Fl > 1.0e-5f && t < frontWindow;
    if (frontOn)
    {
        switch (v.front)
        {
            case tineFront:
            {
                fillDecay (decays, t0, tineFrontDecay);
                const float depth = 2.0f * inv2pi * fade (11.13f), gain = fade (4.0f);
                const float q0 = q[0], q1 = q[1], inc0 = 4.0f * P, inc1 = 11.13f * P;
                for (int i = 0; i < n; ++i)
                {
                    const float fi = (float) i;
                    // One decay drives both the modulation depth and the loudness, so the tine
                    // gets purer as it fades.
                    frontRaw[i] = sinCycles (q0 + fi * inc0 + decays[i] * depth * sinCycles (q1 + fi * inc1)) * decays[i] * gain;
                }
                advance (q[0], inc0);
                advance (q[1], inc1);
                break;
            }
            case breathFront:
            {
                // Tuned once, on the note's first slice, and held from then on, so glides and
                // bends do not move the breath. A 440 Hz start gives 1100 Hz.
                if (t0 == 0.0)
                    v.noiseFilter.setup (std::clamp (2.5f * f0, 700.0f, 6000.0f), 0.55f, rate);
                fillDecay (decays, t0, breathFrontDecay);
                fillDecay (decays2, t0, breathRiseDecay);
                for (int i = 0; i < n; ++i)
                {
                    float lp, bp;
                    v.noiseFilter.step (v.nextRandom() - 1.0f, lp, bp);
                    // The rise is 1 minus a decay, so the breath starts from zero.
                    frontRaw[i] = (1.0f - decays2[i]) * decays[i] * 2.2f * bp;
                }
                break;
            }
            case malletFront:
            {
                fillDecay (decays, t0, malletFrontDecay);
                fillDecay (decays2, t0, malletSweepDecay);
                float phases[16];
                for (int i = 0; i < n; ++i)
                {
                    // From 9 f0 falling to 3 f0.
                    phases[i] = q[0];
                    // The step changes from sample to sample, so the phase has to be summed in
                    // order; the stored phases leave the sines to a loop of their own. Nine times
                    // P can pass a whole cycle on very high notes, which wrap allows for.
                    q[0] = wrap (q[0] + (2.0f * decays2[i] + 1.0f) * 3.0f * P);
                }
                const float gain = 1.2f * fade (9.0f);
                for (int i = 0; i < n; ++i)
                    frontRaw[i] = decays[i] * gain * sinCycles (phases[i]);
                break;
            }
            default:
            {
                fillDecay (decays, t0, glassDecayA);
                fillDecay (decays2, t0, glassDecayB);
                float decays3[16];
                fillDecay (decays3, t0, glassDecayC);
                // Three inharmonic partials, each with its own decay and its own fade near the
                // upper limit.
                const float ga = 0.6f * fade (2.76f), gb = 0.36f * fade (5.4f), gc = 0.21f * fade (8.93f);
                const float q0 = q[0], q1 = q[1], q2 = q[2], inc0 = 2.76f * P, inc1 = 5.4f * P, inc2 = 8.93f * P;
                for (int i = 0; i < n; ++i)
                {
                    const float fi = (float) i;
                    frontRaw[i] = ga * decays[i] * sinCycles (q0 + fi * inc0) + gb * decays2[i] * sinCycles (q1 + fi * inc1)
                                + gc * decays3[i] * sinCycles (q2 + fi * inc2);
                }
                advance (q[0], inc0);
                advance (q[1], inc1);
                advance (q[2], inc2);
                break;
            }
        }
    }

    // Second pass: envelopes, the kill fade, the filter, the front's gain and the output.
    float e = v.env, e2 = v.sweepEnv, kill = v.killGain;
    double time = t0;
    // Tells the compiler that the two outputs do not overlap, so the caller must pass separate
    // buffers.
    float* __restrict outLeft = left;
    float* __restrict outRight = right;

    for (int i = 0; i < n; ++i)
    {
        // Release comes first, so a note let go during its attack falls from the level it has
        // reached.
        if (v.releasing)
            e *= env.releaseFactor;
        else if (v.attacking)
        {
            // The attack is linear and held at 1; the decay then closes a fixed share of the
            // distance to the sustain level per sample.
            e += env.attackStep;
            if (e >= 1.0f)
            {
                e = 1.0f;
                v.attacking = false;
            }
        }
        else
            e = (e - sus) * env.decayFactor + sus;

        // Runs on time alone and ignores release: up in a straight line, then down towards zero.
        // The cutoff sees it from the next slice on.
        if ((float) time < sweepRiseTime)
            e2 = std::min (e2 + sweepRise, 1.0f);
        else
            e2 *= sweepFall;

        if (v.killed)
        {
            kill -= killStep;
            // Checked before the sample is written, so the fade never goes negative. The rest of
            // the slice gets nothing from this voice.
            if (kill <= 0.0f)
            {
                v.active = false;
                break;
            }
        }

        const float inL = oscL[i], inR = oscR[i];
        float lowL, bandL, lowR, bandR;
        v.filterL.step (inL, lowL, bandL);
        v.filterR.step (inR, lowR, bandR);
        // The high-pass is what remains of the input after low-pass and damped band-pass. The four
        // weights blend the modes, so a mode change can be a crossfade.
        float yl = w0 * lowL + w2 * bandL + w3 * (inL - v.filterL.k * bandL - lowL);
        float yr = w0 * lowR + w2 * bandR + w3 * (inR - v.filterR.k * bandR - lowR);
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
            const float x = std::min (tf / 0.0015f, 1.0f);
            // A smooth 1.5 ms fade-in, 72 samples at 48 kHz, avoids a click. The front bypasses
            // the filter and the envelope; after release it follows the envelope only below 0.125,
            // where 8 x e drops under 1.
            frontValue = frontRaw[i] * x * x * (3.0f - 2.0f * x) * Fl * (v.releasing ? std::min (8.0f * e, 1.0f) : 1.0f) * kill;
        }

        const float g = G * e * kill;
        // Adds to what is there, so voices and layers mix in the same buffers, which have to be
        // cleared beforehand.
        outLeft[i] += g * gl * yl + frontValue;
        outRight[i] += g * gr * yr + frontValue;

        time += dt;
        // A voice ends after release once it is below -80 dB and its front is off or over.
        // Otherwise it goes on until 1e-6, where the front's release gain is down to 8e-6.
        if (v.releasing && e < 1.0e-4f && (Fl < 1.0e-5f || (float) time > frontWindow || e < 1.0e-6f))
        {
            v.active = false;
            break;
        }
    }

    // Both early exits land here too, so the flag cleared on the local copy reaches the caller's
    // voice with the last line.
    v.env = e;
    v.sweepEnv = e2;
    v.killGain = kill;
    v.time = time;
    voice = v;
}
} // namespace qv::styleplayer
