#pragma once

// The style synthesizer's mod effect: tremolo, auto-pan, a six-stage phaser and a tape wow and
// flutter, crossfaded over 20 ms when the type changes. Audio thread only; prepare sizes the lines.

#include "framework/audio/DelayLine.h"

#include <cstdint>

namespace qv::styleplayer
{
class ModFx
{
public:
    enum Type
    {
        tremolo = 0,
        pan = 1,
        phaser = 2,
        tape = 3
    };

    void prepare (double sampleRate);
    /** Clears lines, all-pass and tape states and puts the first-call marks back. */
    void reset() noexcept;

    /** In place; type 0..3, rateHz (held within 0.05..20), depth 0..1. */
    void process (float* left, float* right, int n, int type, float rateHz, float depth) noexcept;

    /** The silent counterpart: LFO, glides, wow and flutter advance; zeros go into the lines. */
    void advance (int n, int type, float rateHz, float depth) noexcept;

private:
    template <bool audio>
    void run (float* left, float* right, int n, int type, float rateHz, float depth) noexcept;

    double rate = 48000.0;
    double phase = 0.0;
    float weight[4] { 1.0f, 0.0f, 0.0f, 0.0f };
    float depth = -1.0f;
    float allpass[2][6] {};
    float feedback[2] {};
    float coefL = 0.0f, coefR = 0.0f;
    int counter = 0;
    DelayLine lines[2];
    float wowDepth = -1.0f, wow = 0.0f, wowTarget = 0.0f;
    int wowCountdown = 0;
    double flutterPhase = 0.0;
    float tapeLowPass[2] {};
    std::uint32_t random = 0x2545F491u;
    float glide20 = 0.0f, tapeCoef = 0.0f;
};
} // namespace qv::styleplayer
