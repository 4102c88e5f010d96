#pragma once

// What moves a voice besides its key, per voice: its own LFOs and the modulation routes summed for
// it (refreshed every 32 samples while routes exist), the routes to the start that move where its
// sound starts, and the touch of a soft or hard key fixed at its start. Owned by the voice engine.
//
// Threading contract: prepare() on the message thread while no audio is processed; the rest on
// the audio thread, allocating nothing.

#include "sampler/dsp/Voice.h"

#include <cstdint>

namespace qv::sampler
{
class VoiceModulation
{
public:
    void prepare (double rate) noexcept { sampleRate = rate; }

    /** A starting voice's own LFOs (their phases and random values) and the routes to the start. */
    void start (const EngineParams& params, SamplerVoice& v) noexcept;
    /** Recomputes a voice's modulation sums from the routes, then moves its own LFOs on by n. */
    void applyRoutes (const EngineParams& params, SamplerVoice& v, int n) const noexcept;
    /** The touch a starting voice keeps: rawVelocity is the key's velocity before its curve. */
    void setUpTouch (const EngineParams& params, SamplerVoice& v, float rawVelocity) const noexcept;

private:
    double sampleRate = 48000.0;
    uint32_t voiceRandom = 0x9E3779B9u;
};
} // namespace qv::sampler
