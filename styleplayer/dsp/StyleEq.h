#pragma once

// The style synthesizer's five-band equaliser: low cut, low shelf, mid bell, high shelf and high
// cut, each a state-variable stage, with settings gliding over 20 ms (the corners in octaves).
// Audio thread only; eqCoefficients is pure and also serves the editor's curve.

#include "framework/fx/Filters.h"

namespace qv::styleplayer
{
struct EqSettings
{
    float lowCut = 20.0f;    // Hz; out of use at 20.5 Hz and below
    float lowGain = 0.0f;    // dB
    float midGain = 0.0f;    // dB
    float midFreq = 1000.0f; // Hz
    float highGain = 0.0f;   // dB
    float highCut = 20000.0f; // Hz; out of use at 19900 Hz and above
};

/** One band's design: output = m0 x input + m1 x band-pass + m2 x low-pass at the cutoff with
    damping k. The cutoff is the design's own, before the filter holds it within 10 Hz .. 0.49 x
    rate. Bands: 0 low cut, 1 low shelf, 2 mid bell, 3 high shelf, 4 high cut. */
struct EqBand
{
    float cutoff, k, m0, m1, m2;
};

EqBand eqCoefficients (int band, const EqSettings& settings) noexcept;

class Eq
{
public:
    void prepare (double sampleRate) noexcept;
    /** Clears the filter states; the next call takes its settings without gliding. */
    void reset() noexcept;
    void process (float* left, float* right, int n, const EqSettings& settings) noexcept;

    const EqSettings& current() const noexcept { return glided; }

private:
    void design() noexcept;

    double rate = 48000.0;
    EqSettings glided, designedFrom;
    bool first = true, designed = false;
    fx::SvfCoeffs coeffs[5];
    fx::SvfState state[5][2];
};
} // namespace qv::styleplayer
