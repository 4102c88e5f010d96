#pragma once

// Clicks over a held tone, counted in what comes out: the onsets (frames where the output steps
// by more than the tone ever does), each matched to the click expected nearest it. A click with
// no onset near it is lost; a second onset under 20 ms after another is a click sounded twice;
// an onset near no click is one that should not be there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace qv::sampler::clicktest
{
struct Count
{
    int once = 0, lost = 0, twice = 0, stray = 0;
    std::string detail; // the faults, where they happened
};

/** Frames where x steps by more than threshold over span frames; steps within merge frames of
    the last one belong to the same onset (a click's edges, its ringing). */
inline std::vector<int> onsetsOf (const std::vector<float>& x, double threshold, int span, int merge)
{
    std::vector<int> onsets;
    int last = -merge - 1;
    for (int i = span; i < (int) x.size(); ++i)
    {
        if (std::abs (x[(size_t) i] - x[(size_t) (i - span)]) <= threshold)
            continue;
        if (i - last > merge)
            onsets.push_back (i);
        last = i;
    }
    return onsets;
}

/** expected: where each click should come out (frames, ascending); onsets further than
    tolerance from every expected one are stray. */
inline Count count (const std::vector<int>& onsets, const std::vector<double>& expected, double tolerance, double rate)
{
    Count c;
    std::ostringstream faults;
    const auto ms = [rate] (double frames) { return std::lround (1000.0 * frames / rate); };
    for (size_t k = 1; k < onsets.size(); ++k)
        if (onsets[k] - onsets[k - 1] < (int) (0.02 * rate))
        {
            ++c.twice;
            faults << " twice: " << ms (onsets[k] - onsets[k - 1]) << " ms after the onset at " << ms (onsets[k - 1]) << " ms;";
        }
    std::vector<int> matched (expected.size(), 0);
    for (int at : onsets)
    {
        const auto nearest = std::min_element (expected.begin(), expected.end(), [at] (double a, double b)
                                               { return std::abs (a - at) < std::abs (b - at); });
        if (nearest == expected.end() || std::abs (*nearest - at) > tolerance)
        {
            ++c.stray;
            faults << " an onset at " << ms (at) << " ms near no click;";
            continue;
        }
        ++matched[(size_t) (nearest - expected.begin())];
    }
    for (size_t k = 0; k < expected.size(); ++k)
    {
        if (matched[k] == 0)
        {
            ++c.lost;
            faults << " lost: the click due at " << ms (expected[k]) << " ms;";
        }
        else
        {
            ++c.once;
        }
    }
    c.detail = faults.str();
    return c;
}

/** The furthest any onset lies from the click expected nearest it, in frames. */
inline double worstOffset (const std::vector<int>& onsets, const std::vector<double>& expected)
{
    double worst = 0.0;
    for (int at : onsets)
    {
        double nearest = 1.0e300;
        for (double e : expected)
            nearest = std::min (nearest, std::abs (e - at));
        worst = std::max (worst, nearest);
    }
    return worst;
}

/** Every click once: none lost, none twice, nothing stray. */
inline void expectEachOnce (const Count& c, size_t clicks)
{
    EXPECT_EQ (c.lost, 0) << c.detail;
    EXPECT_EQ (c.twice, 0) << c.detail;
    EXPECT_EQ (c.stray, 0) << c.detail;
    EXPECT_EQ ((size_t) c.once, clicks);
}
} // namespace qv::sampler::clicktest
