/*
 * Reduces rendered samples to figures a test can compare, such as levels, pitch, tone strength,
 * delay and sample differences. Functions that take an end pass it through one helper, which turns
 * a negative or overlong end into the vector's size, and the level and pitch functions answer an
 * empty range with a fixed value. Pitch builds on the crossing instants and decibels on the RMS.
 * Sums run in double although the samples are float. Nothing is kept between calls.
 */
#include "testing/Measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::qtest
{
namespace
{
// Only the end is clamped: start is used as given, so callers keep it at 0 or above.
int endOf (const std::vector<float>& x, int end) { return end < 0 ? (int) x.size() : juce::jmin (end, (int) x.size()); }
} // namespace

double peak (const float* x, int n)
{
    double p = 0.0;
    // A NaN sample compares false inside std::max and leaves p as it was, so a peak says nothing
    // about NaNs; allFinite does.
    for (int i = 0; i < n; ++i)
        p = std::max (p, (double) std::abs (x[i]));
    return p;
}

double peak (const std::vector<float>& x, int start, int end)
{
    end = endOf (x, end);
    return start < end ? peak (x.data() + start, end - start) : 0.0;
}

double rms (const std::vector<float>& x, int start, int end)
{
    end = endOf (x, end);
    if (end <= start)
        return 0.0;
    double sum = 0.0;
    for (int i = start; i < end; ++i)
        sum += (double) x[(size_t) i] * x[(size_t) i];
    return std::sqrt (sum / (end - start));
}

double rmsDb (const std::vector<float>& x, int start, int end)
{
    const auto r = rms (x, start, end);
    // The logarithm of zero is avoided: silence or an empty range reads -1000 dB, while an RMS of
    // 0.1 reads -20 dB.
    return r > 0.0 ? 20.0 * std::log10 (r) : -1000.0;
}

bool allFinite (const float* x, int n)
{
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (x[i]))
            return false;
    return true;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        if (! allFinite (buffer.getReadPointer (c), buffer.getNumSamples()))
            return false;
    return true;
}

std::vector<double> risingCrossings (const std::vector<float>& x, int start, int end)
{
    end = endOf (x, end);
    std::vector<double> at;
    // Each step looks back one sample, so index 0 has no pair; with start above 0 the sample just
    // before it is read too.
    for (int i = juce::jmax (1, start); i < end; ++i)
    {
        const float a = x[(size_t) i - 1], b = x[(size_t) i];
        // Samples -0.25 at 4 and 0.75 at 5 give 4 + 0.25 / 1.0 = 4.25. A sample of exactly zero
        // ends one crossing and cannot begin another, and b - a is above zero here.
        if (a < 0.0f && b >= 0.0f)
            at.push_back ((i - 1) + (double) (-a) / (double) (b - a));
    }
    return at;
}

double zeroCrossingHz (const std::vector<float>& x, double sampleRate, int start, int end)
{
    const auto at = risingCrossings (x, start, end);
    if (at.size() < 2)
        return 0.0;
    // N crossings enclose N - 1 periods: crossings at 10, 110 and 210 at 48000 Hz give 48000 * 2 /
    // 200 = 480 Hz.
    return sampleRate * (double) (at.size() - 1) / (at.back() - at.front());
}

double toneAmplitude (const std::vector<float>& x, double hz, double sampleRate, int start, int end)
{
    end = endOf (x, end);
    const int n = end - start;
    if (n <= 0)
        return 0.0;
    const double w = juce::MathConstants<double>::twoPi * hz / sampleRate;
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        re += x[(size_t) (start + i)] * std::cos (w * i);
        im -= x[(size_t) (start + i)] * std::sin (w * i);
    }
    // A sine over whole cycles sums to a * n / 2 in magnitude whatever its phase, hence the factor
    // 2 / n.
    return 2.0 * std::sqrt (re * re + im * im) / n;
}

namespace
{
double largestDifference (const float* x, const float* y, int n)
{
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double d = std::abs ((double) x[i] - (double) y[i]);
        if (! std::isfinite (d))
            return std::numeric_limits<double>::infinity(); // a NaN on either side is no match
        largest = std::max (largest, d);
    }
    return largest;
}
} // namespace

double maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    return largestDifference (a.data(), b.data(), (int) a.size());
}

double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return std::numeric_limits<double>::infinity();
    double largest = 0.0;
    for (int c = 0; c < a.getNumChannels(); ++c)
        largest = std::max (largest, largestDifference (a.getReadPointer (c), b.getReadPointer (c), a.getNumSamples()));
    return largest;
}

int bestLag (const std::vector<float>& a, const std::vector<float>& b, int maxLag)
{
    int best = 0;
    double bestSum = -1e300;
    for (int lag = 0; lag <= maxLag; ++lag)
    {
        double sum = 0.0;
        for (size_t i = (size_t) lag; i < b.size() && i - (size_t) lag < a.size(); ++i)
            sum += (double) b[i] * a[i - (size_t) lag];
        // Strictly greater, so the smallest lag wins a tie, and silent or empty input gives 0.
        if (sum > bestSum)
        {
            bestSum = sum;
            best = lag;
        }
    }
    return best;
}

int firstAbove (const std::vector<float>& x, double threshold, int start)
{
    for (int i = start; i < (int) x.size(); ++i)
        if (std::abs (x[(size_t) i]) >= threshold)
            return i;
    return -1;
}

std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c)
{
    const auto* p = buffer.getReadPointer (c);
    return std::vector<float> (p, p + buffer.getNumSamples());
}
} // namespace qv::qtest
