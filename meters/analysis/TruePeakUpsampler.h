#pragma once

// The true-peak meter's 4x up-sampler: the two half-band equiripple FIR stages that
// juce::dsp::Oversampling<float> (2 channels, factor 2, filterHalfBandFIREquiripple, maximum
// quality) builds for its up-sampling path, designed by JUCE's own FilterDesign with the same
// transition widths (0.05, 0.10) and stop bands (-90, -80 dB), run in the same arithmetic order.
//
// Why not the oversampler itself: it moves its whole delay line once per sample and per stage and
// walks its taps with a stride of two, which made it nine tenths of the meters' cost. This form
// keeps a linear history per stage and runs each tap across a whole chunk, so the compiler
// vectorises it; the output equals the oversampler's (a test holds the two together), and the
// meter only needs its largest magnitude, never the signal.
//
// Threading: owned by one MeterAnalyser, audio thread only; prepare allocates, process never.

#include <vector>

namespace views
{
class TruePeakUpsampler
{
public:
    /** Designs both stages and sizes the buffers; the filters start empty. */
    void prepare();
    void reset() noexcept;

    /** Up-samples n samples of one channel (0 or 1) by 4 and returns the largest |value|.
        Any n: the work is cut into chunks internally. */
    float process (int channel, const float* input, int n) noexcept;

    /** Up-samples by 4 into out (4 n values), for tests that compare the signal itself. */
    void processInto (int channel, const float* input, int n, float* out) noexcept;

    /** The number of taps of each stage (odd, a multiple of four less one). */
    int tapsOfStage (int stage) const noexcept { return stages[stage].taps; }

    static constexpr int chunk = 256;

private:
    struct Stage
    {
        int taps = 0;                 // N
        int half = 0;                 // m: pairs are h[0], h[2], ..., h[2m]
        std::vector<float> pairs;     // h[2j], j = 0..m
        float centre = 0.0f;          // h[2m + 1]
        int history = 0;              // 2m + 1 earlier inputs kept before each chunk
    };
    struct Lane
    {
        std::vector<float> in1, in2; // history + chunk of each stage's (doubled) input
        std::vector<float> out;      // the 4x chunk
    };

    static Stage design (float transitionWidth, float stopBandDb);
    /** One half-band stage on `count` inputs placed after the history in `buffer`; writes 2 count
        outputs to `out` and moves the history on. */
    static void runStage (const Stage& s, float* buffer, int count, float* out) noexcept;
    int runChunk (int channel, const float* input, int n) noexcept;

    Stage stages[2];
    Lane lanes[2];
};
} // namespace views
