#include "framework/audio/Ring.h"

#include <algorithm>

namespace qv::see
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
} // namespace qv::see
