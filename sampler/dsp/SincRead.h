#pragma once

// The sample read's interpolation kernels and their inner loops: the four-point cubic at or below
// a copy's own rate, and above it the Kaiser-windowed sinc, ready per phase in bands of the
// increment, summed in vector loops (eight lanes where the processor has them). Kept apart from
// the voice so that the read stays readable; everything the read does per frame is inline here.
//
// Threading contract: the tables are built at static initialisation, before any audio thread
// exists, and only read after; nothing here allocates, locks or waits.

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <immintrin.h>
 #define QV_SINC_SSE 1
#else
 #define QV_SINC_SSE 0
#endif
// Eight-lane loops compiled beside the baseline ones and taken when the processor has them.
#if QV_SINC_SSE && (defined(__GNUC__) || defined(__clang__)) && ! defined(__AVX2__)
 #define QV_SINC_AVX 1
#else
 #define QV_SINC_AVX 0
#endif

namespace qv::sampler
{
// The sinc read's kernels, ready per phase. A kernel's cutoff follows the increment on the chosen
// copy (1 up to 4), so the increments are taken in bands, each with the kernel of its highest
// increment: a 24th of an octave up to 2 (a cutoff at most 3 % below the increment's own),
// a quarter octave above, where only the last copy is read. Each band holds its kernel at
// `phases` + 1 fractional positions, every row normalised to unity gain and padded with zeros to
// a multiple of 8 taps; the read blends two neighbouring rows, so a tap costs a multiply-add per
// channel on contiguous floats and nothing is computed per tap but that.
struct SincBank
{
    static constexpr int phases = 128;
    static constexpr int bandsPerOctave = 24, upperBands = 4;
    static constexpr int bandCount = 1 + bandsPerOctave + upperBands;

    struct Band
    {
        size_t offset = 0;
        int taps = 0, half = 0;
    };
    std::array<Band, bandCount> bands {};
    std::vector<float> weights;

    static double incrementOf (int band) noexcept
    {
        return band <= bandsPerOctave ? std::exp2 ((double) band / bandsPerOctave)
                                      : 2.0 * std::exp2 ((double) (band - bandsPerOctave) / upperBands);
    }

    static int bandFor (double scaledIncrement) noexcept
    {
        const double octaves = std::log2 (juce::jlimit (1.0, 4.0, scaledIncrement));
        if (octaves <= 1.0e-9)
            return 0;
        if (octaves <= 1.0 + 1.0e-9)
            return juce::jlimit (1, bandsPerOctave, (int) std::ceil (octaves * bandsPerOctave - 1.0e-6));
        return juce::jlimit (bandsPerOctave + 1, bandCount - 1,
                             bandsPerOctave + (int) std::ceil ((octaves - 1.0) * upperBands - 1.0e-6));
    }

    SincBank();
};

/** The bank, built once with the library. */
const SincBank& sincBank();

// The sinc read's inner loops: the taps' weights blended between two phase rows, times the data,
// over a tap count that is a multiple of 8.
#if QV_SINC_SSE
inline float sumOf (__m128 v) noexcept
{
    const __m128 pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
    return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
}

inline void dotBlended (const float* w0, const float* w1, float blend, const float* l, const float* r, int taps,
                        float& left, float& right) noexcept
{
    const __m128 g = _mm_set1_ps (blend);
    __m128 l0 = _mm_setzero_ps(), l1 = l0, r0 = l0, r1 = l0;
    for (int i = 0; i < taps; i += 8)
    {
        const __m128 a0 = _mm_loadu_ps (w0 + i), a1 = _mm_loadu_ps (w0 + i + 4);
        const __m128 wa = _mm_add_ps (a0, _mm_mul_ps (g, _mm_sub_ps (_mm_loadu_ps (w1 + i), a0)));
        const __m128 wb = _mm_add_ps (a1, _mm_mul_ps (g, _mm_sub_ps (_mm_loadu_ps (w1 + i + 4), a1)));
        l0 = _mm_add_ps (l0, _mm_mul_ps (wa, _mm_loadu_ps (l + i)));
        l1 = _mm_add_ps (l1, _mm_mul_ps (wb, _mm_loadu_ps (l + i + 4)));
        r0 = _mm_add_ps (r0, _mm_mul_ps (wa, _mm_loadu_ps (r + i)));
        r1 = _mm_add_ps (r1, _mm_mul_ps (wb, _mm_loadu_ps (r + i + 4)));
    }
    left = sumOf (_mm_add_ps (l0, l1));
    right = sumOf (_mm_add_ps (r0, r1));
}

inline float dotBlended (const float* w0, const float* w1, float blend, const float* x, int taps) noexcept
{
    const __m128 g = _mm_set1_ps (blend);
    __m128 s0 = _mm_setzero_ps(), s1 = s0;
    for (int i = 0; i < taps; i += 8)
    {
        const __m128 a0 = _mm_loadu_ps (w0 + i), a1 = _mm_loadu_ps (w0 + i + 4);
        const __m128 wa = _mm_add_ps (a0, _mm_mul_ps (g, _mm_sub_ps (_mm_loadu_ps (w1 + i), a0)));
        const __m128 wb = _mm_add_ps (a1, _mm_mul_ps (g, _mm_sub_ps (_mm_loadu_ps (w1 + i + 4), a1)));
        s0 = _mm_add_ps (s0, _mm_mul_ps (wa, _mm_loadu_ps (x + i)));
        s1 = _mm_add_ps (s1, _mm_mul_ps (wb, _mm_loadu_ps (x + i + 4)));
    }
    return sumOf (_mm_add_ps (s0, s1));
}

 #if QV_SINC_AVX
// The same on eight lanes with fused multiply-adds, where the processor has them.
__attribute__ ((target ("avx2,fma"))) inline float sumOf8 (__m256 v) noexcept
{
    return sumOf (_mm_add_ps (_mm256_castps256_ps128 (v), _mm256_extractf128_ps (v, 1)));
}

__attribute__ ((target ("avx2,fma"))) inline void dotBlendedWide (const float* w0, const float* w1, float blend, const float* l,
                                                          const float* r, int taps, float& left, float& right) noexcept
{
    const __m256 g = _mm256_set1_ps (blend);
    __m256 sl = _mm256_setzero_ps(), sr = sl;
    for (int i = 0; i < taps; i += 8)
    {
        const __m256 a = _mm256_loadu_ps (w0 + i);
        const __m256 w = _mm256_fmadd_ps (g, _mm256_sub_ps (_mm256_loadu_ps (w1 + i), a), a);
        sl = _mm256_fmadd_ps (w, _mm256_loadu_ps (l + i), sl);
        sr = _mm256_fmadd_ps (w, _mm256_loadu_ps (r + i), sr);
    }
    left = sumOf8 (sl);
    right = sumOf8 (sr);
}

__attribute__ ((target ("avx2,fma"))) inline float dotBlendedWide (const float* w0, const float* w1, float blend, const float* x,
                                                           int taps) noexcept
{
    const __m256 g = _mm256_set1_ps (blend);
    __m256 s0 = _mm256_setzero_ps();
    for (int i = 0; i < taps; i += 8)
    {
        const __m256 a = _mm256_loadu_ps (w0 + i);
        const __m256 w = _mm256_fmadd_ps (g, _mm256_sub_ps (_mm256_loadu_ps (w1 + i), a), a);
        s0 = _mm256_fmadd_ps (w, _mm256_loadu_ps (x + i), s0);
    }
    return sumOf8 (s0);
}

inline const bool wideVectors = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
 #endif
#endif

// The frames of a plain stretch of the read, placed first (kernel row, blend, first data frame,
// where the frame goes) so that the taps of all of them then run in one loop, with the dot
// products inlined and nothing between them.
struct SincRun
{
    static constexpr int size = 64;
    int row[size], first[size], slot[size];
    float blend[size];
    int count = 0;
};

template <typename Dot2, typename Dot1>
inline void sumRunWith (const SincRun& run, const float* kernel, int taps, const float* l, const float* r, float* left,
                        float* right, Dot2&& dot2, Dot1&& dot1) noexcept
{
    for (int j = 0; j < run.count; ++j)
    {
        const float* w0 = kernel + (size_t) run.row[j] * (size_t) taps;
        const int at = run.slot[j], first = run.first[j];
        if (r == l)
            left[at] = right[at] = dot1 (w0, w0 + taps, run.blend[j], l + first, taps);
        else
            dot2 (w0, w0 + taps, run.blend[j], l + first, r + first, taps, left[at], right[at]);
    }
}

#if QV_SINC_AVX
// sumRunWith's loop on eight lanes, written out: a lambda does not take its caller's
// instruction set, so the wide dot products would be called rather than inlined.
__attribute__ ((target ("avx2,fma"))) inline void sumRunWide (const SincRun& run, const float* kernel, int taps, const float* l,
                                                      const float* r, float* left, float* right) noexcept
{
    for (int j = 0; j < run.count; ++j)
    {
        const float* w0 = kernel + (size_t) run.row[j] * (size_t) taps;
        const int at = run.slot[j], first = run.first[j];
        if (r == l)
            left[at] = right[at] = dotBlendedWide (w0, w0 + taps, run.blend[j], l + first, taps);
        else
            dotBlendedWide (w0, w0 + taps, run.blend[j], l + first, r + first, taps, left[at], right[at]);
    }
}
#endif

#if QV_SINC_SSE
#else
// Four lanes summed apart, which compilers map onto one vector register each.
inline void dotBlended (const float* w0, const float* w1, float blend, const float* l, const float* r, int taps,
                        float& left, float& right) noexcept
{
    float sl[4] {}, sr[4] {};
    for (int i = 0; i < taps; i += 4)
        for (int j = 0; j < 4; ++j)
        {
            const float w = w0[i + j] + blend * (w1[i + j] - w0[i + j]);
            sl[j] += w * l[i + j];
            sr[j] += w * r[i + j];
        }
    left = (sl[0] + sl[1]) + (sl[2] + sl[3]);
    right = (sr[0] + sr[1]) + (sr[2] + sr[3]);
}

inline float dotBlended (const float* w0, const float* w1, float blend, const float* x, int taps) noexcept
{
    float s[4] {};
    for (int i = 0; i < taps; i += 4)
        for (int j = 0; j < 4; ++j)
            s[j] += (w0[i + j] + blend * (w1[i + j] - w0[i + j])) * x[i + j];
    return (s[0] + s[1]) + (s[2] + s[3]);
}
#endif

inline void sumRun (const SincRun& run, const float* kernel, int taps, const float* l, const float* r, float* left, float* right) noexcept
{
#if QV_SINC_AVX
    if (wideVectors)
    {
        sumRunWide (run, kernel, taps, l, r, left, right);
        return;
    }
#endif
    sumRunWith (
        run, kernel, taps, l, r, left, right,
        [] (const float* w0, const float* w1, float blend, const float* x, const float* y, int n, float& a, float& b) noexcept
        { dotBlended (w0, w1, blend, x, y, n, a, b); },
        [] (const float* w0, const float* w1, float blend, const float* x, int n) noexcept { return dotBlended (w0, w1, blend, x, n); });
}

inline float cubicOf (float p0, float p1, float p2, float p3, float t) noexcept
{
    return p1 + t * (0.5f * (p2 - p0) + t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3 + t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0))));
}

/** cubicAt's read, inline for the voice's frame loops. */
inline float cubicRead (const float* data, int count, double position) noexcept
{
    const double fl = std::floor (position);
    const int i = (int) fl;
    const float t = (float) (position - fl);
    auto at = [data, count] (int k) { return data[juce::jlimit (0, count - 1, k)]; };
    return cubicOf (at (i - 1), at (i), at (i + 1), at (i + 2), t);
}
} // namespace qv::sampler
