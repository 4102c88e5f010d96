#pragma once

// The parameters the sampler's audio road reads (RoadIds), each found once at construction (its
// raw value's atomic and the parameter itself, for the modulation offsets). Each block they are
// read into the road's RoadValues snapshot, and each modulation pass moves its modulated side:
// the road itself sees neither ids nor parameter objects.
//
// Threading: found on the message thread while the processor is built; read on the audio thread
// afterwards (atomic loads only; scaleOf keeps its last answers, so it is the audio thread's alone).

#include "framework/params/ParamIndex.h"
#include "sampler/dsp/RoadValues.h"

#include <array>
#include <atomic>
#include <limits>

namespace qv::sampler
{
class RoadParams : public RoadIds
{
public:
    /** Finds every id's parameter; one that is missing reads as 0 and takes no modulation. */
    explicit RoadParams (ParamIndex& index);

    /** The parameter's own (unmodulated) value. */
    float raw (Id id) const noexcept
    {
        const auto* value = values[(size_t) id];
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }

    /** 2^(4 x (normalised value - normalised default)): how a sound's own times follow a knob. */
    float scaleOf (Id id, float value) const noexcept;

    /** Every parameter's own value into the block's snapshot (its modulated side the same). */
    void read (RoadValues& snapshot) const noexcept;
    /** The snapshot's modulated side and scales from its own values and this pass's offsets. */
    void modulate (const ModOffsets& offsets, RoadValues& snapshot) const noexcept;

    const juce::RangedAudioParameter* parameter (Id id) const noexcept { return parameters[(size_t) id]; }

    /** The parameter id an Id stands for. */
    static const char* idText (Id id) noexcept;

private:
    struct Entry
    {
        Id id;
        const char* text;
    };
    static const Entry* table() noexcept;

    std::array<std::atomic<float>*, count> values {};
    std::array<const juce::RangedAudioParameter*, count> parameters {};
    // scaleOf's last answer for each parameter and the value it was for (NaN: none yet): the
    // knobs stand still for most blocks, and each answer costs two virtual calls and two powers.
    mutable std::array<float, count> scaledFrom = filledWithNaN();
    mutable std::array<float, count> scaled {};
    static std::array<float, count> filledWithNaN() noexcept
    {
        std::array<float, count> a;
        a.fill (std::numeric_limits<float>::quiet_NaN());
        return a;
    }
};
} // namespace qv::sampler
