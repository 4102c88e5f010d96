#pragma once

// The family's three-band crossover: a low crossover, a high crossover on what lies above it, and
// an all-pass that gives the low band the high crossover's phase turn, so the three bands sum to
// an all-pass copy of the input. Each crossover is a fourth-order Linkwitz-Riley filter in
// juce::dsp::LinkwitzRileyFilter's TPT structure, with its coefficients and its order of
// operations, so the bands are the floats that three of JUCE's filters give (a test holds them
// together). The TPT form keeps its states meaningful when a cutoff moves.
//
// Two drivers of the same sections:
// - Crossovers: whole blocks of up to eight channels in place, the middle band kept and the low
//   and high bands summed beside it, each edge switchable (the clipper's band mode);
// - BandSplit: one channel, one sample at a time, three bands out (the band compressors; two of
//   them stepped together through SSE lanes in StereoSplit).
//
// Why not JUCE's filters: they run one out-of-line call per section, channel and sample, and the
// split was most of a band mode's cost. Here everything is inline, channels go in pairs through
// SSE lanes, the high crossover's first section shares a register with the all-pass (same cutoff,
// same place in the chain), and the block loop is specialised for which edges are on.
//
// Threading: design and prepare on the message thread while no audio runs, or on the audio thread
// between blocks; the rest on the audio thread, noexcept, allocation- and lock-free.

#include <array>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define QUORVEL_FX_SSE 1
#else
 #define QUORVEL_FX_SSE 0
#endif

namespace qv::fx
{
namespace lr
{
/** One Linkwitz-Riley section's coefficients, computed as JUCE computes them. */
struct Coefficients
{
    float g = 0.0f, h = 0.0f, r2g = 0.0f;
    void update (float cutoff, double sampleRate) noexcept;
};

struct State
{
    float s1 = 0.0f, s2 = 0.0f;
};

constexpr float root2 = 1.41421356237309515f; // (float) sqrt 2, as JUCE rounds it

/** One TPT section of juce::dsp::LinkwitzRileyFilter, term for term: high, band and low out. */
inline void section (State& s, const Coefficients& c, float x, float& yH, float& yB, float& yL) noexcept
{
    yH = (x - c.r2g * s.s1 - s.s2) * c.h;
    yB = c.g * yH + s.s1;
    s.s1 = c.g * yH + yB;
    yL = c.g * yB + s.s2;
    s.s2 = c.g * yB + yL;
}

/** The all-pass output of a section, in JUCE's order. */
inline float allPass (float yH, float yB, float yL) noexcept { return yL - root2 * yB + yH; }

#if QUORVEL_FX_SSE
/** The same section on four lanes at once, each lane the scalar arithmetic. */
inline void section (__m128& s1, __m128& s2, __m128 g, __m128 h, __m128 r2g, __m128 x, __m128& yH, __m128& yB,
                     __m128& yL) noexcept
{
    yH = _mm_mul_ps (_mm_sub_ps (_mm_sub_ps (x, _mm_mul_ps (r2g, s1)), s2), h);
    const __m128 gyH = _mm_mul_ps (g, yH);
    yB = _mm_add_ps (gyH, s1);
    s1 = _mm_add_ps (gyH, yB);
    const __m128 gyB = _mm_mul_ps (g, yB);
    yL = _mm_add_ps (gyB, s2);
    s2 = _mm_add_ps (gyB, yL);
}

inline __m128 allPass (__m128 yH, __m128 yB, __m128 yL, __m128 r2) noexcept
{
    return _mm_add_ps (_mm_sub_ps (yL, _mm_mul_ps (r2, yB)), yH);
}
#endif
} // namespace lr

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
    using Coefficients = lr::Coefficients;
    using State = lr::State;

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
/** One channel's three-way crossover, one sample at a time: the same sections and arithmetic as
    Crossovers with both edges on, so its middle band and its low plus high are those floats. */
struct BandSplit
{
    BandSplit() noexcept;

    /** Designs both crossovers, each cutoff held within 10 Hz .. 0.45 x rate, keeping the states. */
    void design (double sampleRate, double lowHz, double highHz) noexcept;
    void clear() noexcept;
    /** Tidies the states (see flushTiny); false when one is not finite. */
    bool flush() noexcept;

    void process (float x, float& low, float& mid, float& high) noexcept
    {
        float yH, yB, yL, yH2, yB2, yL2;
        lr::section (lowA, lowC, x, yH, yB, yL);
        lr::section (lowB, lowC, yL, yH2, yB2, yL2);
        const float lo = yL2;
        const float upper = lr::allPass (yH, yB, yL) - yL2;
        lr::section (highA, highC, upper, yH, yB, yL);
        lr::section (highB, highC, yL, yH2, yB2, yL2);
        high = lr::allPass (yH, yB, yL) - yL2;
        mid = yL2;
        lr::section (phase, highC, lo, yH, yB, yL);
        low = lr::allPass (yH, yB, yL);
    }

    lr::Coefficients lowC, highC;
    lr::State lowA, lowB, highA, highB, phase;
};
} // namespace qv::fx
