#include "framework/fx/StereoSplit.h"

#include <cmath>

namespace qv::fx
{
#if QUORVEL_FX_SSE
namespace
{
// Which section of fx::BandSplit each lane of each stage holds.
constexpr int laneSection[6][4] = { { 0, 2, 0, 2 }, { 1, 3, 1, 3 }, { 8, 10, 4, 6 }, { 8, 10, 4, 6 }, { 9, 11, 5, 7 }, { 9, 11, 5, 7 } };
} // namespace

void StereoSplit::design (double sampleRate, double lowHz, double highHz) noexcept
{
    BandSplit d;
    d.design (sampleRate, lowHz, highHz);
    for (int s = 0; s < 6; ++s)
    {
        alignas (16) float b0[4], b1[4], b2[4], a1[4], a2[4];
        for (int lane = 0; lane < 4; ++lane)
        {
            const auto& q = d.sections[(size_t) laneSection[s][lane]];
            b0[lane] = q.b0, b1[lane] = q.b1, b2[lane] = q.b2, a1[lane] = q.a1, a2[lane] = q.a2;
        }
        stages[s].b0 = _mm_load_ps (b0);
        stages[s].b1 = _mm_load_ps (b1);
        stages[s].b2 = _mm_load_ps (b2);
        stages[s].a1 = _mm_load_ps (a1);
        stages[s].a2 = _mm_load_ps (a2);
    }
}

StereoSplit::StereoSplit() noexcept
{
    // Undesigned, every section passes its input through, as in fx::BandSplit.
    for (auto& q : stages)
    {
        q.b0 = _mm_set1_ps (1.0f);
        q.b1 = q.b2 = q.a1 = q.a2 = _mm_setzero_ps();
    }
    clear();
}

void StereoSplit::clear() noexcept
{
    for (auto& q : stages)
        q.s1 = q.s2 = _mm_setzero_ps();
}

bool StereoSplit::flush() noexcept
{
    const __m128 tiny = _mm_set1_ps (1.0e-30f);
    const __m128 largest = _mm_set1_ps (3.4e38f);
    const __m128 absMask = _mm_castsi128_ps (_mm_set1_epi32 (0x7fffffff));
    int finite = 0xf;
    for (auto& q : stages)
        for (__m128* v : { &q.s1, &q.s2 })
        {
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
    return split[0].flush() & split[1].flush();
}
#endif
} // namespace qv::fx
