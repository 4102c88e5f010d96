#pragma once

// The two alternating kick voices. Audio thread only: the processor calls these from
// processBlock, and no other thread touches the bank while it processes.

#include "kick/dsp/KickParams.h"

#include <array>
#include <cstdint>

namespace qv::kick
{
struct KickVoice
{
    float decayOriginMs = -1.0f; // where the body and sub decays restart after a legato move; -1 = fresh
    float blend = 1.0f;          // envelope cross-fade after a legato move, 1 = none running
    float blendStep = 0.0f;
    float heldBody = 0.0f, heldSub = 0.0f;
    float shelfGain = -1.0f;     // smoothed low-shelf power at the body pitch; -1 = not yet set
    float topShelfGain = -1.0f;
    bool active = false, released = false;
    std::uint64_t sampleCount = 0;
    double phase = 0.0, topPhase = 0.0;
    float freq = 55.0f, targetFreq = 55.0f;
    float velocityGain = 1.0f;
    float bodyEnv = 0.0f, topEnv = 0.0f, subEnv = 0.0f;
    float fadeLevel = 1.0f, fadeStep = 0.0f; // quick fade of a voice that was taken over
    float releaseLevel = 1.0f;
    float noiseLp1 = 0.0f, noiseLp2 = 0.0f;
    std::uint32_t noiseState = 22222;

    /** The next output sample (0 while inactive). */
    float render (const KickParams& p) noexcept;

    void reset() noexcept;
    void startFade (double sampleRate) noexcept;
    void moveLegato (const KickParams& p, float pitchHz) noexcept;
};

struct KickVoiceBank
{
    std::array<KickVoice, 2> voices;
    int active = 0;       // the voice that took the last note
    int currentNote = -1;
    bool lastMode = false; // bass mode of the last note on
    std::array<bool, 128> held {};

    KickVoiceBank() noexcept { reset(); }

    void noteOn (const KickParams& p, int note, float velocity) noexcept;
    void noteOff (const KickParams& p, int note) noexcept;

    /** Both voices silent at once; also the answer to all-notes-off and all-sound-off. */
    void reset() noexcept;

    bool anyActive() const noexcept { return voices[0].active || voices[1].active; }

    /** Sum of both voices for one sample. */
    float render (const KickParams& p) noexcept { return voices[1].render (p) + voices[0].render (p); }
};

/** 440 x 2^((note - 69) / 12). */
float noteHz (int note) noexcept;
} // namespace qv::kick
