#pragma once

// fx::FirOversampler: up- and down-sampling by 2^stages through half-band equiripple FIR stages,
// computing what juce::dsp::Oversampling<float> (channels, stages, filterHalfBandFIREquiripple,
// maxQuality, integerLatency) computes, but a block at a time.
//
// Why not JUCE's oversampler: its FIR stages move their whole delay line once per sample and walk
// the taps with a stride of two, which made it most of the cost of every plug-in that runs one.
// Here each stage keeps a linear history in front of its block and each output is a short run of
// contiguous loads (four outputs per SSE register), so the work is one multiply per tap pair per
// output actually produced.
//
// Sameness with JUCE: the filters come from JUCE's own FilterDesign with the transition widths and
// stop bands its oversampler chooses for each stage and quality; every output sums the same tap
// pairs in the same order (so the results are the same floats, barring a compiler that fuses
// multiply-adds differently); and with integer latency the same first-order Thiran all-pass rounds
// the total latency up to a whole number of samples after the last down stage, where JUCE applies
// it. latencySamples() is the value getLatencyInSamples() gives.
//
// Denormals: the only recursive state is the Thiran all-pass (|alpha| < 0.24), whose output is
// flushed to zero below 1e-20, and set back to zero at the end of a block that a non-finite sample
// reached (JUCE's would stay NaN for good). The FIR histories hold exact zeros once silence has
// passed through them.
//
// Threading: prepare() allocates and must not run while another thread processes; reset() and the
// process calls are for the audio thread, noexcept, allocation- and lock-free.

#include <cstddef>
#include <vector>

namespace qv::fx
{
class FirOversampler
{
public:
    static constexpr int maxStages = 4;

    /** Designs the stages (1 .. maxStages, factor 2^stages), sizes every buffer for blocks of up
        to maxBlock host-rate samples on numChannels channels, and clears all state. */
    void prepare (int numChannels, int maxBlock, bool maxQuality, bool integerLatency, int numStages = 2);
    bool isPrepared() const noexcept { return ! lanes.empty(); }

    /** Every filter back to silence, as after prepare. */
    void reset() noexcept;

    int getFactor() const noexcept { return factor; }
    int getNumStages() const noexcept { return (int) stages.size(); }
    int getNumChannels() const noexcept { return (int) lanes.size(); }
    int getMaxBlock() const noexcept { return maxBlock; }

    /** The total latency in host-rate samples (whole when integer latency is on). */
    float latencySamples() const noexcept { return latency; }
    /** The Thiran delay added after the last down stage, 0 when none is. */
    float fractionalDelay() const noexcept { return thiranDelay; }

    /** The number of taps of a stage's filters (stage 0 works at the host rate). */
    int tapsUp (int stage) const noexcept { return stages[(std::size_t) stage].up.taps; }
    int tapsDown (int stage) const noexcept { return stages[(std::size_t) stage].down.taps; }

    /** A stage's up filter as the kernels hold it, for code that runs the same filter its own
        way. With m = (taps - 3) / 4, an even output sums pair j (j = 0 .. m ascending) times the
        inputs j and 2m + 1 - j back; an odd output is the centre times the input m back. The up
        gain of two is folded in. */
    const std::vector<float>& upPairs (int stage) const noexcept { return stages[(std::size_t) stage].up.pairs; }
    float upCentre (int stage) const noexcept { return stages[(std::size_t) stage].up.centre; }

    /** Up-samples n (at most the prepared block) samples of one channel; returns its factor * n
        oversampled values, which stay valid and writable until the next call for this channel. */
    float* processUp (int channel, const float* input, int n) noexcept;
    /** The same for the first numChannels channels (at most the prepared ones). */
    void processUp (const float* const* input, int numChannels, int n) noexcept;

    /** One channel's oversampled block: the last processUp's output, to shape in place. */
    float* oversampled (int channel) noexcept { return lanes[(std::size_t) channel].output.data(); }
    /** All channels' oversampled blocks. */
    float* const* oversampledChannels() noexcept { return outputPointers.data(); }

    /** Down-samples the channel's factor * n oversampled values (as processUp left them, or as
        the caller changed them) into n samples at output; output may be the processUp input. */
    void processDown (int channel, float* output, int n) noexcept;
    void processDown (float* const* output, int numChannels, int n) noexcept;

private:
    // A half-band filter of taps = 4m + 3: h[2j] = h[taps - 1 - 2j] (j = 0..m) in pairs, the
    // centre h[2m + 1], zeros between. `history` = 2m + 1 earlier inputs of its even phase.
    struct HalfBand
    {
        int taps = 0;
        int half = 0;
        int history = 0;
        std::vector<float> pairs;
        float centre = 0.0f;
    };
    struct Stage
    {
        HalfBand up, down;
    };
    // One channel: per stage, the up filter's input after its history, and the down filter's
    // even and odd phases after theirs; the oversampled block; the Thiran all-pass state.
    struct Lane
    {
        std::vector<std::vector<float>> upInput, downEven, downOdd;
        std::vector<float> output;
        float thiranInput = 0.0f, thiranOutput = 0.0f;
    };

    static HalfBand design (float transitionWidth, float stopBandDb, float gain);
    void clampToPrepared (int& numChannels, int& n) const noexcept;

    std::vector<Stage> stages;
    std::vector<Lane> lanes;
    std::vector<float*> outputPointers;
    std::vector<float> scratch; // one down stage's output on its way to the next
    int factor = 1, maxBlock = 0;
    float latency = 0.0f, thiranDelay = 0.0f, thiranAlpha = 0.0f;
};
} // namespace qv::fx
