#pragma once

// One voice of the style synthesizer as a plain record, the state-variable filter the voices, the
// equaliser and the tone filters share, and the small wave helpers of the voice sound. Audio
// thread only: the records live inside OvlanderEngine and nothing else touches them.

#include "framework/fx/Filters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace qv::styleplayer
{
constexpr int numStyles = 8;

enum Style
{
    keysStyle = 0,
    padStyle,
    bellStyle,
    stringsStyle,
    brassStyle,
    organStyle,
    leadStyle,
    pluckStyle
};

enum FrontType
{
    tineFront = 0,
    breathFront,
    malletFront,
    glassFront
};

/** The trapezoidal state-variable filter of the voices (the framework's integrator step), with
    its own setup: cutoff held within 10 Hz .. 0.45 x rate and resonance 0..1 mapped to damping
    k = 2 - 1.85 x resonance. */
struct Svf
{
    fx::SvfState s;  // ic1, ic2
    fx::SvfCoeffs c; // a1, a2, a3 (the output mix is not used here)
    float g = 0.1f, k = 1.4f;

    void setup (float cutoff, float resonance, double rate) noexcept;

    /** One step; gives the low-pass and band-pass outputs (high = x - k band - low). */
    void step (float x, float& low, float& band) noexcept { s.step (c, x, band, low); }

    /** Takes the coefficients of another filter, keeping this one's integrators. */
    void copyCoefficients (const Svf& o) noexcept
    {
        c = o.c;
        g = o.g;
        k = o.k;
    }
};

/** Glide and scoop curves over x in 0..1: 1 Straight, 2 Quick, 3 Late, anything else S Curve. The
    part of an offset still to go is (1 - curve) x offset. */
float shapeCurve (int shape, float x) noexcept;


/** sin (2 pi x) for x in cycles (|x| below 2^22), good to about 1e-7. Without branches: the
    voices call it for every partial of every sample. */
inline float sinCycles (float x) noexcept
{
    // Round to the nearest whole cycle by the 1.5 x 2^23 trick, fold into a quarter cycle, and
    // take an odd Taylor polynomial up to z^11 there.
    const float whole = (x + 12582912.0f) - 12582912.0f;
    const float f = x - whole;                    // -0.5..0.5
    const float a = std::abs (f);
    const float z = std::min (a, 0.5f - a) * 6.28318530718f; // 0..pi/2
    const float z2 = z * z;
    const float y = z * (1.0f + z2 * (-1.6666667e-1f + z2 * (8.3333333e-3f + z2 * (-1.9841270e-4f
                      + z2 * (2.7557319e-6f + z2 * -2.5052108e-8f)))));
    return std::copysign (y, f);
}

/** The PolyBLEP correction of a sawtooth at phase t with increment dt (and its inverse, which
    callers work out once: a division per sample would cost more than the rest). */
inline float blep (float t, float dt, float invDt) noexcept
{
    if (t < dt)
    {
        const float x = t * invDt;
        return 2.0f * x - x * x - 1.0f;
    }
    if (t > 1.0f - dt)
    {
        const float x = (t - 1.0f) * invDt;
        return x * x + 2.0f * x + 1.0f;
    }
    return 0.0f;
}

/** A PolyBLEP sawtooth: returns the value at the phase before the step and advances the phase by
    dt, wrapping at 1. */
inline float blepSaw (float& phase, float dt, float invDt) noexcept
{
    const float t = phase;
    const float b = blep (t, dt, invDt);
    phase = t + dt;
    if (phase >= 1.0f)
        phase -= 1.0f;
    return 2.0f * t - 1.0f - b;
}

inline float blepSaw (float& phase, float dt) noexcept { return blepSaw (phase, dt, 1.0f / dt); }

struct LeadMix
{
    float pulse, sine, saw;

    LeadMix (float colour, float partialFade) noexcept
        : pulse (0.7f * (1.0f - 2.0f * std::abs (colour - 0.5f)) * partialFade),
          sine (1.3f * std::clamp (1.0f - 2.0f * colour, 0.0f, 1.0f)),
          saw (0.8f * std::clamp (2.0f * colour - 1.0f, 0.0f, 1.0f))
    {
    }
};

/** The same with the colour's weights worked out once; a part whose weight is 0 is skipped. */
inline float leadWave (float& phaseA, float& phaseB, float dt, float invDt, const LeadMix& mix) noexcept
{
    const float a = blepSaw (phaseA, dt, invDt);
    const float b = blepSaw (phaseB, dt, invDt);
    const float c = phaseA;
    float value = mix.pulse * (a - b);
    if (mix.sine > 0.0f)
        value += mix.sine * sinCycles (c);
    if (mix.saw > 0.0f)
        value += mix.saw * (2.0f * c - 1.0f - blep (c, dt, invDt));
    return value;
}

inline float leadWave (float& phaseA, float& phaseB, float dt, float colour, float partialFade) noexcept
{
    return leadWave (phaseA, phaseB, dt, 1.0f / dt, LeadMix (colour, partialFade));
}

/** tanh by its [7/6] continued-fraction approximant, within 1e-4 of it everywhere (the argument
    is held within -5..5, where tanh is within 1e-4 of 1). */
inline float fastTanh (float x) noexcept
{
    const float c = std::clamp (x, -5.0f, 5.0f);
    const float c2 = c * c;
    const float y = c * (135135.0f + c2 * (17325.0f + c2 * (378.0f + c2)))
                  / (135135.0f + c2 * (62370.0f + c2 * (3150.0f + 28.0f * c2)));
    return std::clamp (y, -1.0f, 1.0f);
}

/** One voice: a main-style voice or one of its layers. */
struct OvlanderVoice
{
    bool active = false;
    bool held = false;      // key down
    bool pedalHeld = false; // released while the sustain pedal was down
    bool killed = false;    // fading out in 5 ms
    bool releasing = false;
    bool attacking = true;
    bool layer = false;     // plays a layer, not the main style

    int channel = 0;        // MIDI channel 1..16 of an MPE note, 0 for none
    float bend = 0.0f, pressure = 0.0f, timbre = 0.5f;
    int serial = 0;         // shared by the main voice and its layers
    int note = 60;          // as played: what the note-off must match
    int style = 0, front = 0;
    float velocity = 1.0f;
    float pitch = 60.0f;    // semitones, octave shifts included
    float env = 0.0f, sweepEnv = 0.0f, killGain = 1.0f;
    // Seconds since the start. Kept in double: a float stops advancing by 1/48000 once a held
    // note passes a few minutes, which would speed up the vibrato.
    double time = 0.0;
    std::array<float, 6> phase {};      // oscillators
    std::array<float, 3> frontPhase {}; // front partials
    float detune = 0.0f;                // cents
    float glideOffset = 0.0f, glideTime = 0.0f;
    double glideStart = 0.0;
    float scoopOffset = 0.0f, scoopTime = 0.0f;
    int age = 0;
    std::uint32_t random = 22222;
    Svf filterL, filterR, stage2L, stage2R, noiseFilter;

    /** The idle record: also what a voice is reset to before it starts. */
    OvlanderVoice() = default;

    /** The next value of the voice's linear congruential generator, 0..2. */
    float nextRandom() noexcept
    {
        random = random * 1664525u + 1013904223u;
        return (float) (random >> 8) * (1.0f / 8388608.0f);
    }
};
} // namespace qv::styleplayer
