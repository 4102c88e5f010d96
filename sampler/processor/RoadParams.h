#pragma once

// The parameters the sampler's audio road reads every block or sub-block, each found once at
// construction (its raw value's atomic and the parameter itself, for the modulation offsets), so
// that the road fills EngineParams and EffectSettings by index: no id text, no look-up.
//
// Threading: found on the message thread while the processor is built; read on the audio thread
// afterwards (atomic loads only; scaleOf keeps its last answers, so it is the audio thread's alone).

#include "framework/params/ParamIndex.h"

#include <array>
#include <atomic>
#include <limits>

namespace qv::sampler
{
class RoadParams
{
public:
    enum Id : int
    {
        // the voices
        mode, tune, attack, decay, sustain, release, velsens, ftype, cutoff, reso, fenv, fdecay, mpe, mono,
        chordmode, velxfade, keyxfade, rrmode, velcurve, touch, legatojump, legato, glide, poly, rate, bendrange,
        lofi, suboct, subtune, subsolid, follow,
        // the effects chain
        drive, drivetype, chorus, chorusrate, chorustype, sub, trem, tremsync, tremdiv, tremhz, tremshape, trempan,
        highcut, lowcut, echo, echotime, echofb, echotone, echolow, echotype, room, roomsize, roompre, roomhigh,
        roomlow, roomtype, eqlow, eqmid, eqmidhz, eqhigh, eqlowhz, eqhighhz, eqmidq, eqlowtype, eqhightype,
        bands, xlow, xhigh, band1, band2, band3, thresh1, thresh2, thresh3, makeup1, makeup2, makeup3, ratio1,
        ratio2, ratio3, attack1, attack2, attack3, release1, release2, release3, bandsolo, srate,
        // the road itself
        bypass, volume, level, repeat,
        count
    };

    /** Finds every id's parameter; one that is missing reads as 0 and takes no modulation. */
    explicit RoadParams (ParamIndex& index);

    /** The parameter's own (unmodulated) value. */
    float raw (Id id) const noexcept
    {
        const auto* value = values[(size_t) id];
        return value != nullptr ? value->load (std::memory_order_relaxed) : 0.0f;
    }

    /** The value with this block's modulation offsets applied. */
    float modulated (Id id, const ModOffsets& offsets) const noexcept
    {
        const float value = raw (id);
        return offsets.empty() ? value : offsets.apply (parameters[(size_t) id], value);
    }

    /** 2^(4 x (normalised value - normalised default)): how a sound's own times follow a knob. */
    float scaleOf (Id id, float value) const noexcept;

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
