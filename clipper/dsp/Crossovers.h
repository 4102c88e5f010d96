#pragma once

// The clipper's band split at the oversampled rate: a low crossover, a high crossover on what lies
// above it, and an all-pass that gives the low band the high crossover's phase turn, so the three
// bands sum flat. Each is juce::dsp::LinkwitzRileyFilter's TPT structure with its coefficients and
// its order of operations, so the bands are the floats that three of JUCE's filters give (a test
// holds them together).
//
// Why not JUCE's filters: they run one out-of-line call per section, channel and sample, and the
// split was most of the band mode's cost. Here everything is inline, the channels go in pairs
// through SSE lanes, the high crossover's first section shares a register with the all-pass (same
// cutoff, same place in the chain), and the loop is specialised for which edges are on.
//
// Threading: prepare() on the message thread while no audio runs; the rest on the audio thread,
// noexcept, allocation- and lock-free.

#include <array>

namespace qv::clipper
{
class Crossovers
{
public:
    static constexpr int maxChannels = 8;

    Crossovers() noexcept;

    /** Recomputes the coefficients of the current cutoffs for the rate and clears the state. */
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;

    /** The low crossover's cutoff. */
    void setLowCutoff (float hz) noexcept;
    /** The high crossover's cutoff, and so the all-pass's. */
    void setHighCutoff (float hz) noexcept;

    /** Splits count samples of the first numChannels (at most maxChannels) channels in place:
        x keeps the middle band, rest receives low + high. A crossover that is off passes its
        input and keeps its state as it was. */
    void process (float* const* x, float* const* rest, int numChannels, int count, bool lowOn, bool highOn) noexcept;

private:
    // One LinkwitzRileyFilter's coefficients, computed as JUCE computes them.
    struct Coefficients
    {
        float g = 0.0f, h = 0.0f, r2g = 0.0f;
        void update (float cutoff, double sampleRate) noexcept;
    };
    // Per channel: the two sections of each crossover, the all-pass's one section.
    struct State
    {
        float s1 = 0.0f, s2 = 0.0f;
    };

    template <bool lowOn, bool highOn>
    void processAll (float* const* x, float* const* rest, int numChannels, int count) noexcept;
    template <bool lowOn, bool highOn>
    void processPair (int first, float* const* x, float* const* rest, int count) noexcept;
    template <bool lowOn, bool highOn>
    void processChannel (int c, float* x, float* rest, int count) noexcept;

    double rate = 44100.0;
    float lowHz = 2000.0f, highHz = 2000.0f; // JUCE's default cutoff
    Coefficients low, high;
    std::array<State, maxChannels> lowA {}, lowB {}, highA {}, highB {}, phase {};
};
} // namespace qv::clipper
