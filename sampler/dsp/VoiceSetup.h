#pragma once

// The per-voice setup from its zone and the block's settings: what a voice keeps of the sound that
// holds its tempo when it starts, and before every render call the call's settings (VoiceCall):
// region and loop, pitch and speed with the voice's modulation and MPE bend, envelope and filter
// coefficients, gain and pan, lo-fi, sends, EQ and transient targets, the sub's frequency. The
// coefficients cost transcendental calls, so a voice works them out again only after something
// they come from changed: this keeps the count of such changes. Owned by the voice engine.
//
// Threading contract: prepare() on the message thread while no audio is processed; the rest on
// the audio thread, allocating nothing.

#include "sampler/dsp/Auditions.h"
#include "sampler/dsp/Voice.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv::sampler
{
class VoiceSetup
{
public:
    void prepare (double rate) noexcept { sampleRate = rate; }

    /** Something a voice's coefficients come from changed (a note, a channel value, a new zone
        list): every voice works them out again on its next call. */
    void changed() noexcept { ++epoch; }
    /** Once a block: the settings up to their LFOs changed since the last block. */
    void settingsMayHaveChanged (const EngineParams& params) noexcept;

    /** The call's settings for a voice about to render into left, right (and sub and the sends,
        which may be null); an audition voice plays the auditions' part. */
    void setUpCall (const EngineParams& params, SamplerVoice& v, float* left, float* right, const Sends& sends,
                    float* sub, const Auditions& auditions) noexcept;
    /** Level-0 frames of the voice's sample per output sample; forStretch: the pitch alone,
        without the classic mode's speed, within 1/16..16. */
    double incrementFor (const EngineParams& params, const SamplerVoice& v, bool forStretch) const noexcept;

    /** At the start: what the voice keeps of the sound that holds its tempo (the zone itself, or
        the one in the list it was cut from) and of its sample's lengths. */
    void setUpTempo (SamplerVoice& v, const ZoneSnapshot& current) const noexcept;
    /** Output frames per input frame for a stretched voice: the pitch ratio (Voice mode) times
        what the tempo asks beyond the length of the copy played. */
    static double stretchTimeRatio (const EngineParams& params, const SamplerVoice& v, double pitchRatio) noexcept;
    static bool wantsStretcher (const EngineParams& params, const SamplerVoice& v) noexcept;

private:
    double semitoneOffset (const EngineParams& params, const SamplerVoice& v) const noexcept;
    double speedOf (const EngineParams& params, const SamplerVoice& v) const noexcept;

    double sampleRate = 48000.0;
    // Counts what can change a voice's coefficients (notes, channel values, a new zone list, the
    // settings up to their LFOs); a voice works its own out again only after a change.
    uint64_t epoch = 1;
    std::array<unsigned char, offsetof (EngineParams, lfo)> seen {};
};
} // namespace qv::sampler
