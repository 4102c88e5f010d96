#pragma once

// A power-of-two sample buffer for the delay-based effect units. Audio thread only; setSize runs
// in prepare, while no audio is processed.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace qv
{
struct DelayLine
{
    std::vector<float> buffer;
    int writeIndex = 0;
    int mask = 0;

    /** The buffer becomes the smallest power of two of at least n + 4 samples, cleared. */
    void setSize (int n);

    void clear() noexcept;

    void push (float x) noexcept
    {
        buffer[(size_t) writeIndex] = x;
        writeIndex = (writeIndex + 1) & mask;
    }

    /** The same as push for each of the n samples in turn, in at most two copies: only the
        newest capacity() of them stay. */
    void pushBlock (const float* x, int n) noexcept
    {
        const int size = capacity();
        if (n > size)
        {
            x += n - size;
            writeIndex = (writeIndex + (n - size)) & mask;
            n = size;
        }
        const int first = std::min (n, size - writeIndex);
        std::copy (x, x + first, buffer.data() + writeIndex);
        std::copy (x + first, x + n, buffer.data());
        writeIndex = (writeIndex + n) & mask;
    }

    /** The sample written `delay` samples before the next write (delay 1 = the newest). */
    float tap (int delay) const noexcept { return buffer[(size_t) ((writeIndex - delay) & mask)]; }

    /** A fractional tap by linear interpolation. */
    float tapLinear (float delay) const noexcept
    {
        const int whole = (int) delay;
        const float frac = delay - (float) whole;
        const float a = tap (whole), b = tap (whole + 1);
        return a + frac * (b - a);
    }

    int capacity() const noexcept { return mask + 1; }
};
} // namespace qv
