#pragma once

// The true-peak meter's 4x up-sampler: the up-sampling path of juce::dsp::Oversampling<float>
// (factor 2, filterHalfBandFIREquiripple, maximum quality), with the filters and the order of
// every sum of the family's shared fx::FirOversampler (tests hold the three together), run for
// the one thing the meter needs: the largest magnitude of each block.
//
// Where the processor has eight-lane vectors (AVX) it runs loops of its own: the pair sums eight
// outputs a register, multiplies and adds kept apart (no fused multiply-add), so every output is
// the float the four-lane loops give; and the last stage is never stored and searched afterwards.
// Its even outputs are reduced to their largest magnitude in registers, and its odd outputs are
// the centre tap times the stage's input: rounding is monotonic, so their largest magnitude is
// the centre times the largest input, exactly. Elsewhere fx::FirOversampler runs and its output
// is searched, as before.
//
// Threading: owned by one MeterAnalyser, audio thread only; prepare allocates, process never.

#include "framework/fx/FirOversampler.h"

#include <array>
#include <vector>

namespace qv::meters
{
class TruePeakUpsampler
{
public:
    /** Designs both stages and sizes the buffers; the filters start empty. wideLoops false runs
        fx::FirOversampler's loops even where the eight-lane ones could run (for tests). */
    void prepare (bool wideLoops = true);

    /** Up-samples n samples of one channel (0 or 1) by 4 and returns the largest |value|.
        Any n: the work is cut into chunks internally. */
    float process (int channel, const float* input, int n) noexcept;

    /** Whether follow can take the other's memory: both run the eight-lane loops. */
    bool canFollow (const TruePeakUpsampler& other) const noexcept;
    /** Takes the other's memory of the signal, as if this one had been fed what it was; false
        (nothing taken) unless canFollow. */
    bool follow (const TruePeakUpsampler& other) noexcept;

    /** Up-samples by 4 into out (4 n values), for tests that compare the signal itself. */
    void processInto (int channel, const float* input, int n, float* out) noexcept;

    /** The number of taps of each stage's up filter (odd, a multiple of four less one). */
    int tapsOfStage (int stage) const noexcept { return fallback.tapsUp (stage); }

    /** Whether this processor runs the eight-lane loops (else fx::FirOversampler's). */
    static bool runsWideLoops() noexcept;

    static constexpr int chunk = 256;

    /** One half-band up stage as the loops read it (see fx::FirOversampler::upPairs). */
    struct Stage
    {
        int half = 0;    // m: 4m + 3 taps, pairs 0 .. m
        int history = 0; // 2m + 1 earlier inputs kept in front of each block
        std::vector<float> pairs;
        float centre = 0.0f;
    };

private:
    float wideChunk (int channel, const float* input, int n, float* out) noexcept;

    fx::FirOversampler fallback;
    std::array<Stage, 2> stages;
    // Per channel, each stage's input with its history in front; the second stage's input is the
    // first stage's output.
    struct Lane
    {
        std::vector<float> first, second;
    };
    std::array<Lane, 2> lanes;
    bool wide = false;
};
} // namespace qv::meters
