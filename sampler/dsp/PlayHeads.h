#pragma once

// Where each voice slot is in its sound, published by the audio thread once per block for the
// window's wave view. One relaxed atomic per value: a reader may see a block's positions mixed
// with the next one's, which moves a drawn head by one block at most and never tears a value.

#include <array>
#include <atomic>

namespace qv::sampler
{
class PlayHeads
{
public:
    static constexpr int slots = 64;

    PlayHeads() noexcept { clear(); }

    /** Audio thread: positions[i] is the sample position (0..1) of slot i, negative when it is
        silent; zoneIds[i] the id of the sound it plays. */
    void publish (const float* positions, const float* zoneIds) noexcept
    {
        for (int i = 0; i < slots; ++i)
        {
            const float p = positions[i];
            position[(size_t) i].store (p, std::memory_order_relaxed);
            zoneId[(size_t) i].store (p >= 0.0f ? (int) zoneIds[i] : -1, std::memory_order_relaxed);
        }
    }

    /** Audio thread: every slot silent (bypass, sleep, a stopped engine). */
    void clear() noexcept
    {
        for (int i = 0; i < slots; ++i)
            position[(size_t) i].store (-1.0f, std::memory_order_relaxed);
    }

    /** Any thread. */
    float positionOf (int slot) const noexcept { return position[(size_t) slot].load (std::memory_order_relaxed); }
    int zoneIdOf (int slot) const noexcept { return zoneId[(size_t) slot].load (std::memory_order_relaxed); }

private:
    std::array<std::atomic<float>, slots> position {};
    std::array<std::atomic<int>, slots> zoneId {};
};
} // namespace qv::sampler
