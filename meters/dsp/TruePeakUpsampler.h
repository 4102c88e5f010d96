#pragma once

// The true-peak meter's 4x up-sampler: the up-sampling path of juce::dsp::Oversampling<float>
// (factor 2, filterHalfBandFIREquiripple, maximum quality), as the family's shared block-wise
// fx::FirOversampler computes it (a test holds the two together). The meter only needs the
// largest magnitude of each block, never the down path or the signal.
//
// Threading: owned by one MeterAnalyser, audio thread only; prepare allocates, process never.

#include "framework/fx/FirOversampler.h"

namespace qv::meters
{
class TruePeakUpsampler
{
public:
    /** Designs both stages and sizes the buffers; the filters start empty. */
    void prepare();

    /** Up-samples n samples of one channel (0 or 1) by 4 and returns the largest |value|.
        Any n: the work is cut into chunks internally. */
    float process (int channel, const float* input, int n) noexcept;

    /** Up-samples by 4 into out (4 n values), for tests that compare the signal itself. */
    void processInto (int channel, const float* input, int n, float* out) noexcept;

    /** The number of taps of each stage's up filter (odd, a multiple of four less one). */
    int tapsOfStage (int stage) const noexcept { return oversampler.tapsUp (stage); }

    static constexpr int chunk = 256;

private:
    fx::FirOversampler oversampler;
};
} // namespace qv::meters
