#pragma once

// Helpers the effect-unit tests share: a stereo signal, block-wise rendering, and gain and
// decay measurements on what a unit renders.

#include "testing/Measure.h"
#include "testing/Signals.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace qv::fxtest
{
struct Stereo
{
    std::vector<float> l, r;

    Stereo() = default;
    explicit Stereo (const std::vector<float>& mono) : l (mono), r (mono) {}
    Stereo (const std::vector<float>& left, const std::vector<float>& right) : l (left), r (right) {}
    int size() const { return (int) l.size(); }
};

using Process = std::function<void (float* left, float* right, int n)>;

/** Runs a unit over the whole signal in place, in blocks of at most `block` samples. */
inline void render (Stereo& s, int block, const Process& process)
{
    for (int start = 0; start < s.size(); start += block)
        process (s.l.data() + start, s.r.data() + start, std::min (block, s.size() - start));
}

/** Steady-state gain in dB of a linear unit at one frequency: a sine runs for `seconds`, and the
    level is measured by Goertzel over its second half (a whole number of cycles). */
inline double gainDb (const Process& process, double hz, double rate, double seconds = 0.5, int block = 256)
{
    const int n = (int) (seconds * rate);
    Stereo s (qtest::sine (hz, rate, n, 0.25));
    render (s, block, process);
    const int cycles = std::max (1, (int) ((n / 2) * hz / rate));
    const int window = (int) std::lround (cycles * rate / hz);
    return 20.0 * std::log10 (qtest::toneAmplitude (s.l, hz, rate, n - window, n) / 0.25);
}

/** Exactly equal, sample for sample. */
inline bool bitExact (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin());
}

/** The decay time to -60 dB of an impulse response, from the slope of its backward-integrated
    energy between -5 and -35 dB (Schroeder's method). */
inline double decayTimeSeconds (const std::vector<float>& ir, double rate)
{
    std::vector<double> edc (ir.size() + 1, 0.0);
    for (size_t i = ir.size(); i-- > 0;)
        edc[i] = edc[i + 1] + (double) ir[i] * ir[i];
    const double total = edc[0];
    auto timeAt = [&] (double db)
    {
        const double level = total * std::pow (10.0, db / 10.0);
        for (size_t i = 0; i < ir.size(); ++i)
            if (edc[i] <= level)
                return (double) i / rate;
        return (double) ir.size() / rate;
    };
    return (timeAt (-35.0) - timeAt (-5.0)) * 60.0 / 30.0;
}
} // namespace qv::fxtest
