/*
 * Splits audio at two cutoffs by running recursive sections in a chain and building the bands from
 * their outputs. A block goes through process, which settles the trivial cases and picks the code
 * for the edges in use, then processAll, which shares the channels out between the paired and the
 * single-channel loop. Both loops load and store the same per-channel states, so consecutive
 * blocks continue the recursion whichever loop runs. The one-channel splitter at the end holds its
 * own states and has its design and upkeep here.
 */
#include "framework/fx/Crossovers.h"

#include "framework/fx/Filters.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
using lr::root2;
using lr::section;

#if QUORVEL_FX_SSE
using lr::allPass;

// Reads one lane by way of memory; the aligned store needs the 16-byte alignment of the array.
inline float lane (__m128 v, int i) noexcept
{
    alignas (16) float f[4];
    _mm_store_ps (f, v);
    return f[i];
}
#endif
} // namespace

void lr::Coefficients::update (float cutoff, double sampleRate) noexcept
{
    // The cutoff must stay below half the rate, where the tangent runs off to infinity. At a
    // quarter of the rate g is tan (pi / 4) = 1, so h is 1 / 3.414 = 0.293 and r2g is 2.414.
    g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate);
    h = (float) (1.0 / (1.0 + root2 * g + g * g));
    r2g = root2 + g;
}

Crossovers::Crossovers() noexcept
{
    low.update (lowHz, rate);
    high.update (highHz, rate);
}

void Crossovers::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    low.update (lowHz, rate);
    high.update (highHz, rate);
    reset();
}

void Crossovers::reset() noexcept
{
    for (auto* states : { &lowA, &lowB, &highA, &highB, &phase })
        states->fill ({});
}

void Crossovers::setLowCutoff (float hz) noexcept
{
    lowHz = hz;
    // Only the coefficients change; the states run on, so the next block continues from the signal
    // so far.
    low.update (lowHz, rate);
}

void Crossovers::setHighCutoff (float hz) noexcept
{
    highHz = hz;
    high.update (highHz, rate);
}

template <bool lowOn, bool highOn>
void Crossovers::processChannel (int c, float* x, float* rest, int count) noexcept
{
    auto& a = lowA[(size_t) c];
    auto& b = lowB[(size_t) c];
    auto& p = highA[(size_t) c];
    auto& q = highB[(size_t) c];
    auto& e = phase[(size_t) c];
    for (int j = 0; j < count; ++j)
    {
        float lo = 0.0f, mid = x[j], hi = 0.0f;
        float yH, yB, yL, yH2, yB2, yL2;
        if constexpr (lowOn)
        {
            section (a, low, mid, yH, yB, yL);
            section (b, low, yL, yH2, yB2, yL2);
            lo = yL2;
            // The first section's all-pass output equals the sum of the crossover's low and high
            // bands, so taking the low band away leaves the high one without a second pair of
            // sections.
            mid = yL - root2 * yB + yH - yL2;
        }
        if constexpr (highOn)
        {
            section (p, high, mid, yH, yB, yL);
            section (q, high, yL, yH2, yB2, yL2);
            hi = yL - root2 * yB + yH - yL2;
            mid = yL2;
            // The upper bands have been turned in phase by the high crossover and the low band has
            // not. Without the same turn here, the three would partly cancel around the high
            // cutoff when summed. With the low edge off there is no low band to turn.
            if constexpr (lowOn)
            {
                section (e, high, lo, yH, yB, yL);
                lo = yL - root2 * yB + yH;
            }
        }
        // The input was read at the top of the pass, so x can be overwritten, but rest has to be a
        // separate buffer or it would replace the middle band.
        x[j] = mid;
        rest[j] = lo + hi;
    }
}

#if QUORVEL_FX_SSE
template <bool lowOn, bool highOn>
void Crossovers::processPair (int first, float* const* x, float* const* rest, int count) noexcept
{
    // Lanes 0 and 1 carry the two channels through every section; lanes 2 and 3 of the high
    // crossover's first section carry the all-pass, which has its cutoff and runs beside it.
    // The recursions bound the speed, not the arithmetic, so the lanes left over stay idle.
    const int second = first + 1;
    // Gathers one state member of both channels into a register. With upper given, its two
    // channels fill lanes 2 and 3: for first = 4 the lanes hold s[4], s[5], upper[4] and upper[5].
    const auto load = [&] (const std::array<State, maxChannels>& s, float State::*v, const std::array<State, maxChannels>* upper)
    {
        return _mm_setr_ps (s[(size_t) first].*v, s[(size_t) second].*v,
                            upper != nullptr ? (*upper)[(size_t) first].*v : 0.0f,
                            upper != nullptr ? (*upper)[(size_t) second].*v : 0.0f);
    };
    __m128 aS1 = load (lowA, &State::s1, nullptr), aS2 = load (lowA, &State::s2, nullptr);
    __m128 bS1 = load (lowB, &State::s1, nullptr), bS2 = load (lowB, &State::s2, nullptr);
    __m128 pS1 = load (highA, &State::s1, &phase), pS2 = load (highA, &State::s2, &phase);
    __m128 qS1 = load (highB, &State::s1, nullptr), qS2 = load (highB, &State::s2, nullptr);

    const __m128 r2 = _mm_set1_ps (root2), zero = _mm_setzero_ps();
    const __m128 lg = _mm_set1_ps (low.g), lh = _mm_set1_ps (low.h), lr2g = _mm_set1_ps (low.r2g);
    const __m128 hg = _mm_set1_ps (high.g), hh = _mm_set1_ps (high.h), hr2g = _mm_set1_ps (high.r2g);

    float* x0 = x[first];
    float* x1 = x[second];
    float* r0 = rest[first];
    float* r1 = rest[second];
    for (int j = 0; j < count; ++j)
    {
        __m128 mid = _mm_setr_ps (x0[j], x1[j], 0.0f, 0.0f);
        __m128 lo = zero, hi = zero;
        __m128 yH, yB, yL, yH2, yB2, yL2;
        if constexpr (lowOn)
        {
            // Lanes 2 and 3 start from zero states and a zero input, so they stay zero through
            // both low sections.
            section (aS1, aS2, lg, lh, lr2g, mid, yH, yB, yL);
            section (bS1, bS2, lg, lh, lr2g, yL, yH2, yB2, yL2);
            lo = yL2;
            mid = _mm_sub_ps (allPass (yH, yB, yL, r2), yL2);
        }
        if constexpr (highOn)
        {
            // Lanes 2 and 3 of mid are zero here; with the low edge on they take the low band.
            const __m128 in = lowOn ? _mm_movelh_ps (mid, lo) : mid;
            section (pS1, pS2, hg, hh, hr2g, in, yH, yB, yL);
            const __m128 turned = allPass (yH, yB, yL, r2);
            // Only the two channels go on to the second section; the all-pass is finished after
            // the first, so its lanes are replaced by zeros.
            section (qS1, qS2, hg, hh, hr2g, _mm_movelh_ps (yL, zero), yH2, yB2, yL2);
            hi = _mm_sub_ps (turned, yL2);
            mid = yL2;
            if constexpr (lowOn)
                lo = _mm_movehl_ps (turned, turned);
        }
        // Only lanes 0 and 1 are read from here on; what hi holds in the upper two is ignored.
        const __m128 sum = _mm_add_ps (lo, hi);
        x0[j] = _mm_cvtss_f32 (mid);
        r0[j] = _mm_cvtss_f32 (sum);
        x1[j] = _mm_cvtss_f32 (_mm_shuffle_ps (mid, mid, 1));
        r1[j] = _mm_cvtss_f32 (_mm_shuffle_ps (sum, sum, 1));
    }

    // Back only what ran: a crossover that is off keeps its state, and so does the all-pass while
    // the low edge is off.
    const auto store = [&] (std::array<State, maxChannels>& s, float State::*v, __m128 value, int offset)
    {
        s[(size_t) first].*v = lane (value, offset);
        s[(size_t) second].*v = lane (value, offset + 1);
    };
    if (lowOn)
    {
        store (lowA, &State::s1, aS1, 0);
        store (lowA, &State::s2, aS2, 0);
        store (lowB, &State::s1, bS1, 0);
        store (lowB, &State::s2, bS2, 0);
    }
    if (highOn)
    {
        store (highA, &State::s1, pS1, 0);
        store (highA, &State::s2, pS2, 0);
        store (highB, &State::s1, qS1, 0);
        store (highB, &State::s2, qS2, 0);
        if (lowOn)
        {
            // Offset 2, because the all-pass states of the two channels travelled in the upper
            // lanes.
            store (phase, &State::s1, pS1, 2);
            store (phase, &State::s2, pS2, 2);
        }
    }
}
#endif

void Crossovers::process (float* const* x, float* const* rest, int numChannels, int count, bool lowOn, bool highOn) noexcept
{
    // There are states for eight channels; in a call with ten, the last two are left alone in both
    // x and rest.
    numChannels = std::min (numChannels, maxChannels);
    // With both edges off the whole input counts as the middle band, so x stays as it is and rest
    // becomes silence. The max keeps a negative count from giving the fill an end before its
    // start.
    if (count <= 0 || (! lowOn && ! highOn))
    {
        for (int c = 0; c < numChannels; ++c)
            std::fill (rest[c], rest[c] + std::max (0, count), 0.0f);
        return;
    }
    if (lowOn && highOn)
        processAll<true, true> (x, rest, numChannels, count);
    else if (lowOn)
        processAll<true, false> (x, rest, numChannels, count);
    else
        processAll<false, true> (x, rest, numChannels, count);
}

template <bool lowOn, bool highOn>
void Crossovers::processAll (float* const* x, float* const* rest, int numChannels, int count) noexcept
{
    // Channels in pairs through the SSE lanes; a channel left over (mono) runs alone, which is as
    // fast, since one lane or one float waits on the same recursions.
    int c = 0;
#if QUORVEL_FX_SSE
    // Five channels run as 0 with 1, 2 with 3, then 4 alone below. Without SSE, c is still 0 there
    // and every channel runs alone.
    for (; c + 2 <= numChannels; c += 2)
        processPair<lowOn, highOn> (c, x, rest, count);
#endif
    for (; c < numChannels; ++c)
        processChannel<lowOn, highOn> (c, x[c], rest[c], count);
}
BandSplit::BandSplit() noexcept
{
    design (48000.0, 200.0, 2000.0);
}

void BandSplit::design (double sampleRate, double lowHz, double highHz) noexcept
{
    // The upper limit keeps the tangent in update finite and positive; at 48 kHz a request for
    // 30000 Hz is held at 21600 Hz.
    const auto held = [sampleRate] (double hz) { return (float) std::clamp (hz, 10.0, 0.45 * sampleRate); };
    lowC.update (held (lowHz), sampleRate);
    highC.update (held (highHz), sampleRate);
}

void BandSplit::clear() noexcept
{
    lowA = lowB = highA = highB = phase = {};
}

bool BandSplit::flush() noexcept
{
    bool finite = true;
    // The single & evaluates both sides, so every state is visited even after one has failed. The
    // result is only reported: clearing is left to the caller.
    for (auto* s : { &lowA, &lowB, &highA, &highB, &phase })
        finite &= flushTiny (s->s1) & flushTiny (s->s2);
    return finite;
}
} // namespace qv::fx
