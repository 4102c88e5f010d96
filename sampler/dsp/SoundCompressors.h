#pragma once

// The sounds' own compressors: a slot for each sound that compresses on its own. Its voices
// render into the slot's 256-sample buffers, and the slot compresses their sum on its peak (the
// louder channel) before adding it where the sound goes. Owned by the voice engine.
//
// Threading contract
// - assign() and make() run on the message thread, before the snapshot that uses a slot is
//   published: make() builds the slot, then publishes the count with a release store; the audio
//   thread reads the count with an acquire load and touches only slots below it.
// - peakReduction() may be read from any thread (a relaxed atomic). The audio thread only raises
//   a slot's published reduction, so takeReduction() (an exchange with 0, message thread: it
//   looks the slot up) sees every maximum once (framework/shell/Maximum.h).
// - beginChunk(), serving() and run() run on the audio thread and allocate nothing.

#include "sampler/dsp/EngineParams.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

namespace qv::sampler
{
/** One sound's own compressor: the 256-sample buffers its voices render into and its envelope. */
struct SoundCompressor
{
    static constexpr int size = 256;
    float left[size] {}, right[size] {};
    int32_t envZoneId = 0;
    float envelope = 0.0f; // dB of gain reduction
    float releaseCoef = 0.999f;
    bool used = false, hasSends = false;
    const Zone* zone = nullptr;
    std::atomic<float> peakReduction { 0.0f }; // the largest reduction seen, for the editor's meter
};

class SoundCompressors
{
public:
    static constexpr int maxSlots = 128;

    /** Message thread, before a snapshot is published: gives each of its sounds that compresses
        on its own a slot (CompressorSlots::assign with make). */
    void assign (ZoneSnapshot& snapshot);
    /** Message thread, from CompressorSlots::assign: builds slot index (at most 128). */
    void make (int index);
    int count() const noexcept { return made.load (std::memory_order_acquire); }
    /** The slot's largest gain reduction in dB so far (any thread; 0 for no slot). */
    float peakReduction (int slot) const noexcept;
    /** Message thread: the largest gain reduction in dB of the slot serving the sound with this
        id since the last take, and 0 from now on; 0 when no slot serves it. */
    float takeReduction (int32_t zoneId) noexcept;

    /** Before a chunk's voices render: no slot holds anything yet. */
    void beginChunk() noexcept
    {
        const int n = count();
        for (int i = 0; i < n; ++i)
            compressors[(size_t) i]->used = false;
    }
    /** The slot a voice of this sound renders into for a chunk of `chunk` samples (cleared on its
        first voice), or null when the sound has none; feedsSends: the voice would feed sends. */
    SoundCompressor* serving (const Zone& zone, int chunk, bool feedsSends) noexcept
    {
        const int slot = zone.compressorSlot;
        if (slot < 0 || slot >= count() || chunk > SoundCompressor::size)
            return nullptr;
        auto& comp = *compressors[(size_t) slot];
        if (! comp.used)
        {
            std::fill (comp.left, comp.left + chunk, 0.0f);
            std::fill (comp.right, comp.right + chunk, 0.0f);
            comp.used = true;
            comp.zone = &zone;
            comp.hasSends = false;
        }
        comp.hasSends = comp.hasSends || feedsSends;
        return &comp;
    }
    /** Compresses what each slot holds after a chunk and adds it where its sound goes; a slot not
        used in the chunk lets its envelope fall. */
    void run (const EngineParams& params, double sampleRate, float* left, float* right, int n, const Sends& sends,
              const OutputBuses* buses) noexcept;

private:
    CompressorSlots slots; // message thread
    std::array<std::unique_ptr<SoundCompressor>, maxSlots> compressors;
    std::atomic<int> made { 0 };
};
} // namespace qv::sampler
