#pragma once

// Small helpers the effect units share: one-pole glide factors and the Catmull-Rom delay read.

#include "framework/audio/DelayLine.h"

#include <cmath>

namespace fx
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
} // namespace fx
