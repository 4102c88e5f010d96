#pragma once

// The analyser's per-sample work over one run of samples that no window boundary cuts: the
// squares for RMS, the two VU smoothers, the correlation's averages and the K-weighted squares
// for loudness, on both channels.
//
// Two loops compute it: the baseline one, both channels' chains side by side in plain doubles,
// and the paired one (where the processor has AVX), which holds left and right in the two lanes
// of one register, so each step of both chains is one instruction. Each lane does the operations
// of the baseline in the same order, and the K-weighted squares are added to their sum one at a
// time as the baseline adds them, so the two give the same doubles (a test holds them together).
//
// Threading: called by MeterAnalyser on the audio thread; nothing here allocates or blocks.

namespace qv::meters
{
/** BS.1770 K-weighting for one sample rate: a high shelf, then a high pass (numerator 1, -2, 1). */
struct KWeighting
{
    double shelfB0 = 1.0, shelfB1 = 0.0, shelfB2 = 0.0, shelfA1 = 0.0, shelfA2 = 0.0;
    double highPassA1 = 0.0, highPassA2 = 0.0;

    static KWeighting forSampleRate (double sampleRate) noexcept;
};

/** What the per-sample measures carry from one run to the next. */
struct RunningState
{
    // K-weighting, direct form I per channel. The high pass reads the shelf's output history.
    struct Filter
    {
        double x1 = 0.0, x2 = 0.0; // shelf input
        double s1 = 0.0, s2 = 0.0; // shelf output = high-pass input
        double y1 = 0.0, y2 = 0.0; // high-pass output
    };
    Filter filter[2];
    // VU: two cascaded one-pole smoothers of |x| per channel; correlation: running averages.
    double vu1[2] {}, vu2[2] {};
    double avgLR = 0.0, avgLL = 0.0, avgRR = 0.0;
};

/** What one run adds to the windows: the sums of squares and of K-weighted squares. */
struct RunSums
{
    double left = 0.0, right = 0.0, weighted = 0.0;
};

/** The constants of the loops, fixed by the sample rate. */
struct LoopSettings
{
    KWeighting k;
    double vuCoefficient = 0.0, corrCoefficient = 0.0;
};

/** Runs n samples through the measures. Mono (stereo false) reads left for both sides, weighs
    the left channel only and leaves the right filter as it was. */
template <bool stereo>
RunSums measureRun (const float* left, const float* right, int n, const LoopSettings& settings, RunningState& state,
                    bool paired) noexcept;

/** Whether this build and processor run the paired loop (else measureRun runs the baseline). */
bool hasPairedLoop() noexcept;
} // namespace qv::meters
