#pragma once

// Both channels' three-way crossovers (fx::BandSplit) stepped together. The twelve sections of
// a channel fall into four stages whose sections read the same input: the low split's low-pass
// and high-pass, their second sections, then the upper band's two splits beside the low band's
// all-pass pair, then their second sections. With SSE one instruction runs four sections; the
// results equal two fx::BandSplit objects designed the same way. Audio thread only.

#include "framework/fx/Filters.h"

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define QUORVEL_FX_SSE 1
#else
 #define QUORVEL_FX_SSE 0
#endif

namespace qv::fx
{
class StereoSplit
{
public:
    StereoSplit() noexcept;

    void design (double sampleRate, double lowHz, double highHz) noexcept;
    void clear() noexcept;
    /** Tidies the states (see flushTiny); false when one is not finite. */
    bool flush() noexcept;

    /** Splits one stereo sample into low, mid and high per channel. */
    void process (float xl, float xr, float (&l)[3], float (&r)[3]) noexcept
    {
#if QUORVEL_FX_SSE
        const __m128 ya = step (stages[0], _mm_set_ps (xr, xr, xl, xl));
        const __m128 yb = step (stages[1], ya); // low and upper part: l L, u L, l R, u R
        const __m128 yl = step (stages[4], step (stages[2], _mm_unpacklo_ps (yb, yb)));
        const __m128 yr = step (stages[5], step (stages[3], _mm_unpackhi_ps (yb, yb)));
        alignas (16) float ol[4], orr[4];
        _mm_store_ps (ol, yl);
        _mm_store_ps (orr, yr);
        l[0] = ol[0] + ol[1], l[1] = ol[2], l[2] = ol[3];
        r[0] = orr[0] + orr[1], r[1] = orr[2], r[2] = orr[3];
#else
        split[0].process (xl, l[0], l[1], l[2]);
        split[1].process (xr, r[0], r[1], r[2]);
#endif
    }

private:
#if QUORVEL_FX_SSE
    // Lanes of each stage: 0 A: S0 L, S2 L, S0 R, S2 R; 1 B: S1 and S3 likewise;
    // 2, 3 C (left, right): S8, S10, S4, S6; 4, 5 D (left, right): S9, S11, S5, S7.
    struct Lanes
    {
        __m128 b0, b1, b2, a1, a2, s1, s2;
    };
    Lanes stages[6];

    static __m128 step (Lanes& q, __m128 x) noexcept
    {
        const __m128 y = _mm_add_ps (_mm_mul_ps (q.b0, x), q.s1);
        q.s1 = _mm_add_ps (_mm_sub_ps (_mm_mul_ps (q.b1, x), _mm_mul_ps (q.a1, y)), q.s2);
        q.s2 = _mm_sub_ps (_mm_mul_ps (q.b2, x), _mm_mul_ps (q.a2, y));
        return y;
    }
#else
    BandSplit split[2];
#endif
};
} // namespace qv::fx
