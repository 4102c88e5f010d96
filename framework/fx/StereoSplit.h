#pragma once

// Both channels' three-way crossovers (fx::BandSplit) stepped together. With SSE, lanes 0 and 1
// carry the two channels through every section, and lanes 2 and 3 of the high crossover's first
// section carry the low band's all-pass beside it (same cutoff, same place in the chain); the
// results are the floats of two fx::BandSplit objects designed the same way. Audio thread only.

#include "framework/fx/Crossovers.h"
#include "framework/fx/Filters.h"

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
        __m128 yH, yB, yL, yH2, yB2, yL2;
        lr::section (aS1, aS2, lg, lh, lr2g, _mm_setr_ps (xl, xr, 0.0f, 0.0f), yH, yB, yL);
        lr::section (bS1, bS2, lg, lh, lr2g, yL, yH2, yB2, yL2);
        const __m128 lo = yL2;
        const __m128 upper = _mm_sub_ps (lr::allPass (yH, yB, yL, r2), yL2);
        lr::section (pS1, pS2, hg, hh, hr2g, _mm_movelh_ps (upper, lo), yH, yB, yL);
        const __m128 turned = lr::allPass (yH, yB, yL, r2);
        lr::section (qS1, qS2, hg, hh, hr2g, _mm_movelh_ps (yL, _mm_setzero_ps()), yH2, yB2, yL2);
        const __m128 hi = _mm_sub_ps (turned, yL2);
        alignas (16) float t[4], m[4], h[4];
        _mm_store_ps (t, turned);
        _mm_store_ps (m, yL2);
        _mm_store_ps (h, hi);
        l[0] = t[2], l[1] = m[0], l[2] = h[0];
        r[0] = t[3], r[1] = m[1], r[2] = h[1];
#else
        split[0].process (xl, l[0], l[1], l[2]);
        split[1].process (xr, r[0], r[1], r[2]);
#endif
    }

private:
#if QUORVEL_FX_SSE
    // States: a, b the low crossover's two sections (lanes 0, 1); p the high crossover's first
    // section (lanes 0, 1) and the all-pass (lanes 2, 3); q its second section (lanes 0, 1).
    __m128 aS1, aS2, bS1, bS2, pS1, pS2, qS1, qS2;
    __m128 lg, lh, lr2g, hg, hh, hr2g, r2;
#else
    BandSplit split[2];
#endif
};
} // namespace qv::fx
