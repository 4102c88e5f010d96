// Reading one voice's sample at its pitch and shaping every frame, in one place so that the
// per-frame calls inline: region, loop with its crossfade, reverse, freeze grains, the choice of
// decimated copy and its interpolation; then the chain of each frame (envelope and fast fade,
// touch, gain and pan, lo-fi, filter with its envelope, transient shaper, three-band EQ, drive,
// the destination, the sub oscillator and the sends); and the two ways through: resampling, or a
// stretcher that restores the length (Voice mode) or fits it to the tempo. The settings of each
// call are made in VoiceSetup.cpp.

#include "sampler/dsp/VoiceEngine.h"
#include "sampler/dsp/VoiceFilter.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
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

// The seldom-used stages of a frame are kept out of line (see shapeFrame).
#if defined(_MSC_VER)
 #define QV_OUT_OF_LINE __declspec (noinline)
#else
 #define QV_OUT_OF_LINE __attribute__ ((noinline))
#endif

namespace qv::sampler
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;


// The Kaiser-windowed sinc (beta 7, 12 zero crossings) at steps of 1/512; entries from 6144 on
// are zero, and there are enough of them for the outermost tap of the widest kernel (at most one
// kernel step past the last crossing), so the sinc read needs no range test per tap.
struct SincTable
{
    static constexpr int size = 6144 + 1024;
    static constexpr int stepsPerUnit = 512;
    float values[size] {};

    static double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 30; ++k)
        {
            term *= (x * 0.5 / k) * (x * 0.5 / k);
            sum += term;
        }
        return sum;
    }

    SincTable() noexcept
    {
        const double norm = besselI0 (7.0);
        for (int j = 0; j < 6144; ++j)
        {
            const double t = (double) j / stepsPerUnit;
            const double sinc = j == 0 ? 1.0 : std::sin (pi * t) / (pi * t);
            const double r = t / 12.0;
            values[j] = (float) (sinc * besselI0 (7.0 * std::sqrt (std::max (0.0, 1.0 - r * r))) / norm);
        }
    }
};

const SincTable sincTable;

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

    SincBank()
    {
        size_t total = 0;
        for (int b = 0; b < bandCount; ++b)
        {
            // Below the Nyquist frequency of the copy by the increment, so that what the
            // transposition pushes past the output's Nyquist frequency is filtered out rather
            // than folded back.
            const double a = 0.92 / incrementOf (b);
            auto& band = bands[(size_t) b];
            band.half = (int) std::ceil (12.0 / a);
            band.taps = (2 * band.half + 7) / 8 * 8;
            band.offset = total;
            total += (size_t) band.taps * (phases + 1);
        }
        weights.assign (total, 0.0f);
        for (int b = 0; b < bandCount; ++b)
        {
            const auto& band = bands[(size_t) b];
            const double a = 0.92 / incrementOf (b);
            for (int r = 0; r <= phases; ++r)
            {
                float* row = weights.data() + band.offset + (size_t) r * (size_t) band.taps;
                const double frac = (double) r / phases;
                double sum = 0.0;
                for (int i = 0; i < 2 * band.half; ++i)
                {
                    row[i] = sincKernel ((i + 1 - band.half - frac) * a);
                    sum += row[i];
                }
                for (int i = 0; i < 2 * band.half; ++i)
                    row[i] = (float) (row[i] / sum);
            }
        }
    }
};

const SincBank& sincBank()
{
    static const SincBank bank;
    return bank;
}

// Built with the library, before any audio thread asks for it.
[[maybe_unused]] const SincBank& sincBankAtStart = sincBank();


inline float follow (float y, float s, float rise, float fall) noexcept
{
    return y + (s - y) * (s > y ? rise : fall);
}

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

const bool wideVectors = __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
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
__attribute__ ((target ("avx2,fma"))) void sumRunWide (const SincRun& run, const float* kernel, int taps, const float* l,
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

void sumRun (const SincRun& run, const float* kernel, int taps, const float* l, const float* r, float* left, float* right) noexcept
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
} // namespace

namespace
{
inline float cubicOf (float p0, float p1, float p2, float p3, float t) noexcept
{
    return p1 + t * (0.5f * (p2 - p0) + t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3 + t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0))));
}
} // namespace

float cubicAt (const float* data, int count, double position) noexcept
{
    const double fl = std::floor (position);
    const int i = (int) fl;
    const float t = (float) (position - fl);
    auto at = [data, count] (int k) { return data[juce::jlimit (0, count - 1, k)]; };
    return cubicOf (at (i - 1), at (i), at (i + 1), at (i + 2), t);
}

float sincKernel (double t) noexcept
{
    const double x = std::abs (t) * SincTable::stepsPerUnit;
    const int j = (int) x;
    if (j >= 6144)
        return 0.0f;
    const float f = (float) (x - j);
    return sincTable.values[j] + f * (sincTable.values[j + 1] - sincTable.values[j]);
}

float lfoWave (int shape, double phase, float held, float next) noexcept
{
    const double f = phase - std::floor (phase);
    switch (shape)
    {
        case 0: return (float) std::sin (2.0 * pi * f);
        case 1: return (float) (f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case 2: return (float) (2.0 * f - 1.0);
        case 3: return (float) (1.0 - 2.0 * f);
        case 4: return f < 0.5 ? 1.0f : -1.0f;
        case 5: return held;
        default: return held + (next - held) * (float) (0.5 - 0.5 * std::cos (pi * f));
    }
}

void SamplerVoice::chooseLevel (double increment) noexcept
{
    // In short blocks a steady note asks again and again for the same increment on the same
    // copy: the log and the kernel's band are looked up only when one of them moved.
    if (increment == call.chosenIncrement && sample == call.chosenSample && call.level0[0] == call.chosenLevel0
        && call.frames == call.chosenFrames)
        return;
    call.chosenIncrement = increment;
    call.chosenSample = sample;
    call.chosenLevel0 = call.level0[0];
    call.chosenFrames = call.frames;
    const int copies = sample != nullptr ? (int) sample->levels.size() : 0;
    call.level = increment >= 1.999999999 ? std::min ((int) std::floor (std::log2 (increment) + 1e-9), copies) : 0;
    call.scale = std::ldexp (1.0, -call.level);
    call.scaledIncrement = call.scale * increment;
    if (call.level == 0 && call.scaledIncrement <= 1.0)
        call.kernel = nullptr;
    else
    {
        const auto& bank = sincBank();
        const auto& band = bank.bands[(size_t) SincBank::bandFor (call.scaledIncrement)];
        call.kernel = bank.weights.data() + band.offset;
        call.kernelTaps = band.taps;
        call.kernelHalf = band.half;
    }
    if (call.level == 0)
    {
        call.levelData[0] = call.level0[0];
        call.levelData[1] = call.level0[1];
        call.levelCount = call.frames;
        return;
    }
    const auto& copy = sample->levels[(size_t) call.level - 1];
    call.levelData[0] = copy.getReadPointer (0);
    call.levelData[1] = copy.getReadPointer (std::min (1, copy.getNumChannels() - 1));
    call.levelCount = copy.getNumSamples();
}

void SamplerVoice::interpolate (double x, float& left, float& right) const noexcept
{
    const float* l = call.levelData[0];
    const float* r = call.levelData[1];
    if (call.kernel == nullptr)
    {
        left = cubicAt (l, call.levelCount, x);
        right = r == l ? left : cubicAt (r, call.levelCount, x);
        return;
    }
    const int taps = call.kernelTaps;
    const double c = x * call.scale;
    const double base = std::floor (c);
    const double phase = (c - base) * SincBank::phases;
    const int row = (int) phase;
    const float blend = (float) (phase - row);
    const float* w0 = call.kernel + (size_t) row * (size_t) taps;
    const float* w1 = w0 + taps;
    const int first = (int) base + 1 - call.kernelHalf;
    const int last = call.levelCount - 1;

    if (first >= 0 && first + taps - 1 <= last)
    {
        const float* lp = l + first;
        const float* rp = r + first;
#if QV_SINC_AVX
        if (wideVectors)
        {
            if (r == l)
                left = right = dotBlendedWide (w0, w1, blend, lp, taps);
            else
                dotBlendedWide (w0, w1, blend, lp, rp, taps, left, right);
            return;
        }
#endif
        if (r == l)
            left = right = dotBlended (w0, w1, blend, lp, taps);
        else
            dotBlended (w0, w1, blend, lp, rp, taps, left, right);
        return;
    }
    // Near the ends of the data the outermost frames stand for those beyond.
    float sumL = 0.0f, sumR = 0.0f;
    for (int i = 0; i < taps; ++i)
    {
        const float w = w0[i] + blend * (w1[i] - w0[i]);
        const int k = juce::jlimit (0, last, first + i);
        sumL += w * l[k];
        sumR += w * r[k];
    }
    left = sumL;
    right = sumR;
}

bool SamplerVoice::readFrame (double increment, float& left, float& right) noexcept
{
    const double L = call.length;
    if (call.freezes && ! freezing && position >= call.freezePoint)
    {
        freezing = true;
        grainPhase[0] = 0.0;
        grainPhase[1] = 0.5;
    }

    double absolute;
    if (freezing)
    {
        double c = call.grain * 0.5 * increment;
        if (2.0 * c > 0.95 * L)
            c = 0.475 * L;
        const double centre = juce::jlimit (c, std::max (c, L - c), call.freezePoint);
        left = right = 0.0f;
        for (auto& phase : grainPhase)
        {
            float gl, gr;
            interpolate (mapToSample ((phase - 0.5) * 2.0 * c + centre), gl, gr);
            const float w = (float) std::pow (std::sin (pi * phase), 2.0);
            left += w * gl;
            right += w * gr;
            phase += 1.0 / call.grain;
            if (phase >= 1.0)
                phase -= 1.0;
        }
        absolute = mapToSample (centre);
    }
    else
    {
        absolute = mapToSample (position);
        interpolate (absolute, left, right);
        if (call.loops && call.crossfade > 0.0 && position >= call.loopEnd - call.crossfade)
        {
            const float h = (float) ((position - (call.loopEnd - call.crossfade)) / call.crossfade);
            float ol, orr;
            interpolate (mapToSample (position - call.loopLength), ol, orr);
            left = (1.0f - h) * left + h * ol;
            right = (1.0f - h) * right + h * orr;
        }
    }
    playhead = (float) (absolute * call.playheadScale);

    float g = 1.0f;
    if (age + 1.0 < call.fadeIn)
        g = (float) ((age + 1.0) / call.fadeIn);
    if (! call.loops && ! call.freezes && call.fadeOut > 0.0)
        g *= (float) juce::jlimit (0.0, 1.0, (L - position) / std::max (increment, 1e-6) / call.fadeOut);
    left *= g;
    right *= g;
    age += 1.0;

    if (! freezing)
    {
        position += increment;
        if (call.loops)
            while (position >= call.loopEnd)
                position -= call.loopLength;
    }
    return call.loops || freezing || position < L;
}

int SamplerVoice::readBlock (double increment, float* left, float* right, int n, bool& more) noexcept
{
    more = true;
    const auto& k = call;
    // Everything readFrame looks at per frame, settled for the call: what is left is the read.
    const bool plainCall = ! k.freezes && ! freezing && (k.loops || k.fadeOut <= 0.0);
    const double stop = ! k.loops ? k.length : k.crossfade > 0.0 ? k.loopEnd - k.crossfade : k.loopEnd;
    const double origin = k.reverse ? k.regionEnd - 1.0 : k.regionStart;
    const double direction = k.reverse ? -1.0 : 1.0;
    const float* const l = k.levelData[0];
    const float* const r = k.levelData[1];
    const float* const kernel = k.kernel;
    const int taps = k.kernelTaps, half = k.kernelHalf, last = k.levelCount - 1;
    const double scale = k.scale;
    int i = 0;
    while (i < n)
    {
        if (plainCall && age + 1.0 >= k.fadeIn && position < stop)
        {
            double absolute = origin;
            double at = position, heard = age;
            // The loop's bounds and the run's count in locals: the call that sums a full run
            // could otherwise change them, and they would be loaded again on every frame.
            const bool loops = k.loops;
            const double loopEnd = k.loopEnd, loopLength = k.loopLength, length = k.length;
            SincRun run;
            int count = 0;
            for (; i < n && at < stop; ++i)
            {
                absolute = origin + direction * at;
                const double c = absolute * scale;
                int base = (int) c;
                base -= (double) base > c ? 1 : 0;
                const int first = base + 1 - half;
                if (kernel != nullptr && first >= 0 && first + taps - 1 <= last)
                {
                    const double phase = (c - base) * SincBank::phases;
                    const int row = (int) phase;
                    run.row[count] = row;
                    run.blend[count] = (float) (phase - row);
                    run.first[count] = first;
                    run.slot[count] = i;
                    if (++count == SincRun::size)
                    {
                        run.count = count;
                        sumRun (run, kernel, taps, l, r, left, right);
                        count = 0;
                    }
                }
                else if (kernel == nullptr && base >= 1 && base + 2 <= last)
                {
                    // At or below the sample's own rate, away from the ends: the cubic read
                    // without its range tests (scale is 1 on the full-rate data).
                    const float t = (float) (c - base);
                    const float* p = l + base;
                    left[i] = cubicOf (p[-1], p[0], p[1], p[2], t);
                    if (r == l)
                        right[i] = left[i];
                    else
                    {
                        const float* q = r + base;
                        right[i] = cubicOf (q[-1], q[0], q[1], q[2], t);
                    }
                }
                else
                    interpolate (absolute, left[i], right[i]);
                heard += 1.0;
                at += increment;
                if (loops)
                    while (at >= loopEnd)
                        at -= loopLength;
                else if (at >= length)
                {
                    ++i;
                    more = false;
                    break;
                }
            }
            run.count = count;
            sumRun (run, kernel, taps, l, r, left, right);
            position = at;
            age = heard;
            playhead = (float) (absolute * k.playheadScale);
            if (! more || i >= n)
                break;
        }
        if (! readFrame (increment, left[i], right[i]))
        {
            more = false;
            return i + 1;
        }
        ++i;
    }
    return i;
}

void SamplerVoice::updateEq() noexcept
{
    auto& k = call;
    if (eqFirst)
    {
        eqFirst = false;
        for (int b = 0; b < 3; ++b)
            eqGain[b] = k.eqTarget[b];
        eqMidHz = k.eqMidTarget;
    }
    else
    {
        for (int b = 0; b < 3; ++b)
            eqGain[b] += (k.eqTarget[b] - eqGain[b]) * k.eqSmooth;
        eqMidHz = std::exp2 (std::log2 (eqMidHz) + (std::log2 (k.eqMidTarget) - std::log2 (eqMidHz)) * k.eqSmooth);
    }
    eqCoeffs[0].set (fx::Svf::design (fx::Svf::lowShelf, 100.0f, eqGain[0], 0.707f), k.rate);
    eqCoeffs[1].set (fx::Svf::design (fx::Svf::peak, eqMidHz, eqGain[1], 0.9f), k.rate);
    eqCoeffs[2].set (fx::Svf::design (fx::Svf::highShelf, 5000.0f, eqGain[2], 0.707f), k.rate);
}

QV_OUT_OF_LINE SamplerVoice::Frame SamplerVoice::applyTouch (Frame f) noexcept
{
    float x[2] { f.left, f.right };
    if (touchLow)
    {
        for (int c = 0; c < 2; ++c)
        {
            const float v3 = x[c] - touchIc2[c];
            const float bp = touchA * touchIc1[c] + touchB * v3;
            const float lp = touchIc2[c] + touchB * touchIc1[c] + touchC * v3;
            touchIc1[c] = 2.0f * bp - touchIc1[c];
            touchIc2[c] = 2.0f * lp - touchIc2[c];
            x[c] = lp;
        }
    }
    else
    {
        // A hard key lifts and saturates what lies above about 2.5 kHz.
        for (int c = 0; c < 2; ++c)
        {
            touchLp[c] = x[c] + (touchLp[c] - x[c]) * touchCoef;
            x[c] = std::tanh (((x[c] - touchLp[c]) * touchBoost + x[c]) * touchDrive) / touchDrive;
        }
    }
    return { x[0], x[1] };
}

QV_OUT_OF_LINE SamplerVoice::Frame SamplerVoice::applyTransient (Frame f) noexcept
{
    auto& k = call;
    // The attack compares a fast follower with a slow one (the hit's rise); the sustain a
    // long-falling one with the fast one (the body after the hit).
    const float s = std::max (std::abs (f.left), std::abs (f.right));
    trFast = follow (trFast, s, k.aFastRise, k.aFall);
    trSlow = follow (trSlow, s, k.aSlowRise, k.aFall);
    trBody = follow (trBody, s, k.aFastRise, k.aBodyFall);
    if (--trCountdown < 0)
    {
        trCountdown = 7;
        const float rise = juce::jlimit (0.0f, 24.0f, 20.0f * std::log10 ((trFast + 1.0e-6f) / (trSlow + 1.0e-6f)));
        const float body = juce::jlimit (0.0f, 24.0f, 20.0f * std::log10 ((trBody + 1.0e-6f) / (trFast + 1.0e-6f)));
        const float dB = juce::jlimit (-24.0f, 18.0f, k.trAttack * 0.75f * rise + k.trSustain * 0.75f * body);
        trTarget = std::pow (10.0f, dB / 20.0f);
    }
    trGain += (trTarget - trGain) * k.aGain;
    return { f.left * trGain, f.right * trGain };
}

QV_OUT_OF_LINE SamplerVoice::Frame SamplerVoice::applyEq (Frame f) noexcept
{
    if (--eqCountdown < 0)
    {
        eqCountdown = 15;
        updateEq();
    }
    float x[2] { f.left, f.right };
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 3; ++b)
        {
            float bp, lp;
            const float in = x[c];
            eqState[c][b].step (eqCoeffs[b], in, bp, lp);
            x[c] = eqCoeffs[b].m0 * in + eqCoeffs[b].m1 * bp + eqCoeffs[b].m2 * lp;
        }
    return { x[0], x[1] };
}

bool SamplerVoice::shapeFrame (int index, float left, float right) noexcept
{
    return call.extras ? shapeFrameWith<true> (index, left, right) : shapeFrameWith<false> (index, left, right);
}

template <bool extras>
bool SamplerVoice::shapeFrameWith (int index, float left, float right) noexcept
{
    auto& k = call;
    const float d = stepEnvelope (k, envLevel, envStage, fadeGain, fadeRate);
    filterEnv *= k.filterDecayCoef;
    if constexpr (extras)
        if (touchLow || touchBright)
        {
            const auto t = applyTouch ({ left, right });
            left = t.left;
            right = t.right;
        }
    const float level = d * envLevel;
    float x[2] { level * left * k.gainLeft, level * right * k.gainRight };

    if (k.lofiOn)
    {
        lofiPhase += k.lofiStep;
        if (lofiPhase >= 1.0)
        {
            lofiPhase -= 1.0;
            for (int c = 0; c < 2; ++c)
                lofiHeld[c] = std::round (x[c] * k.lofiLevels) / k.lofiLevels;
        }
        x[0] = lofiHeld[0];
        x[1] = lofiHeld[1];
    }

    if (k.filterOn)
    {
        if (--filterCountdown < 0)
        {
            filterCountdown = 15;
            designVoiceFilter (k, filterEnv, fa1, fa2, fa3);
        }
        for (int c = 0; c < 2; ++c)
        {
            const float v3 = x[c] - ic2[c];
            const float bp = fa1 * ic1[c] + fa2 * v3;
            const float lp = ic2[c] + fa2 * ic1[c] + fa3 * v3;
            ic1[c] = 2.0f * bp - ic1[c];
            ic2[c] = 2.0f * lp - ic2[c];
            x[c] = k.filterType == 1 ? bp : k.filterType == 2 ? x[c] - k.damping * bp - lp : lp;
        }
    }

    if constexpr (extras)
    {
        Frame f { x[0], x[1] };
        if (k.trOn)
            f = applyTransient (f);
        if (k.eqOn)
            f = applyEq (f);
        x[0] = f.left;
        x[1] = f.right;
    }

    if (k.driveAmount > 0.0f)
    {
        x[0] = std::tanh (k.driveAmount * x[0]) * k.driveNorm;
        x[1] = std::tanh (k.driveAmount * x[1]) * k.driveNorm;
    }

    k.left[index] += x[0];
    k.right[index] += x[1];

    if (k.sub != nullptr)
    {
        float target;
        if (mode != PlayMode::beats)
            target = d * 0.5f * k.gain;
        else
        {
            // Beats: the sub follows the low end of the hit itself.
            const float m = 0.5f * (x[0] + x[1]);
            subLp1 += (m - subLp1) * k.subB;
            subLp2 += (subLp1 - subLp2) * k.subB;
            const float a = std::abs (subLp2);
            subFollow += (a - subFollow) * (a > subFollow ? k.subRise : k.subFall);
            target = subFollow * 1.4f;
        }
        subLevel += (target - subLevel) * k.subCoef;
        k.sub[index] += (float) std::sin (2.0 * pi * subPhase) * subLevel;
        subPhase += k.subFrequency;
        if (subPhase >= 1.0)
            subPhase -= std::floor (subPhase);
    }

    if (k.sends.echoLeft != nullptr && k.sends.echoRight != nullptr)
    {
        k.sends.echoLeft[index] += x[0] * k.echoSend;
        k.sends.echoRight[index] += x[1] * k.echoSend;
    }
    if (k.sends.roomLeft != nullptr && k.sends.roomRight != nullptr)
    {
        k.sends.roomLeft[index] += x[0] * k.roomSend;
        k.sends.roomRight[index] += x[1] * k.roomSend;
    }

    return (envStage == 2 && envLevel < 1.0e-4f) || (fadeRate > 0.0f && fadeGain <= 0.0f);
}
void SamplerEngine::renderResampled (const EngineParams& params, SamplerVoice& v, int n) noexcept
{
    const bool gliding = v.mono && v.mode != PlayMode::beats && std::abs (v.targetPitch - v.pitch) > 1.0e-4f && params.glide >= 1.0f;
    if (! gliding)
        v.pitch = v.targetPitch;
    const float glideCoef = gliding ? (float) std::exp (-1.0 / (params.glide * 0.001 * sampleRate * 0.25)) : 0.0f;

    double increment = incrementFor (params, v, false);
    v.chooseLevel (increment);
    if (! gliding)
    {
        // At a steady pitch the frames are read a block at a time, then shaped.
        float blockLeft[SamplerVoice::blockFrames], blockRight[SamplerVoice::blockFrames];
        for (int done = 0; done < n;)
        {
            bool more = true, ended = false;
            const int got = v.readBlock (increment, blockLeft, blockRight, std::min (SamplerVoice::blockFrames, n - done), more);
            if (v.call.extras)
            {
                for (int i = 0; i < got && ! ended; ++i)
                    ended = v.shapeFrameWith<true> (done + i, blockLeft[i], blockRight[i]);
            }
            else
                v.shapeBlock (done, blockLeft, blockRight, got, ended);
            if (ended || ! more)
            {
                v.active = false;
                releaseStretcher (v);
                return;
            }
            done += got;
        }
        return;
    }
    // The loop is made twice, with and without the seldom-used stages, and picked once per call.
    auto run = [&] (auto withExtras) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            if (gliding)
            {
                v.pitch = v.targetPitch + (v.pitch - v.targetPitch) * glideCoef;
                if ((i & 7) == 7)
                {
                    increment = incrementFor (params, v, false);
                    v.chooseLevel (increment);
                }
            }
            float l, r;
            const bool more = v.readFrame (increment, l, r);
            if (v.shapeFrameWith<decltype (withExtras)::value> (i, l, r) || ! more)
            {
                v.active = false;
                releaseStretcher (v);
                return;
            }
        }
    };
    if (v.call.extras)
        run (std::true_type {});
    else
        run (std::false_type {});
}

void SamplerEngine::renderStretched (const EngineParams& params, SamplerVoice& v, int n) noexcept
{
    auto& st = *stretchers[(size_t) v.stretchSlot];
    if (v.mono && v.mode != PlayMode::beats && std::abs (v.targetPitch - v.pitch) > 1.0e-4f && params.glide >= 1.0f)
        v.pitch = v.targetPitch + (v.pitch - v.targetPitch) * (float) std::pow (std::exp (-1.0 / (params.glide * 0.001 * sampleRate * 0.25)), (double) n);
    else
        v.pitch = v.targetPitch;
    // Voice mode: the stretcher gives back the length the resampling took (output frames per
    // input frame = the pitch ratio). A sound that follows the tempo is stretched further by
    // the length the tempo asks of it; in the other modes that is all the stretcher does.
    const bool voiceMode = v.mode == PlayMode::voice;
    const double increment = incrementFor (params, v, voiceMode);
    const double pitchRatio = voiceMode ? increment * sampleRate / v.sample->sampleRate : 1.0;
    const double ratio = stretchTimeRatio (params, v, pitchRatio);
    v.chooseLevel (increment);
    st.setTransposeFactor (1.0);
    st.setTimeRatio (ratio);

    if (! v.stretchPrimed)
    {
        const int wanted = (int) (st.getInputLatency() * std::min (1.0 / ratio, 4.0)) + st.getOutputLatency();
        const int count = std::min (wanted, (int) priming[0].size());
        for (int i = 0; i < count; ++i)
            if (! v.readFrame (increment, priming[0][(size_t) i], priming[1][(size_t) i]))
            {
                for (int j = i + 1; j < count; ++j)
                    priming[0][(size_t) j] = priming[1][(size_t) j] = 0.0f;
                v.inputEnded = true;
                break;
            }
        v.stretchLead = count * increment;
        const float* in[2] { priming[0].data(), priming[1].data() };
        st.outputSeek (in, count);
        v.stretchPrimed = true;
        // What the stretcher still holds once the sound has ended, in output frames: its input
        // part comes out stretched.
        v.tailCount = st.getInputLatency() + (int) (st.getOutputLatency() * std::max (1.0, ratio)) + (int) (0.01 * sampleRate);
    }

    for (int done = 0; done < n;)
    {
        const int piece = std::min (maxPiece, n - done);
        const double wanted = piece / ratio + v.stretchCarry;
        const int inCount = std::min (maxStretchInput, (int) std::floor (wanted));
        v.stretchCarry = wanted - std::floor (wanted);
        int read = 0;
        if (! v.inputEnded)
        {
            bool more = true;
            read = v.readBlock (increment, stretchIn[0].data(), stretchIn[1].data(), inCount, more);
            v.inputEnded = ! more;
        }
        for (int i = read; i < inCount; ++i)
            stretchIn[0][(size_t) i] = stretchIn[1][(size_t) i] = 0.0f;
        const float* in[2] { stretchIn[0].data(), stretchIn[1].data() };
        float* out[2] { stretchOut[0].data(), stretchOut[1].data() };
        st.process (in, inCount, out, piece);
        for (int i = 0; i < piece; ++i)
        {
            const bool ended = v.shapeFrame (done + i, stretchOut[0][(size_t) i], stretchOut[1][(size_t) i]);
            if (v.inputEnded)
                --v.tailCount;
            if (ended || (v.inputEnded && v.tailCount < 1))
            {
                v.active = false;
                releaseStretcher (v);
                return;
            }
        }
        done += piece;
    }
}

void SamplerEngine::renderVoice (const EngineParams& params, SamplerVoice& v, float* left, float* right, int n,
                                 const Sends& sends, float* sub) noexcept
{
    if (! v.active || n <= 0)
        return;
    setUpCall (params, v, left, right, sends, sub);
    if (v.stretchSlot >= 0 && v.stretchSlot < (int) stretchers.size())
        renderStretched (params, v, n);
    else
        renderResampled (params, v, n);
}
} // namespace qv::sampler
