#pragma once

// One voice of the style synthesizer as a plain record, the state-variable filter the voices, the
// equaliser and the tone filters share, and the small wave helpers of the voice sound. Audio
// thread only: the records live inside OvlanderEngine and nothing else touches them.

#include "framework/fx/Filters.h"

#include <array>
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

/** A PolyBLEP sawtooth: returns the value at the phase before the step and advances the phase by
    dt, wrapping at 1. */
float blepSaw (float& phase, float dt) noexcept;

/** The lead's blended wave from two phases half a cycle apart: a sine at colour 0, a pulse at
    0.5 and a sawtooth at 1. `partialFade` is the fade of the third partial. */
float leadWave (float& phaseA, float& phaseB, float dt, float colour, float partialFade) noexcept;

/** sin (2 pi x) for x in cycles (any value), by a polynomial good to about 1e-7. */
float sinCycles (float x) noexcept;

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
