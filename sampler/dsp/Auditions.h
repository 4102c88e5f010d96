#pragma once

// The editor's audition: part of one sound played on one of two voices of its own, asked for on
// the message thread and acted on by the audio thread once per block. Two voices let the one
// playing fade out in 5 ms while the next starts. Owned by the voice engine, which renders the
// audition voices after its own.
//
// Threading contract
// - play(), setRange() and stop() run on the message thread: atomic stores of the request, then
//   an atomic increment of a counter the audio thread watches once per block (take).
// - take(), forget() and the voices are the audio thread's; the part's range is read there with
//   relaxed loads on every render call of an audition voice.

#include "sampler/dsp/StretcherPool.h"
#include "sampler/dsp/Voice.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace qv::sampler
{
class Auditions
{
public:
    static constexpr int count = 2;

    /** Message thread: plays the part from..to (fractions of the sound, either order) of the
        sound with this id, once or looped; the voice that played before fades out in 5 ms. */
    void play (int32_t zoneId, float from, float to, bool loop) noexcept;
    /** Message thread: moves the part the sounding audition plays. */
    void setRange (float from, float to) noexcept;
    /** Message thread: the audition fades out in 5 ms. */
    void stop() noexcept;

    /** Acts on the requests made since the last block: the sounding voice fades, and a play
        starts the other voice on the sound in the snapshot (from startCounter on, as every
        voice's start order). */
    void take (const ZoneSnapshot* snapshot, double sampleRate, int64_t& startCounter, StretcherPool& pool) noexcept;
    /** The requests made so far will not be acted on (the engine lets go of its lists). */
    void forget() noexcept
    {
        seenPlay = playCount.load();
        seenStop = stopCount.load();
    }
    /** No request waits to be taken. */
    bool allTaken() const noexcept
    {
        return playCount.load (std::memory_order_acquire) == seenPlay && stopCount.load (std::memory_order_acquire) == seenStop;
    }
    /** The part to play, fractions of the sound. */
    double start() const noexcept { return auditionStart.load (std::memory_order_relaxed); }
    double end() const noexcept { return auditionEnd.load (std::memory_order_relaxed); }

    std::array<SamplerVoice, count>& voices() noexcept { return audition; }
    const std::array<SamplerVoice, count>& voices() const noexcept { return audition; }

private:
    std::array<SamplerVoice, count> audition {};
    int nextAudition = 0, seenPlay = 0, seenStop = 0;
    std::atomic<float> auditionStart { 0.0f }, auditionEnd { 1.0f };
    std::atomic<int32_t> auditionZoneId { 0 };
    std::atomic<int> playCount { 0 }, stopCount { 0 };
    std::atomic<bool> auditionLoop { false };
};
} // namespace qv::sampler
