/*
 * Designs the filters and does the set-up and read-out of the level measurements, while the
 * per-sample halves are inline in the header. FirLows gets its fixed decimation and interpolation
 * taps once in setUp, and its low-band taps from setSplit whenever the split moves. setSplit
 * designs for the low rate that setUp derives, so setUp comes first. LevelStats only gathers
 * energies per sample and turns them into dB when gapDb or dipDb is called.
 */
#include "ducker/dsp/SignalBlocks.h"

#include <cmath>

namespace qv::ducker
{
namespace
{
constexpr double pi = 3.14159265358979323846;
}

// The frequency must lie between 0 and half the rate: just above that, sin (w) turns negative and
// a2 exceeds 1, which makes the section unstable.
void designLowPass (Biquad& b, double sampleRate, double frequency, double q) noexcept
{
    const double w = 2.0 * pi * frequency / sampleRate;
    const double alpha = std::sin (w) / (2.0 * q);
    const double cw = std::cos (w);
    const double a0 = 1.0 + alpha;
    b.b0 = (float) ((1.0 - cw) / 2.0 / a0);
    b.b1 = (float) ((1.0 - cw) / a0);
    b.b2 = b.b0;
    b.a1 = (float) (-2.0 * cw / a0);
    b.a2 = (float) ((1.0 - alpha) / a0);
}

void LowPass4::setFrequency (double f) noexcept
{
    if (std::abs (f - lastFrequency) < 0.01)
        return;
    lastFrequency = f;
    // The two sections of a 4th-order Butterworth.
    designLowPass (s1, sampleRate, f, 0.5412);
    // At f each section's gain equals its q, so the pair gives 0.5412 x 1.3066 = 0.707, or -3 dB.
    designLowPass (s2, sampleRate, f, 1.3066);
}

void designFir (std::vector<float>& taps, double cutoff, double gain, Window window)
{
    const int n = (int) taps.size();
    if (n == 0)
        return;
    const double m = (n - 1) / 2.0;
    const double span = n > 1 ? (double) (n - 1) : 1.0;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = i - m;
        // The middle tap of an odd count has x = 0, where the sinc takes its limit, 2 x cutoff.
        const double h = std::abs (x) < 1.0e-9 ? 2.0 * cutoff : std::sin (2.0 * pi * cutoff * x) / (pi * x);
        const double w = window == Window::blackman
                             ? 0.42 - 0.5 * std::cos (2.0 * pi * i / span) + 0.08 * std::cos (4.0 * pi * i / span)
                             : 0.5 - 0.5 * std::cos (2.0 * pi * i / span);
        const double v = h * w;
        taps[(size_t) i] = (float) v;
        sum += v;
    }
    const double scale = sum != 0.0 ? gain / sum : 0.0;
    for (auto& t : taps)
        t = (float) (t * scale);
}

std::vector<float> makeFir (int numTaps, double cutoff, double gain)
{
    std::vector<float> taps ((size_t) std::max (0, numTaps));
    designFir (taps, cutoff, gain, Window::blackman);
    return taps;
}

//==============================================================================
FirLows::FirLows() = default;

void FirLows::setUp (double sampleRate, double splitHz)
{
    rate = sampleRate;
    r = std::max (1, (int) std::lround (sampleRate / 6000.0));
    lowRate = sampleRate / r;
    n1 = n3 = 12 * r + 1;
    n2 = 257;
    // A cutoff of 0.4 / r is 0.4 of the low rate: 2400 Hz at 48 kHz, under that rate's 3000 Hz
    // limit. Interpolation needs gain r because the stuffed zeros cut the level to 1 / r.
    aaTaps = makeFir (n1, 0.4 / r, 1.0);
    ipTaps = makeFir (n3, 0.4 / r, (double) r);
    phaseLength = n3 / r + 1;
    phaseTaps.resize ((size_t) r);
    for (int p = 0; p < r; ++p)
        phaseTaps[(size_t) p] = (n3 - p - 1) / r + 1;
    // At 48 kHz, 97 taps over 8 phases give phase 0 13 taps and the others 12; their spare slot
    // stays 0.
    ipByPhase.assign ((size_t) (r * phaseLength), 0.0f);
    for (int p = 0; p < r; ++p)
        for (int i = 0; p + r * i < n3; ++i)
            ipByPhase[(size_t) (p * phaseLength + i)] = ipTaps[(size_t) (p + r * i)];
    inRing.assign ((size_t) (2 * n1), 0.0f);
    lowRing.assign ((size_t) (2 * n2), 0.0f);
    ipRing.assign ((size_t) (2 * (n3 / r + 2)), 0.0f);
    inIndex = lowIndex = ipIndex = phase = 0;
    // Zero gets past setSplit's early return, so the taps are redesigned for the new low rate even
    // when splitHz is unchanged.
    split = 0.0;
    setSplit (splitHz);
}

void FirLows::setSplit (double splitHz)
{
    if (std::abs (splitHz - split) < 0.01)
        return;
    split = splitHz;
    if ((int) lpTaps.size() != n2)
        lpTaps.resize ((size_t) n2);
    designFir (lpTaps, splitHz / lowRate, 1.0, Window::hann);
}

void FirLows::clear() noexcept
{
    std::fill (inRing.begin(), inRing.end(), 0.0f);
    std::fill (lowRing.begin(), lowRing.end(), 0.0f);
    std::fill (ipRing.begin(), ipRing.end(), 0.0f);
    inIndex = lowIndex = ipIndex = phase = 0;
}

//==============================================================================
void PeakHistory::setUp (int cellSamples) noexcept
{
    cellLength = std::max (1, cellSamples);
    inCell = 0;
    fillIndex = 0;
    openMax = 0.0f;
    closedMax = 0.0f;
    cells.fill (0.0f);
}

//==============================================================================
void LevelStats::reset (double sampleRate, double leakSeconds) noexcept
{
    fastCoeff = (float) std::exp (-1.0 / (0.03 * sampleRate));
    slowCoeff = (float) std::exp (-1.0 / (2.0 * sampleRate));
    if (leakSeconds > 0.0)
    {
        leak = std::exp (-1.0 / (leakSeconds * sampleRate));
        peakCoeff = std::exp (-1.0 / (1.5 * sampleRate));
    }
    else
    {
        // A factor of 1 makes push skip the leak and hold the peak.
        leak = 1.0;
        peakCoeff = 1.0;
    }
    fast = slow = 0.0f;
    clearSums();
}

void LevelStats::clearSums() noexcept
{
    peak = 0.0;
    gapInEnergy = kickOutEnergy = gapOutEnergy = 0.0;
    kickCount = gapCount = 0.0;
}

float LevelStats::gapDb() const noexcept
{
    const float p = (float) peak;
    const double kickDb = p <= 1.0e-6f ? -100.0 : std::max (-100.0, 20.0 * std::log10 ((double) p));
    double bassDb = -100.0;
    if (gapCount > 0.0)
    {
        const double mean = gapInEnergy / gapCount;
        if (mean > 1.0e-12)
            bassDb = 10.0 * std::log10 (mean);
    }
    // Peak over RMS: a peak of 0.5 (-6 dB) over a mean square of 0.04 (-14 dB) gives 8 dB. With
    // nothing heard both sit at -100, giving 0.
    return (float) (kickDb - bassDb);
}

float LevelStats::dipDb() const noexcept
{
    if (kickCount <= 0.0 || gapCount <= 0.0 || gapOutEnergy <= 0.0)
        return 0.0f;
    // Means, not sums, so unequal region lengths don't matter: 0.01 under kicks against 0.04
    // between them gives -6 dB.
    const double ratio = (kickOutEnergy / kickCount) / (gapOutEnergy / gapCount);
    return ratio <= 1.0e-12 ? -100.0f : (float) (10.0 * std::log10 (ratio));
}
} // namespace qv::ducker
