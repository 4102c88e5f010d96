#include "framework/fx/FirOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define QUORVEL_FIR_SSE 1
#else
 #define QUORVEL_FIR_SSE 0
#endif

namespace qv::fx
{
namespace
{
// All kernels read a stage's input u as a pointer to the first new value with `history` = 2m + 1
// earlier values in front of it. Output n of the pair sum is
//   sum over j = 0..m of c[j] (u[n - history + j] + u[n - j]),
// j ascending from zero, which is the order JUCE's stages add the taps in.

inline float pairSum (const float* u, int history, const float* c, int half) noexcept
{
    float sum = 0.0f;
    for (int j = 0; j <= half; ++j)
        sum += (u[j - history] + u[-j]) * c[j];
    return sum;
}

#if QUORVEL_FIR_SSE
// Outputs n .. n + 4R - 1 with u at output n.
template <int R>
inline void pairSums (const float* u, int history, const float* c, int half, __m128 (&acc)[R]) noexcept
{
    for (int r = 0; r < R; ++r)
        acc[r] = _mm_setzero_ps();
    const float* older = u - history;
    for (int j = 0; j <= half; ++j)
    {
        const __m128 cj = _mm_set1_ps (c[j]);
        for (int r = 0; r < R; ++r)
        {
            const __m128 pair = _mm_add_ps (_mm_loadu_ps (older + j + 4 * r), _mm_loadu_ps (u - j + 4 * r));
            acc[r] = _mm_add_ps (acc[r], _mm_mul_ps (pair, cj));
        }
    }
}
#endif

/** One up stage: count inputs give 2 count outputs, the pair sums at the even places and the
    centre tap on the input m samples back at the odd ones. */
void upStage (const float* u, int count, int history, int half, const float* c, float centre, float* out) noexcept
{
    int n = 0;
#if QUORVEL_FIR_SSE
    const __m128 mid = _mm_set1_ps (centre);
    for (; n + 16 <= count; n += 16)
    {
        __m128 acc[4];
        pairSums<4> (u + n, history, c, half, acc);
        for (int r = 0; r < 4; ++r)
        {
            const __m128 odd = _mm_mul_ps (_mm_loadu_ps (u + n + 4 * r - half), mid);
            _mm_storeu_ps (out + 2 * (n + 4 * r), _mm_unpacklo_ps (acc[r], odd));
            _mm_storeu_ps (out + 2 * (n + 4 * r) + 4, _mm_unpackhi_ps (acc[r], odd));
        }
    }
    for (; n + 4 <= count; n += 4)
    {
        __m128 acc[1];
        pairSums<1> (u + n, history, c, half, acc);
        const __m128 odd = _mm_mul_ps (_mm_loadu_ps (u + n - half), mid);
        _mm_storeu_ps (out + 2 * n, _mm_unpacklo_ps (acc[0], odd));
        _mm_storeu_ps (out + 2 * n + 4, _mm_unpackhi_ps (acc[0], odd));
    }
#endif
    for (; n < count; ++n)
    {
        out[2 * n] = pairSum (u + n, history, c, half);
        out[2 * n + 1] = u[n - half] * centre;
    }
}

/** One down stage: the pair sums over the even phase plus the centre tap on the odd phase m + 1
    samples back (odd has m + 1 values of history). */
void downStage (const float* even, const float* odd, int count, int history, int half, const float* c, float centre,
                float* out) noexcept
{
    int n = 0;
    const float* late = odd - half - 1;
#if QUORVEL_FIR_SSE
    const __m128 mid = _mm_set1_ps (centre);
    for (; n + 16 <= count; n += 16)
    {
        __m128 acc[4];
        pairSums<4> (even + n, history, c, half, acc);
        for (int r = 0; r < 4; ++r)
            _mm_storeu_ps (out + n + 4 * r, _mm_add_ps (acc[r], _mm_mul_ps (_mm_loadu_ps (late + n + 4 * r), mid)));
    }
    for (; n + 4 <= count; n += 4)
    {
        __m128 acc[1];
        pairSums<1> (even + n, history, c, half, acc);
        _mm_storeu_ps (out + n, _mm_add_ps (acc[0], _mm_mul_ps (_mm_loadu_ps (late + n), mid)));
    }
#endif
    for (; n < count; ++n)
        out[n] = pairSum (even + n, history, c, half) + late[n] * centre;
}

/** x[2i] to even[i], x[2i + 1] to odd[i], for i < count. */
void splitPhases (const float* x, int count, float* even, float* odd) noexcept
{
    int i = 0;
#if QUORVEL_FIR_SSE
    for (; i + 4 <= count; i += 4)
    {
        const __m128 a = _mm_loadu_ps (x + 2 * i), b = _mm_loadu_ps (x + 2 * i + 4);
        _mm_storeu_ps (even + i, _mm_shuffle_ps (a, b, _MM_SHUFFLE (2, 0, 2, 0)));
        _mm_storeu_ps (odd + i, _mm_shuffle_ps (a, b, _MM_SHUFFLE (3, 1, 3, 1)));
    }
#endif
    for (; i < count; ++i)
    {
        even[i] = x[2 * i];
        odd[i] = x[2 * i + 1];
    }
}

/** After count new values, the last `history` of them move to the front for the next block. */
void keepHistory (std::vector<float>& buffer, int history, int count) noexcept
{
    std::memmove (buffer.data(), buffer.data() + count, sizeof (float) * (size_t) history);
}
} // namespace

FirOversampler::HalfBand FirOversampler::design (float transitionWidth, float stopBandDb, float gain)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopBandDb);
    const float* h = coefficients->getRawCoefficients();
    HalfBand f;
    f.taps = (int) coefficients->getFilterOrder() + 1;
    // The half-band design always gives 4m + 3 taps with the centre at 2m + 1.
    jassert (f.taps % 4 == 3);
    f.half = (f.taps - 3) / 4;
    f.history = 2 * f.half + 1;
    // Scaling by two is exact in floats, so folding JUCE's doubled up-stage input into the taps
    // gives the same sums.
    for (int j = 0; j <= f.half; ++j)
        f.pairs.push_back (gain * h[2 * j]);
    f.centre = gain * h[2 * f.half + 1];
    return f;
}

void FirOversampler::prepare (int numChannels, int newMaxBlock, bool maxQuality, bool integerLatency, int numStages)
{
    numChannels = std::max (1, numChannels);
    maxBlock = std::max (1, newMaxBlock);
    numStages = std::clamp (numStages, 1, maxStages);

    // The transition widths and stop bands juce::dsp::Oversampling picks for its equiripple
    // stages; the first stage (at the host rate) is twice as steep.
    stages.clear();
    for (int n = 0; n < numStages; ++n)
    {
        const float twUp = (maxQuality ? 0.10f : 0.12f) * (n == 0 ? 0.5f : 1.0f);
        const float twDown = (maxQuality ? 0.12f : 0.15f) * (n == 0 ? 0.5f : 1.0f);
        const float dbStartUp = maxQuality ? -90.0f : -70.0f;
        const float dbStartDown = maxQuality ? -75.0f : -60.0f;
        const float dbStep = maxQuality ? 10.0f : 8.0f;
        stages.push_back ({ design (twUp, dbStartUp + dbStep * (float) n, 2.0f),
                            design (twDown, dbStartDown + dbStep * (float) n, 1.0f) });
    }
    factor = 1 << numStages;

    // The latency as JUCE sums it: each stage's (up order + down order) / 2 at its own rate.
    float uncompensated = 0.0f;
    int order = 1;
    for (const auto& s : stages)
    {
        order *= 2;
        uncompensated += (float) (s.up.taps - 1 + s.down.taps - 1) * 0.5f / (float) order;
    }

    // With integer latency JUCE rounds the total up by a Thiran all-pass of 0.618 .. 1.618
    // samples after the last down stage (its delay line keeps at least 0.618 in the fraction).
    thiranDelay = 0.0f;
    thiranAlpha = 0.0f;
    if (integerLatency)
    {
        float delay = 1.0f - (uncompensated - std::floor (uncompensated));
        if (delay == 1.0f)
            delay = 0.0f;
        else if (delay < 0.618f)
            delay += 1.0f;
        thiranDelay = delay;
        if (delay > 0.0f)
        {
            const int whole = (int) std::floor (delay);
            float fraction = delay - (float) whole;
            if (fraction < 0.618f && whole >= 1)
                fraction += 1.0f;
            else
                jassert (whole == 0); // the all-pass alone covers the delay
            thiranAlpha = (1.0f - fraction) / (1.0f + fraction);
        }
    }
    latency = integerLatency ? uncompensated + thiranDelay : uncompensated;

    lanes.assign ((size_t) numChannels, {});
    outputPointers.clear();
    for (auto& lane : lanes)
    {
        for (int s = 0; s < numStages; ++s)
        {
            const auto& st = stages[(size_t) s];
            const int count = maxBlock << s; // the stage's input (up) and each phase's length (down)
            lane.upInput.emplace_back ((size_t) (st.up.history + count), 0.0f);
            lane.downEven.emplace_back ((size_t) (st.down.history + count), 0.0f);
            lane.downOdd.emplace_back ((size_t) (st.down.half + 1 + count), 0.0f);
        }
        lane.output.assign ((size_t) (maxBlock * factor), 0.0f);
        outputPointers.push_back (lane.output.data());
    }
    scratch.assign ((size_t) (maxBlock << (numStages - 1)), 0.0f);
}

void FirOversampler::reset() noexcept
{
    for (auto& lane : lanes)
    {
        for (auto* buffers : { &lane.upInput, &lane.downEven, &lane.downOdd })
            for (auto& b : *buffers)
                std::fill (b.begin(), b.end(), 0.0f);
        std::fill (lane.output.begin(), lane.output.end(), 0.0f);
        lane.thiranInput = lane.thiranOutput = 0.0f;
    }
}

void FirOversampler::clampToPrepared (int& numChannels, int& n) const noexcept
{
    jassert (n <= maxBlock);
    numChannels = std::min (numChannels, (int) lanes.size());
    n = std::clamp (n, 0, maxBlock);
}

float* FirOversampler::processUp (int channel, const float* input, int n) noexcept
{
    if (channel < 0 || channel >= (int) lanes.size())
    {
        jassertfalse;
        return nullptr;
    }
    int one = 1;
    clampToPrepared (one, n);
    auto& lane = lanes[(size_t) channel];
    const int numStages = (int) stages.size();

    std::copy (input, input + n, lane.upInput[0].data() + stages[0].up.history);
    int count = n;
    for (int s = 0; s < numStages; ++s)
    {
        const auto& f = stages[(size_t) s].up;
        float* out = s + 1 < numStages ? lane.upInput[(size_t) s + 1].data() + stages[(size_t) s + 1].up.history
                                       : lane.output.data();
        upStage (lane.upInput[(size_t) s].data() + f.history, count, f.history, f.half, f.pairs.data(), f.centre, out);
        keepHistory (lane.upInput[(size_t) s], f.history, count);
        count *= 2;
    }
    return lane.output.data();
}

void FirOversampler::processUp (const float* const* input, int numChannels, int n) noexcept
{
    clampToPrepared (numChannels, n);
    for (int c = 0; c < numChannels; ++c)
        processUp (c, input[c], n);
}

void FirOversampler::processDown (int channel, float* output, int n) noexcept
{
    if (channel < 0 || channel >= (int) lanes.size())
    {
        jassertfalse;
        return;
    }
    int one = 1;
    clampToPrepared (one, n);
    auto& lane = lanes[(size_t) channel];

    const float* x = lane.output.data();
    int count = n * factor / 2; // the outputs of the stage being run
    for (int s = (int) stages.size() - 1; s >= 0; --s)
    {
        const auto& f = stages[(size_t) s].down;
        auto& evenBuffer = lane.downEven[(size_t) s];
        auto& oddBuffer = lane.downOdd[(size_t) s];
        float* even = evenBuffer.data() + f.history;
        float* odd = oddBuffer.data() + f.half + 1;
        splitPhases (x, count, even, odd);
        float* out = s > 0 ? scratch.data() : output;
        downStage (even, odd, count, f.history, f.half, f.pairs.data(), f.centre, out);
        keepHistory (evenBuffer, f.history, count);
        keepHistory (oddBuffer, f.half + 1, count);
        x = out;
        count /= 2;
    }

    if (thiranDelay > 0.0f)
    {
        // JUCE's Thiran delay line with its whole part at zero: the sample just pushed and the
        // one before it, in its order of operations.
        const float alpha = thiranAlpha;
        float previousIn = lane.thiranInput, previousOut = lane.thiranOutput;
        for (int i = 0; i < n; ++i)
        {
            const float in = output[i];
            const float y = previousIn + alpha * (in - previousOut);
            // Its decay in silence would pass through the denormals: flushed a long way above.
            previousOut = std::abs (y) < 1.0e-20f ? 0.0f : y;
            previousIn = in;
            output[i] = previousOut;
        }
        if (! std::isfinite (previousOut))
            previousOut = 0.0f;
        if (! std::isfinite (previousIn))
            previousIn = 0.0f;
        lane.thiranInput = previousIn;
        lane.thiranOutput = previousOut;
    }
}

void FirOversampler::processDown (float* const* output, int numChannels, int n) noexcept
{
    clampToPrepared (numChannels, n);
    for (int c = 0; c < numChannels; ++c)
        processDown (c, output[c], n);
}
} // namespace qv::fx
