#pragma once

// What the voice engine is given for each block or sub-block: the settings in the parameters'
// own units with the modulation sources and per-voice routes, and where the sound goes (the send
// buses and the host's extra outputs). Plain records, filled on the audio thread by the block
// road from its snapshot and read by the engine and its voices during that block only.

#include "sampler/dsp/ZoneList.h"

#include <array>
#include <cstdint>

namespace qv::sampler
{
/** One modulation source as a block sees it. Sources 0..2 are the three LFOs; 3 the mod wheel
    and 4 the pressure, which carry only their value. */
struct EngineLfo
{
    int shape = 0;
    float rateHz = 1.0f;
    float phase = 0.0f; // 0..1, where a retriggered voice's own LFO starts
    float fadeInMs = 0.0f;
    bool retrigger = false; // each voice runs its own LFO from its start
    float value = 0.0f;     // the shared LFO's value this block, -1..1 (0..1 for wheel and pressure)
};

/** A per-voice modulation route: the target codes are those of VoiceModulation::applyRoutes. */
struct VoiceRoute
{
    int source = 0; // 0..4, as EngineParams::lfo
    int code = 0;
    int32_t zoneId = 0; // 0: every sound
    float depth = 0.0f; // -1..1
};

/** The settings of one block or sub-block, in the parameters' own units. */
struct EngineParams
{
    PlayMode mode = PlayMode::melodic; // the kit's
    float attack = 2.0f, decay = 600.0f, sustain = 1.0f, release = 250.0f; // ms, ms, 0..1, ms
    int filterType = 0; // 0 low-pass, 1 band-pass, 2 high-pass
    float cutoff = 20000.0f, resonance = 0.0f, filterEnv = 0.0f, filterDecay = 300.0f;
    bool mono = false, legato = false;
    float glide = 0.0f; // ms
    int poly = 32;
    float speed = 1.0f, drive = 0.0f, velocitySensitivity = 0.6f;
    float tune = 0.0f, bend = 0.0f; // semitones
    float lofi = 0.0f;
    bool subOn = false;
    int subOctave = 1;
    float subTune = 50.0f;
    bool subSolid = false;
    // 2^(4 x (normalised - normalised default)) of the kit's envelope times: a sound's own
    // envelope times scale with the kit's knobs.
    float attackScale = 1.0f, decayScale = 1.0f, releaseScale = 1.0f, filterDecayScale = 1.0f;
    float layerBlend = 0.0f, keyBlend = 0.0f;
    bool randomTakes = false;
    int velocityCurve = 1; // 0 soft, 1 straight, 2 hard
    float touch = 0.0f;
    float legatoJump = 0.0f; // ms
    bool mpe = false;
    int mpeManagerChannel = 1;

    // Sounds that follow the song's tempo are stretched by their voices until a stretched copy
    // for this tempo is there.
    float tempo = 120.0f; // bpm, the host's
    bool follow = false;  // the kit's "follow" switch: what a sound's sync 0 means

    std::array<EngineLfo, 5> lfo {};
    std::array<VoiceRoute, 32> routes {};
    int routeCount = 0;
};

/** Echo and room send buses; any may be null. */
struct Sends
{
    float* echoLeft = nullptr;
    float* echoRight = nullptr;
    float* roomLeft = nullptr;
    float* roomRight = nullptr;

    Sends advanced (int by) const noexcept
    {
        auto at = [by] (float* p) { return p != nullptr ? p + by : nullptr; };
        return { at (echoLeft), at (echoRight), at (roomLeft), at (roomRight) };
    }
};

/** The host's extra stereo outputs: entries 1..15, null where the host has the bus off. */
struct OutputBuses
{
    std::array<float*, 16> left {}, right {};
};

} // namespace qv::sampler
