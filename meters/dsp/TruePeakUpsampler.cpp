#include "meters/dsp/TruePeakUpsampler.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #include <immintrin.h>
 #define QV_TRUEPEAK_WIDE 1
 // Compiled beside the baseline code and called only where the processor has AVX. No "fma":
 // the compiler would fuse the multiplies into the adds and round differently.
 #define QV_WIDE __attribute__ ((target ("avx")))
#else
 #define QV_TRUEPEAK_WIDE 0
#endif

namespace qv::meters
{
namespace
{
#if QV_TRUEPEAK_WIDE
using Stage = TruePeakUpsampler::Stage;

// Every loop reads a stage's input u at its first new value, with the stage's history of earlier
// inputs in front. Output n of the pair sum is
//   sum over j = 0..m of c[j] (u[n - history + j] + u[n - j]),
// j ascending from zero: the order fx::FirOversampler (and JUCE before it) adds the taps in.

QV_WIDE inline float pairSum (const float* u, const Stage& s) noexcept
{
    float sum = 0.0f;
    for (int j = 0; j <= s.half; ++j)
        sum += (u[j - s.history] + u[-j]) * s.pairs[(size_t) j];
    return sum;
}

/** Outputs n .. n + 8R - 1 of the pair sum, u at output n. */
template <int R>
QV_WIDE inline void pairSums (const float* u, const Stage& s, __m256 (&acc)[R]) noexcept
{
    for (int r = 0; r < R; ++r)
        acc[r] = _mm256_setzero_ps();
    const float* older = u - s.history;
    const float* c = s.pairs.data();
    for (int j = 0; j <= s.half; ++j)
    {
        const __m256 cj = _mm256_broadcast_ss (c + j);
        for (int r = 0; r < R; ++r)
        {
            const __m256 pair = _mm256_add_ps (_mm256_loadu_ps (older + j + 8 * r), _mm256_loadu_ps (u - j + 8 * r));
            acc[r] = _mm256_add_ps (acc[r], _mm256_mul_ps (pair, cj));
        }
    }
}

/** even[0], odd[0], even[1], odd[1] ... into 16 floats at out. */
QV_WIDE inline void storeInterleaved (float* out, __m256 even, __m256 odd) noexcept
{
    const __m256 low = _mm256_unpacklo_ps (even, odd), high = _mm256_unpackhi_ps (even, odd);
    _mm256_storeu_ps (out, _mm256_permute2f128_ps (low, high, 0x20));
    _mm256_storeu_ps (out + 8, _mm256_permute2f128_ps (low, high, 0x31));
}

/** One up stage: count inputs give 2 count outputs, the pair sums at the even places and the
    centre tap on the input m back at the odd ones. */
QV_WIDE void upStage (const float* u, int count, const Stage& s, float* out) noexcept
{
    const __m256 centre = _mm256_set1_ps (s.centre);
    int n = 0;
    for (; n + 32 <= count; n += 32)
    {
        __m256 acc[4];
        pairSums<4> (u + n, s, acc);
        for (int r = 0; r < 4; ++r)
            storeInterleaved (out + 2 * (n + 8 * r), acc[r], _mm256_mul_ps (_mm256_loadu_ps (u + n + 8 * r - s.half), centre));
    }
    for (; n + 8 <= count; n += 8)
    {
        __m256 acc[1];
        pairSums<1> (u + n, s, acc);
        storeInterleaved (out + 2 * n, acc[0], _mm256_mul_ps (_mm256_loadu_ps (u + n - s.half), centre));
    }
    for (; n < count; ++n)
    {
        out[2 * n] = pairSum (u + n, s);
        out[2 * n + 1] = u[n - s.half] * s.centre;
    }
}

QV_WIDE inline __m256 magnitude (__m256 v) noexcept
{
    return _mm256_andnot_ps (_mm256_set1_ps (-0.0f), v);
}

// The running maxima take the new value first: _mm256_max_ps gives its second operand when
// either is NaN, so a NaN is passed over rather than kept.
QV_WIDE inline float largestLane (__m256 v) noexcept
{
    __m128 m = _mm_max_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1));
    m = _mm_max_ps (m, _mm_movehl_ps (m, m));
    m = _mm_max_ps (m, _mm_shuffle_ps (m, m, 1));
    return _mm_cvtss_f32 (m);
}

/** The largest |pair sum| over count outputs: a stage's even outputs, never stored. */
QV_WIDE float largestPairSum (const float* u, int count, const Stage& s) noexcept
{
    __m256 best = _mm256_setzero_ps();
    int n = 0;
    for (; n + 32 <= count; n += 32)
    {
        __m256 acc[4];
        pairSums<4> (u + n, s, acc);
        for (int r = 0; r < 4; ++r)
            best = _mm256_max_ps (magnitude (acc[r]), best);
    }
    for (; n + 8 <= count; n += 8)
    {
        __m256 acc[1];
        pairSums<1> (u + n, s, acc);
        best = _mm256_max_ps (magnitude (acc[0]), best);
    }
    float highest = largestLane (best);
    for (; n < count; ++n)
        highest = std::max (highest, std::abs (pairSum (u + n, s)));
    return highest;
}

/** The largest |x[i]| for i < count. */
QV_WIDE float largestMagnitude (const float* x, int count) noexcept
{
    __m256 best = _mm256_setzero_ps();
    int i = 0;
    for (; i + 8 <= count; i += 8)
        best = _mm256_max_ps (magnitude (_mm256_loadu_ps (x + i)), best);
    float highest = largestLane (best);
    for (; i < count; ++i)
        highest = std::max (highest, std::abs (x[i]));
    return highest;
}

/** After count new values, the last `history` of them move to the front for the next block. */
void keepHistory (std::vector<float>& buffer, int history, int count) noexcept
{
    std::memmove (buffer.data(), buffer.data() + count, sizeof (float) * (size_t) history);
}
#endif
} // namespace

bool TruePeakUpsampler::runsWideLoops() noexcept
{
#if QV_TRUEPEAK_WIDE
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

void TruePeakUpsampler::prepare (bool wideLoops)
{
    fallback.prepare (2, chunk, /* maxQuality */ true, /* integerLatency */ false);
    for (int s = 0; s < 2; ++s)
    {
        auto& stage = stages[(size_t) s];
        stage.pairs = fallback.upPairs (s);
        stage.half = (int) stage.pairs.size() - 1;
        stage.history = 2 * stage.half + 1;
        stage.centre = fallback.upCentre (s);
    }
    for (auto& lane : lanes)
    {
        lane.first.assign ((size_t) (stages[0].history + chunk), 0.0f);
        lane.second.assign ((size_t) (stages[1].history + 2 * chunk), 0.0f);
    }
    wide = wideLoops && runsWideLoops();
}

float TruePeakUpsampler::wideChunk (int channel, const float* input, int n, float* out) noexcept
{
    float highest = 0.0f;
#if QV_TRUEPEAK_WIDE
    auto& lane = lanes[(size_t) channel];
    const Stage& a = stages[0];
    const Stage& b = stages[1];
    std::copy (input, input + n, lane.first.data() + a.history);
    float* twice = lane.second.data() + b.history;
    upStage (lane.first.data() + a.history, n, a, twice);
    if (out != nullptr)
        upStage (twice, 2 * n, b, out);
    else
        highest = std::max (largestPairSum (twice, 2 * n, b), std::abs (b.centre) * largestMagnitude (twice - b.half, 2 * n));
    keepHistory (lane.first, a.history, n);
    keepHistory (lane.second, b.history, 2 * n);
#else
    juce::ignoreUnused (channel, input, n, out);
#endif
    return highest;
}

bool TruePeakUpsampler::canFollow (const TruePeakUpsampler& other) const noexcept
{
    return wide && other.wide && stages[0].history == other.stages[0].history && stages[1].history == other.stages[1].history;
}

bool TruePeakUpsampler::follow (const TruePeakUpsampler& other) noexcept
{
    // Only the histories carry from one call to the next; the rest of each buffer is scratch.
    if (! canFollow (other))
        return false;
    for (size_t c = 0; c < lanes.size(); ++c)
    {
        std::copy_n (other.lanes[c].first.begin(), stages[0].history, lanes[c].first.begin());
        std::copy_n (other.lanes[c].second.begin(), stages[1].history, lanes[c].second.begin());
    }
    return true;
}

float TruePeakUpsampler::process (int channel, const float* input, int n) noexcept
{
    if (channel < 0 || channel > 1)
    {
        jassertfalse;
        return 0.0f;
    }
    float highest = 0.0f;
    for (int done = 0; done < n;)
    {
        const int run = std::min (chunk, n - done);
        if (wide)
        {
            highest = std::max (highest, wideChunk (channel, input + done, run, nullptr));
        }
        else
        {
            const float* up = fallback.processUp (channel, input + done, run);
            const auto range = juce::FloatVectorOperations::findMinAndMax (up, 4 * run);
            highest = std::max ({ highest, -range.getStart(), range.getEnd() });
        }
        done += run;
    }
    return highest;
}

void TruePeakUpsampler::processInto (int channel, const float* input, int n, float* out) noexcept
{
    if (channel < 0 || channel > 1)
    {
        jassertfalse;
        return;
    }
    for (int done = 0; done < n;)
    {
        const int run = std::min (chunk, n - done);
        if (wide)
        {
            wideChunk (channel, input + done, run, out + 4 * done);
        }
        else
        {
            const float* up = fallback.processUp (channel, input + done, run);
            std::copy (up, up + 4 * run, out + 4 * done);
        }
        done += run;
    }
}
} // namespace qv::meters
