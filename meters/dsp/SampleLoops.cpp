/*
 * Measures one run of samples for the level, VU, correlation and loudness readings. A caller
 * enters through measureRun, which picks the paired or the baseline loop. Either loop loads the
 * smoothers, averages and filter histories from RunningState, advances them sample by sample and
 * stores them back at the end, so consecutive runs behave like one long one. The sums of squares
 * start at zero on each call and are returned for the caller to accumulate. A change to the
 * arithmetic of one loop has to be made in the other, down to the order of the additions.
 */
#include "meters/dsp/SampleLoops.h"

#include <cmath>

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
 #include <immintrin.h>
 #define QV_METER_PAIRED 1
 // Two-lane SSE2 arithmetic in AVX's three-operand encoding, which spares the register copies
 // the two-operand form needs; taken only where the processor has AVX. No "fma": the compiler
 // would fuse the multiplies into the adds and round differently from the baseline.
 #define QV_PAIRED __attribute__ ((target ("avx")))
#else
 #define QV_METER_PAIRED 0
#endif

namespace qv::meters
{
namespace
{
/** One sample through one channel's K-weighting: the weighted sample. */
inline double weigh (const KWeighting& k, RunningState::Filter& f, double x) noexcept
{
    const double s = k.shelfB0 * x + k.shelfB1 * f.x1 + k.shelfB2 * f.x2 - k.shelfA1 * f.s1 - k.shelfA2 * f.s2;
    // The numerator 1, -2, 1 needs no stored coefficients. With the default KWeighting, where the
    // shelf passes x through, an input of 1, 0, 0 gives 1, -2, 1.
    const double y = s - 2.0 * f.s1 + f.s2 - k.highPassA1 * f.y1 - k.highPassA2 * f.y2;
    // The braced value is built from the old history before it is assigned, so each value moves
    // back one place. Its order must match the field order of Filter.
    f = { x, f.x1, s, f.s1, y, f.y1 };
    return y;
}

template <bool stereo>
RunSums baselineRun (const float* l, const float* r, int n, const LoopSettings& settings, RunningState& state) noexcept
{
    // The independent filter and smoother chains of both channels interleave here.
    const KWeighting k = settings.k;
    const double v = settings.vuCoefficient, a = settings.corrCoefficient;
    double sumL = 0.0, sumR = 0.0, kSum = 0.0;
    double vl1 = state.vu1[0], vl2 = state.vu2[0], vr1 = state.vu1[1], vr2 = state.vu2[1];
    double lr = state.avgLR, ll = state.avgLL, rr = state.avgRR;
    RunningState::Filter fl = state.filter[0], fr = state.filter[1];

    for (int i = 0; i < n; ++i)
    {
        const double xl = l[i];
        // Mono never reads r, so it may be null there; the right-hand sums and smoothers then run
        // on the left sample.
        const double xr = stereo ? (double) r[i] : xl;
        const double l2 = xl * xl, r2 = xr * xr;
        sumL += l2;
        sumR += r2;

        vl1 += (std::abs (xl) - vl1) * v;
        // The second smoother takes the first one's value from this same sample. From zero, with v
        // = 0.5 and a steady input of 1, vl1 goes 0.5, 0.75 and vl2 goes 0.25, 0.5.
        vl2 += (vl1 - vl2) * v;
        vr1 += (std::abs (xr) - vr1) * v;
        vr2 += (vr1 - vr2) * v;

        lr += (xl * xr - lr) * a;
        ll += (l2 - ll) * a;
        rr += (r2 - rr) * a;

        const double yl = weigh (k, fl, xl);
        kSum += yl * yl;
        if constexpr (stereo)
        {
            const double yr = weigh (k, fr, xr);
            kSum += yr * yr;
        }
    }

    state.vu1[0] = vl1;
    state.vu2[0] = vl2;
    state.vu1[1] = vr1;
    state.vu2[1] = vr2;
    state.avgLR = lr;
    state.avgLL = ll;
    state.avgRR = rr;
    state.filter[0] = fl;
    state.filter[1] = fr;
    return { sumL, sumR, kSum };
}

#if QV_METER_PAIRED
// Lane 0 holds the left channel, lane 1 the right.
QV_PAIRED inline __m128d pairOf (double left, double right) noexcept
{
    // _mm_set_pd takes the upper lane first, hence the swapped arguments.
    return _mm_set_pd (right, left);
}

QV_PAIRED inline double lane0 (__m128d v) noexcept
{
    return _mm_cvtsd_f64 (v);
}

QV_PAIRED inline double lane1 (__m128d v) noexcept
{
    return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v));
}

template <bool stereo>
QV_PAIRED RunSums pairedRun (const float* l, const float* r, int n, const LoopSettings& settings, RunningState& state) noexcept
{
    const KWeighting& k = settings.k;
    const __m128d b0 = _mm_set1_pd (k.shelfB0), b1 = _mm_set1_pd (k.shelfB1), b2 = _mm_set1_pd (k.shelfB2);
    const __m128d a1 = _mm_set1_pd (k.shelfA1), a2 = _mm_set1_pd (k.shelfA2);
    const __m128d h1 = _mm_set1_pd (k.highPassA1), h2 = _mm_set1_pd (k.highPassA2);
    // -0.0 has only the sign bit set, so the andnot with it below clears the sign and yields |x|.
    const __m128d two = _mm_set1_pd (2.0), sign = _mm_set1_pd (-0.0);
    const __m128d v = _mm_set1_pd (settings.vuCoefficient), a = _mm_set1_pd (settings.corrCoefficient);

    const auto& fl = state.filter[0];
    const auto& fr = state.filter[1];
    __m128d x1 = pairOf (fl.x1, fr.x1), x2 = pairOf (fl.x2, fr.x2);
    __m128d s1 = pairOf (fl.s1, fr.s1), s2 = pairOf (fl.s2, fr.s2);
    __m128d y1 = pairOf (fl.y1, fr.y1), y2 = pairOf (fl.y2, fr.y2);
    __m128d vu1 = pairOf (state.vu1[0], state.vu1[1]), vu2 = pairOf (state.vu2[0], state.vu2[1]);
    // Both lanes of the product average compute xl xr (= xr xl exactly); lane 0 is kept.
    __m128d product = _mm_set1_pd (state.avgLR);
    __m128d power = pairOf (state.avgLL, state.avgRR);
    __m128d squares = _mm_setzero_pd();
    double kSum = 0.0;

    for (int i = 0; i < n; ++i)
    {
        const float* right = stereo ? r + i : l + i;
        // The two floats are interleaved into the low half of the register, then widened exactly
        // to doubles: left in lane 0, right in lane 1.
        const __m128d x = _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (l + i), _mm_load_ss (right)));
        const __m128d xx = _mm_mul_pd (x, x);
        squares = _mm_add_pd (squares, xx);

        vu1 = _mm_add_pd (vu1, _mm_mul_pd (_mm_sub_pd (_mm_andnot_pd (sign, x), vu1), v));
        vu2 = _mm_add_pd (vu2, _mm_mul_pd (_mm_sub_pd (vu1, vu2), v));

        // The shuffle swaps the lanes: x = (2, 3) times (3, 2) gives (6, 6).
        const __m128d crossed = _mm_mul_pd (x, _mm_shuffle_pd (x, x, 1));
        product = _mm_add_pd (product, _mm_mul_pd (_mm_sub_pd (crossed, product), a));
        power = _mm_add_pd (power, _mm_mul_pd (_mm_sub_pd (xx, power), a));

        // The nesting spells out the left-to-right evaluation in weigh; regrouping it could change
        // the rounding.
        const __m128d s = _mm_sub_pd (_mm_sub_pd (_mm_add_pd (_mm_add_pd (_mm_mul_pd (b0, x), _mm_mul_pd (b1, x1)), _mm_mul_pd (b2, x2)),
                                                  _mm_mul_pd (a1, s1)),
                                      _mm_mul_pd (a2, s2));
        const __m128d y = _mm_sub_pd (_mm_sub_pd (_mm_add_pd (_mm_sub_pd (s, _mm_mul_pd (two, s1)), s2), _mm_mul_pd (h1, y1)),
                                      _mm_mul_pd (h2, y2));
        // The older value is overwritten first; the other way round, both places would hold the
        // newest sample.
        x2 = x1;
        x1 = x;
        s2 = s1;
        s1 = s;
        y2 = y1;
        y1 = y;

        // One at a time, left then right, as the baseline adds them.
        const __m128d yy = _mm_mul_pd (y, y);
        kSum += lane0 (yy);
        if constexpr (stereo)
            kSum += lane1 (yy);
    }

    state.filter[0] = { lane0 (x1), lane0 (x2), lane0 (s1), lane0 (s2), lane0 (y1), lane0 (y2) };
    // In mono, lane 1 has still filtered the left sample through the right channel's history, so
    // its result is dropped and the stored right filter stays untouched.
    if constexpr (stereo)
        state.filter[1] = { lane1 (x1), lane1 (x2), lane1 (s1), lane1 (s2), lane1 (y1), lane1 (y2) };
    state.vu1[0] = lane0 (vu1);
    state.vu1[1] = lane1 (vu1);
    state.vu2[0] = lane0 (vu2);
    state.vu2[1] = lane1 (vu2);
    state.avgLR = lane0 (product);
    state.avgLL = lane0 (power);
    state.avgRR = lane1 (power);
    return { lane0 (squares), lane1 (squares), kSum };
}
#endif
} // namespace

bool hasPairedLoop() noexcept
{
#if QV_METER_PAIRED
    // A read of what the start-up code found: no guard or lock on the audio thread.
    return __builtin_cpu_supports ("avx") != 0;
#else
    return false;
#endif
}

template <bool stereo>
RunSums measureRun (const float* left, const float* right, int n, const LoopSettings& settings, RunningState& state,
                    bool paired) noexcept
{
#if QV_METER_PAIRED
    // The processor is checked even when paired is asked for, because AVX instructions fault where
    // they are not supported.
    if (paired && hasPairedLoop())
        return pairedRun<stereo> (left, right, n, settings, state);
#endif
    (void) paired;
    return baselineRun<stereo> (left, right, n, settings, state);
}

// The template's body is visible only in this source file, so both forms are instantiated here for
// callers that include just the header.
template RunSums measureRun<true> (const float*, const float*, int, const LoopSettings&, RunningState&, bool) noexcept;
template RunSums measureRun<false> (const float*, const float*, int, const LoopSettings&, RunningState&, bool) noexcept;
} // namespace qv::meters
