#pragma once

// Filter building blocks of the effect units: the trapezoidal (zero-delay) state-variable stage
// with its shelf, peak and pass designs, and the second-order Butterworth section (the three-way
// crossover is in Crossovers.h). Audio thread only; no state is shared.

#include <algorithm>
#include <array>
#include <cmath>

namespace qv::fx
{
/** Tidies a state at the end of a block. With denormals flushed, a state decaying as
    s += c (0 - s) stalls once c x s underflows, at a few 1e-36: states that small are cleared, so
    tails end in zeros. Returns false for an infinite or NaN state (a bad input got in), which the
    unit answers by clearing itself, so one bad sample never silences it for good. */
inline bool flushTiny (float& v) noexcept
{
    const float a = std::abs (v);
    if (a < 1.0e-30f)
    {
        v = 0.0f;
        return true;
    }
    return a <= 3.4e38f; // false for NaN too
}

/** A state-variable design: output = m0 x input + m1 x band-pass + m2 x low-pass, the corner
    `freq` prewarped by whoever applies the design. */
struct Svf
{
    float freq = 1000.0f;
    float k = 1.41421356f;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;

    enum Type
    {
        lowShelf = 0,
        highShelf = 1,
        peak = 2,
        highPass = 3,
        lowPass = 4
    };

    /** The stage for a type (0 low shelf, 1 high shelf, 2 peak, 3 high-pass, 4 low-pass). */
    static Svf design (int type, float freq, float gainDb, float q) noexcept;

    /** Pass filters by damping k rather than q, as the cascaded cuts and reducers use them. */
    static Svf makeLowPass (float freq, float k) noexcept { return { freq, k, 0.0f, 0.0f, 1.0f }; }
    static Svf makeHighPass (float freq, float k) noexcept { return { freq, k, 1.0f, -k, -1.0f }; }
};

/** A design prewarped for one sample rate. The corner is held within 10 Hz .. 0.49 x rate. */
struct SvfCoeffs
{
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float m0 = 1.0f, m1 = 0.0f, m2 = 0.0f;

    void set (const Svf& design, double sampleRate) noexcept;
};

/** A design's squared magnitude at any frequency, for code that needs the response without
    running the filter: a voice that weighs its own moving pitch by a shelf, a drawn curve. It is
    what SvfState does to a steady tone at the same rate (the corner held as SvfCoeffs holds it;
    the bilinear warping is exact), so the curve a user sees and the sound agree. */
struct SvfPower
{
    void set (const Svf& design, double sampleRate) noexcept;

    /** |H|^2 at freqHz (held below 0.49 x rate): one cosine and one division. A design that
        changes nothing (m = 1, 0, 0) answers exactly 1. */
    float at (double freqHz) const noexcept
    {
        if (flat)
            return 1.0f;
        const double c = std::cos (twoPiOverRate * std::min (freqHz, maxHz));
        // tan^2 (w / 2) from cos w, over the prewarped corner's tan^2: the analogue frequency.
        const double u = (1.0 - c) / ((1.0 + c) * g2);
        const double nRe = m0 * (1.0 - u) + m2, dRe = 1.0 - u;
        return (float) ((nRe * nRe + u * mk * mk) / (dRe * dRe + u * k * k));
    }

    bool isFlat() const noexcept { return flat; }

private:
    double twoPiOverRate = 2.0 * 3.14159265358979323846 / 48000.0, maxHz = 0.49 * 48000.0;
    double g2 = 1.0, k = 1.41421356, m0 = 1.0, mk = 1.41421356, m2 = 0.0;
    bool flat = true;
};

/** One channel's integrator states. */
struct SvfState
{
    float ic1 = 0.0f, ic2 = 0.0f;

    /** One trapezoidal step of the integrators; gives the band-pass and low-pass outputs. */
    void step (const SvfCoeffs& c, float x, float& bp, float& lp) noexcept
    {
        const float v3 = x - ic2;
        bp = c.a1 * ic1 + c.a2 * v3;
        lp = ic2 + c.a2 * ic1 + c.a3 * v3;
        ic1 = 2.0f * bp - ic1;
        ic2 = 2.0f * lp - ic2;
    }

    float process (const SvfCoeffs& c, float x) noexcept
    {
        float bp, lp;
        step (c, x, bp, lp);
        return c.m0 * x + c.m1 * bp + c.m2 * lp;
    }

    /** The same step for a low-pass design (m = 0, 0, 1), which needs no output mix. */
    float processLowPass (const SvfCoeffs& c, float x) noexcept
    {
        float bp, lp;
        step (c, x, bp, lp);
        return lp;
    }

    /** The same step for a high-pass design (m = 1, -k, -1). */
    float processHighPass (const SvfCoeffs& c, float x) noexcept
    {
        float bp, lp;
        step (c, x, bp, lp);
        return x + c.m1 * bp - lp;
    }

    void clear() noexcept { ic1 = ic2 = 0.0f; }
    bool flush() noexcept { return flushTiny (ic1) & flushTiny (ic2); }
};

/** A stereo stage: one set of coefficients, left and right states. */
struct SvfStage
{
    SvfCoeffs c;
    SvfState s[2];

    float process (int channel, float x) noexcept { return s[channel].process (c, x); }
    void clear() noexcept { s[0].clear(), s[1].clear(); }
    bool flush() noexcept { return s[0].flush() & s[1].flush(); }
};

/** A biquad section in transposed direct form II; a new section passes its input through. */
struct Biquad
{
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;

    float process (float x) noexcept
    {
        const float y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }

    void clear() noexcept { s1 = s2 = 0.0f; }
    bool flush() noexcept { return flushTiny (s1) & flushTiny (s2); }
};

/** Designs a second-order Butterworth low-pass or high-pass (Q = 1/sqrt 2) in place, keeping the
    section's state; the frequency is held within 10 Hz .. 0.45 x rate. */
void butterworth (Biquad& section, double sampleRate, double freq, bool highpass) noexcept;

} // namespace qv::fx
