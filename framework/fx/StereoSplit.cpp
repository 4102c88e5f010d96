/*
 * Designs, clears and tidies the pair of crossovers that process steps for each sample, either as
 * SSE vectors or as two scalar BandSplits. A new design replaces only the coefficients, and the
 * filter states carry on.
 */
#include "framework/fx/StereoSplit.h"

#include "framework/fx/Filters.h"

namespace qv::fx
{
#if QUORVEL_FX_SSE
StereoSplit::StereoSplit() noexcept
{
    // The vector members have no initialisers, so the constructor has to fill them before the
    // first process.
    r2 = _mm_set1_ps (lr::root2);
    design (48000.0, 200.0, 2000.0);
    clear();
}

void StereoSplit::design (double sampleRate, double lowHz, double highHz) noexcept
{
    // One design for both channels, held as BandSplit holds its cutoffs.
    BandSplit d;
    d.design (sampleRate, lowHz, highHz);
    lg = _mm_set1_ps (d.lowC.g), lh = _mm_set1_ps (d.lowC.h), lr2g = _mm_set1_ps (d.lowC.r2g);
    hg = _mm_set1_ps (d.highC.g), hh = _mm_set1_ps (d.highC.h), hr2g = _mm_set1_ps (d.highC.r2g);
}

void StereoSplit::clear() noexcept
{
    for (__m128* v : { &aS1, &aS2, &bS1, &bS2, &pS1, &pS2, &qS1, &qS2 })
        *v = _mm_setzero_ps();
}

bool StereoSplit::flush() noexcept
{
    const __m128 tiny = _mm_set1_ps (1.0e-30f);
    const __m128 largest = _mm_set1_ps (3.4e38f);
    const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    int finite = 0xf;
    for (__m128* v : { &aS1, &aS2, &bS1, &bS2, &pS1, &pS2, &qS1, &qS2 })
    {
        // `a` is taken before the mask, so a NaN is zeroed here yet still reported below, while an
        // infinity is reported but stays until clear.
        const __m128 a = _mm_and_ps (*v, absMask);
        *v = _mm_and_ps (*v, _mm_cmpge_ps (a, tiny));
        finite &= _mm_movemask_ps (_mm_cmple_ps (a, largest)); // NaN compares false
    }
    return finite == 0xf;
}
#else
StereoSplit::StereoSplit() noexcept = default;

void StereoSplit::design (double sampleRate, double lowHz, double highHz) noexcept
{
    split[0].design (sampleRate, lowHz, highHz);
    split[1].design (sampleRate, lowHz, highHz);
}

void StereoSplit::clear() noexcept
{
    split[0].clear();
    split[1].clear();
}

bool StereoSplit::flush() noexcept
{
    // & rather than &&, so the right channel is tidied even if the left fails.
    return split[0].flush() & split[1].flush();
}
#endif
} // namespace qv::fx
