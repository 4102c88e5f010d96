/*
 * Resolves parameter ids to processor indices through a lock-free cache, and applies a block's
 * modulation offsets to parameter values. The constructor fills two tables that share the
 * processor's order; indexOf claims a cache slot when an id is first asked for and falls back to
 * the value tree when no slot can answer. The offsets are separate from the cache: add collects
 * them and apply sums those that name one parameter.
 */
#include "framework/params/ParamIndex.h"

#include <cstdint>

namespace qv
{
ParamIndex::ParamIndex (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& t) : tree (t)
{
    const auto& all = processor.getParameters();
    rawValues.reserve ((size_t) all.size());
    parameters.reserve ((size_t) all.size());
    for (auto* p : all)
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);
        parameters.push_back (ranged);
        // A parameter that is not ranged gets null in both tables instead of being skipped, so
        // positions stay equal to processor indices.
        rawValues.push_back (ranged != nullptr ? tree.getRawParameterValue (ranged->getParameterID()) : nullptr);
    }
}

int ParamIndex::slowLookUp (const char* id) const
{
    if (id == nullptr)
        return notFound;
    if (auto* p = tree.getParameter (id))
        return p->getParameterIndex();
    return notFound;
}

int ParamIndex::indexOf (const char* id) noexcept
{
    if (id == nullptr)
        return notFound;

    // The top 9 bits of the product give a start slot from 0 to 511, so the shift has to change
    // together with slotCount. The mask below wraps probing from 511 to 0.
    const auto h = (int) (((std::uint64_t) reinterpret_cast<std::uintptr_t> (id) * 0x9E3779B97F4A7C15ull) >> 55);

    for (int i = 0; i < slotCount; ++i)
    {
        auto& slot = slots[(size_t) ((h + i) & (slotCount - 1))];
        const char* key = slot.key.load (std::memory_order_acquire);

        if (key == id)
        {
            const int index = slot.index.load (std::memory_order_acquire);
            return index >= 0 ? index : slowLookUp (id);
        }

        if (key == nullptr)
        {
            const int index = slowLookUp (id);
            const char* expected = nullptr;
            if (slot.key.compare_exchange_strong (expected, id, std::memory_order_acq_rel))
            {
                // An unknown id keeps the unset index, so its look-ups keep taking the slow path.
                if (index >= 0)
                    slot.index.store (index, std::memory_order_release);
                return index;
            }
            if (expected == id)
                return index;
            // Another id took the slot first: keep probing.
        }
    }

    // Every slot holds another address, so this id is looked up in the tree on each call.
    return slowLookUp (id);
}

int ParamIndex::usedSlots() const noexcept
{
    int n = 0;
    for (const auto& s : slots)
        n += s.key.load (std::memory_order_relaxed) != nullptr ? 1 : 0;
    return n;
}

bool ModOffsets::add (const juce::RangedAudioParameter* parameter, float offset) noexcept
{
    if (count >= capacity || parameter == nullptr)
        return false;
    entries[(size_t) count++] = { parameter, offset };
    return true;
}

float ModOffsets::apply (const juce::RangedAudioParameter* parameter, float value) const noexcept
{
    if (count == 0 || parameter == nullptr)
        return value;

    int first = -1;
    for (int i = 0; i < count; ++i)
        if (entries[(size_t) i].parameter == parameter)
        {
            first = i;
            break;
        }
    // Without a matching offset the value goes back as it came, not even snapped to the range.
    if (first < 0)
        return value;

    const auto& range = parameter->getNormalisableRange();
    float n = range.convertTo0to1 (range.snapToLegalValue (value));
    for (int i = first; i < count; ++i)
        if (entries[(size_t) i].parameter == parameter)
            n += entries[(size_t) i].offset;
    // Clamped once, after the sum, so offsets can cancel: 0.9 + 0.3 - 0.4 gives 0.8, where
    // clamping at each step would give 0.6.
    n = juce::jlimit (0.0f, 1.0f, n);
    return range.snapToLegalValue (range.convertFrom0to1 (n));
}
} // namespace qv
