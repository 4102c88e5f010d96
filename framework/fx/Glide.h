#pragma once

// Small helpers the effect units share: one-pole glide factors and settling glides, cutoffs in
// octaves, and the Catmull-Rom delay read.

#include "framework/audio/DelayLine.h"

#include <algorithm>
#include <cmath>

namespace qv::fx
{
/** The per-step factor of a one-pole glide with time constant `seconds`, stepped `steps` samples
    at a time: 1 - e^(-steps / (seconds x rate)). */
inline float glideFactor (double seconds, double sampleRate, double steps = 1.0) noexcept
{
    return (float) (1.0 - std::exp (-steps / (seconds * sampleRate)));
}

/** The factor after n steps of a one-pole glide of per-step factor c: 1 - (1 - c)^n. */
inline float glideAfter (float c, int n) noexcept
{
    return (float) (1.0 - std::pow (1.0 - (double) c, (double) n));
}

/** One step of a one-pole glide that settles: once within `within` of its target it takes the
    target, so a unit whose settings hold still can skip its smoothing and redesigns. */
inline void glideTo (float& v, float target, float c, float within = 1.0e-5f) noexcept
{
    v += (target - v) * c;
    if (std::abs (target - v) < within)
        v = target;
}

/** A cutoff in octaves (log2 of Hz, from 1 Hz), the domain the units glide cutoffs in. */
inline float log2Hz (float hz) noexcept { return std::log2 (std::max (hz, 1.0f)); }

/** Reads `delay` samples behind the next write position (1 = the newest sample) with 4-point
    Catmull-Rom interpolation. `delay` must be at least 1 and leave 3 samples of room in the
    buffer; a read between the newest two samples repeats the newest as its outer point. */
inline float readCubic (const DelayLine& line, float delay) noexcept
{
    const int whole = (int) delay;
    const float t = delay - (float) whole;
    const float* b = line.buffer.data();
    const int m = line.mask;
    const int p = line.writeIndex - whole;
    const float x1 = b[p & m];
    const float x0 = whole > 1 ? b[(p + 1) & m] : x1;
    const float x2 = b[(p - 1) & m];
    const float x3 = b[(p - 2) & m];
    const float c1 = (x2 - x0) * 0.5f;
    const float c2 = x0 - 2.5f * x1 + 2.0f * x2 - 0.5f * x3;
    const float c3 = 1.5f * (x1 - x2) + 0.5f * (x3 - x0);
    return ((c3 * t + c2) * t + c1) * t + x1;
}

/** The same Catmull-Rom read with its four weights worked out once, for a delay that holds
    still over many samples. */
struct CubicTap
{
    int whole = 1;
    float w0 = 0.0f, w1 = 1.0f, w2 = 0.0f, w3 = 0.0f;

    void set (float delay) noexcept
    {
        whole = (int) delay;
        const float t = delay - (float) whole, t2 = t * t, t3 = t2 * t;
        w0 = -0.5f * t + t2 - 0.5f * t3;
        w1 = 1.0f - 2.5f * t2 + 1.5f * t3;
        w2 = 0.5f * t + 2.0f * t2 - 1.5f * t3;
        w3 = -0.5f * t2 + 0.5f * t3;
        if (whole <= 1)
            w1 += w0, w0 = 0.0f;
    }

    float read (const DelayLine& line) const noexcept
    {
        const float* b = line.buffer.data();
        const int m = line.mask;
        const int p = line.writeIndex - whole;
        return w0 * b[(p + 1) & m] + w1 * b[p & m] + w2 * b[(p - 1) & m] + w3 * b[(p - 2) & m];
    }
};

/** A sine and cosine pair advanced by rotation, for LFOs that would otherwise call sin every
    sample; callers set it from the true phase at each block so rounding never accumulates. */
struct Rotor
{
    float s = 0.0f, c = 1.0f, stepSin = 0.0f, stepCos = 1.0f;

    void set (double phaseRadians, double stepRadians) noexcept
    {
        s = (float) std::sin (phaseRadians);
        c = (float) std::cos (phaseRadians);
        stepSin = (float) std::sin (stepRadians);
        stepCos = (float) std::cos (stepRadians);
    }

    /** Advances by one step and returns the new sine. */
    float next() noexcept
    {
        const float ns = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = ns;
        return s;
    }
};
} // namespace qv::fx
