#pragma once

// Test signals of the broadcast loudness test sets, generated here: stereo sines made of segments
// of given level and length (the sine runs on through level changes), fed to an analyser in
// blocks, with the readings sampled along the way.

#include "meters/dsp/MeterAnalyser.h"

#include <cmath>
#include <functional>
#include <vector>

namespace qv::meters::meterstest
{
struct Segment
{
    double dbfs;    // peak level of the sine
    double seconds;
};

/** A sine of `hz` through the segments, `channels` (1 or 2) alike. */
inline std::vector<float> sineSegments (const std::vector<Segment>& segments, double sampleRate, double hz = 1000.0,
                                        double phase = 0.0)
{
    std::vector<float> out;
    double t = 0.0;
    for (const auto& s : segments)
    {
        const auto n = (size_t) std::llround (s.seconds * sampleRate);
        const double a = std::pow (10.0, s.dbfs / 20.0);
        for (size_t i = 0; i < n; ++i, t += 1.0)
            out.push_back ((float) (a * std::sin (2.0 * juce::MathConstants<double>::pi * hz * t / sampleRate + phase)));
    }
    return out;
}

inline std::vector<Segment> repeat (const std::vector<Segment>& pattern, int times)
{
    std::vector<Segment> out;
    for (int i = 0; i < times; ++i)
        out.insert (out.end(), pattern.begin(), pattern.end());
    return out;
}

/** Feeds left and right (right empty: mono) in blocks; after each block `after` gets the time in
    seconds of the signal measured so far. */
inline void feed (meters::MeterAnalyser& a, const std::vector<float>& left, const std::vector<float>& right,
                  double sampleRate, int block = 512, const std::function<void (double)>& after = {})
{
    for (size_t i = 0; i < left.size(); i += (size_t) block)
    {
        const int n = (int) std::min ((size_t) block, left.size() - i);
        a.process (left.data() + i, right.empty() ? nullptr : right.data() + i, n);
        if (after)
            after ((double) (i + (size_t) n) / sampleRate);
    }
}

inline float get (const meters::MeterAnalyser& a, int reading)
{
    return a.reading (reading).load();
}
} // namespace qv::meters::meterstest
