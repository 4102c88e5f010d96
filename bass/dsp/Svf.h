#pragma once

// The trapezoidal state-variable stage that the bass synthesizer's effects, equaliser and fit
// unit share is the framework's (fx::SvfState::step). This is the one design they make of it: the
// corner held within lowest .. 0.45 x rate, the outputs taken by the caller. The band output
// times k is a band-pass with unity gain at the corner.

#include "framework/fx/Filters.h"

#include <algorithm>
#include <cmath>

namespace qv::bass
{
struct SvfFilter
{
    fx::SvfCoeffs c;
    fx::SvfState s;
    float k = 1.41421356f;

    void design (double rate, double f, double q, double lowest = 10.0) noexcept
    {
        const double g = std::tan (3.14159265358979323846 * std::clamp (f, lowest, 0.45 * rate) / rate);
        const double damping = 1.0 / q;
        const double a1 = 1.0 / (1.0 + g * (g + damping));
        c.a1 = (float) a1;
        c.a2 = (float) (g * a1);
        c.a3 = (float) (g * g * a1);
        k = (float) damping;
    }

    float band (float x) noexcept
    {
        float bp, lp;
        s.step (c, x, bp, lp);
        return bp;
    }
    /** The band-pass with unity gain at the corner. */
    float unityBand (float x) noexcept { return band (x) * k; }
    float low (float x) noexcept
    {
        float bp, lp;
        s.step (c, x, bp, lp);
        return lp;
    }
    float high (float x) noexcept
    {
        float bp, lp;
        s.step (c, x, bp, lp);
        return x - k * bp - lp;
    }
    void clear() noexcept { s.clear(); }
};
} // namespace qv::bass
