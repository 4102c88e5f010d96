#pragma once

// Parameter look-up by id for audio code: a per-processor cache from the address of an id
// literal to the parameter's index, then the parameter's atomic raw value by index.
//
// Threading: indexOf is lock-free and callable from any thread. A slot's key is published by
// compare-and-swap before its index; a reader that finds the key with the index still unset
// takes the slow path instead of waiting. The slow path only reads the value tree's parameter
// table, which does not change after construction. The raw-value table is filled once in the
// constructor and only read afterwards.

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <vector>

namespace qv
{
class ParamIndex
{
public:
    static constexpr int notFound = -1;
    static constexpr int slotCount = 512;

    /** Call after the value tree has been constructed with every parameter. */
    ParamIndex (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree);

    /** The processor's index of the parameter with this id, or notFound. Pass string literals
        only: the cache is keyed by the literal's address. */
    int indexOf (const char* id) noexcept;

    /** The raw (unnormalised) value at an index; 0 for an index that names no parameter. */
    float raw (int index) const noexcept
    {
        if (index < 0 || index >= (int) rawValues.size() || rawValues[(size_t) index] == nullptr)
            return 0.0f;
        return rawValues[(size_t) index]->load (std::memory_order_relaxed);
    }

    float raw (const char* id) noexcept { return raw (indexOf (id)); }

    std::atomic<float>* rawPointer (int index) const noexcept
    {
        return index >= 0 && index < (int) rawValues.size() ? rawValues[(size_t) index] : nullptr;
    }

    juce::RangedAudioParameter* parameter (int index) const noexcept
    {
        return index >= 0 && index < (int) parameters.size() ? parameters[(size_t) index] : nullptr;
    }

    int size() const noexcept { return (int) rawValues.size(); }

    /** How many cache slots hold a key (for tests). */
    int usedSlots() const noexcept;

private:
    int slowLookUp (const char* id) const;

    struct Slot
    {
        std::atomic<const char*> key { nullptr };
        std::atomic<int> index { notFound };
    };

    juce::AudioProcessorValueTreeState& tree;
    std::array<Slot, slotCount> slots;
    std::vector<std::atomic<float>*> rawValues;
    std::vector<juce::RangedAudioParameter*> parameters;
};

/** The modulation offsets of one block: written and read on the audio thread only. */
class ModOffsets
{
public:
    static constexpr int capacity = 96;

    void clear() noexcept { count = 0; }
    bool empty() const noexcept { return count == 0; }
    int size() const noexcept { return count; }

    /** Adds an offset in the parameter's normalised domain; ignored when the table is full. */
    bool add (const juce::RangedAudioParameter* parameter, float offset) noexcept;

    /** value with every offset naming this parameter added in the normalised domain, clamped. */
    float apply (const juce::RangedAudioParameter* parameter, float value) const noexcept;

private:
    struct Entry
    {
        const juce::RangedAudioParameter* parameter = nullptr;
        float offset = 0.0f;
    };
    std::array<Entry, capacity> entries {};
    int count = 0;
};
} // namespace qv
