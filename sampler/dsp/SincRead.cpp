#include "sampler/dsp/SincRead.h"

#include "sampler/dsp/Voice.h"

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
} // namespace

SincBank::SincBank()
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

const SincBank& sincBank()
{
    static const SincBank bank;
    return bank;
}

namespace
{
// Built with the library, before any audio thread asks for it.
[[maybe_unused]] const SincBank& sincBankAtStart = sincBank();
} // namespace

float cubicAt (const float* data, int count, double position) noexcept
{
    return cubicRead (data, count, position);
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
} // namespace qv::sampler
