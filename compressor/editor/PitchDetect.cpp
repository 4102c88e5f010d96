/*
 * Turns a block of samples into a pitch and a pitch into a note name. detectPitch averages the
 * input down to about 6 kHz, drops quiet blocks and looks for the lag at which the signal best
 * repeats; its 0 for no pitch must not reach noteNameOf, which takes a logarithm.
 */
#include "compressor/editor/PitchDetect.h"

#include <algorithm>
#include <cmath>

namespace qv::compressor
{
int pitchWindow (double rate)
{
    if (rate <= 0.0)
        rate = 48000.0;
    return std::min ((int) (rate * 0.17), 32768);
}

float detectPitch (const float* samples, int n, double rate, std::vector<float>& work)
{
    if (rate <= 0.0)
        rate = 48000.0;
    // 48000 gives 8 and r = 6000, 44100 gives 7 and r = 6300, so lags are converted with r.
    const int decimation = std::max (1, (int) std::lround (rate / 6000.0));
    const int count = n / decimation;
    if (count <= 255)
        return 0.0f;

    // Room for the decimated signal, d(t) and d'(t); grows once.
    const int maxLagAll = count / 2 + 2;
    const size_t needed = (size_t) count + 2 * (size_t) (maxLagAll + 2);
    if (work.size() < needed)
        work.resize (needed);
    float* x = work.data();
    float* d = x + count;
    float* dn = d + maxLagAll + 2;

    double mean = 0.0;
    for (int i = 0; i < count; ++i)
    {
        float s = 0.0f;
        for (int k = 0; k < decimation; ++k)
            s += samples[i * decimation + k];
        x[i] = s / (float) decimation;
        mean += x[i];
    }
    mean /= count;
    double energy = 0.0;
    for (int i = 0; i < count; ++i)
    {
        x[i] -= (float) mean;
        energy += (double) x[i] * x[i];
    }
    if (10.0 * std::log10 (energy / count + 1e-20) < -60.0)
        return 0.0f;

    const double r = rate / decimation;
    const int maxLag = std::min (1 + (int) (r / 25.0), count / 2 - 1);
    const int minLag = std::max (2, (int) (r / 1000.0));
    if (minLag > maxLag)
        return 0.0f;
    // Keeps x[j + t] in bounds at the largest lag: count 1020 and maxLag 241 give w = 777, and 776
    // + 242 = 1018.
    const int w = count - maxLag - 2;
    double running = 0.0;
    for (int t = 1; t <= maxLag + 1; ++t)
    {
        double sum = 0.0;
        for (int j = 0; j < w; ++j)
        {
            const double diff = x[j] - x[j + t];
            sum += diff * diff;
        }
        d[t] = (float) sum;
        running += sum;
        dn[t] = running > 0.0 ? (float) (sum * t / running) : 1.0f;
    }

    int t = -1;
    // The first dip below 0.15 wins over later ones: twice the period matches as well and would
    // read an octave low.
    for (int k = minLag; k <= maxLag; ++k)
        if (dn[k] < 0.15f)
        {
            t = k;
            while (t + 1 <= maxLag && dn[t + 1] < dn[t])
                ++t;
            break;
        }
    if (t < 0)
    {
        t = minLag;
        for (int k = minLag; k <= maxLag; ++k)
            if (dn[k] < dn[t])
                t = k;
        if (dn[t] > 0.3f)
            return 0.0f;
    }

    double lag = t;
    if (t > 1 && t < maxLag)
    {
        // A parabola through three points finds the minimum between whole lags: 0.2, 0.1, 0.14
        // shift it by +0.21.
        const double a = dn[t - 1], b = dn[t], c = dn[t + 1];
        const double bend = a - 2.0 * b + c;
        if (bend > 0.0)
            lag += (a - c) * 0.5 / bend;
    }
    return (float) (r / lag);
}

juce::String noteNameOf (float hz)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    const int midi = (int) std::lround (12.0 * std::log2 (hz / 440.0) + 69.0);
    // 440 Hz gives midi 69: class 9 is A, octave 69 / 12 - 1 = 4.
    const int pitchClass = ((midi - 12 * (midi / 12)) + 12) % 12;
    return juce::String (names[pitchClass]) + juce::String (midi / 12 - 1);
}
} // namespace qv::compressor
