#include "framework/audio/Ring.h"

#include <algorithm>

namespace qv::audio
{
void Ring::write (const float* left, const float* right, int numSamples) noexcept
{
    int index = writeIndex.load (std::memory_order_relaxed);
    int done = 0;
    while (done < numSamples)
    {
        const int chunk = std::min (size - index, numSamples - done);
        auto* out = samples.data() + index;
        if (left != nullptr)
        {
            for (int i = 0; i < chunk; ++i)
                out[i].store ((left[done + i] + right[done + i]) * 0.5f, std::memory_order_relaxed);
        }
        else
        {
            for (int i = 0; i < chunk; ++i)
                out[i].store (0.0f, std::memory_order_relaxed);
        }
        done += chunk;
        index = (index + chunk) & mask;
    }
    writeIndex.store (index, std::memory_order_release);
}

void Ring::readLatest (float* dest, int n) const noexcept
{
    n = std::min (n, size);
    const int end = writeIndex.load (std::memory_order_acquire);
    int start = (end - n) & mask;
    for (int i = 0; i < n; ++i)
        dest[i] = samples[(size_t) ((start + i) & mask)].load (std::memory_order_relaxed);
}

int Ring::readLimit (double sampleRate) noexcept
{
    // The margin is the longest block a host hands us in one go; the audio thread writes a block
    // at once, so a reader that started that close to the writer could see its oldest samples
    // overwritten by the newest.
    constexpr int longestBlock = 8192;
    const double second = sampleRate > 0.0 ? sampleRate : 48000.0;
    return (int) std::min (second, (double) (size - longestBlock));
}

int Ring::catchUp (int write, int& read, double sampleRate) noexcept
{
    const int limit = readLimit (sampleRate);
    write &= mask;
    int behind = read < 0 ? size : (write - read) & mask;
    if (behind > limit)
    {
        behind = limit;
        read = (write - limit) & mask;
    }
    return behind;
}
} // namespace qv::audio
