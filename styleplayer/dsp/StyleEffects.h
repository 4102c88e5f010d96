#pragma once

// The style synthesizer's effects chain, run over the engine's stereo block in this order: drive,
// equaliser, mod effect (tremolo, pan, phaser, tape), chorus, echo, room, crackle and rate
// reduction; then the output stage (volume, soft clip above 0.7, peaks). The chorus, echo, room
// and rate reduction are the framework's units; the rest are this product's own.
//
// Threading: the processor owns one StyleEffects and runs it on its audio thread after the
// engine's render; prepare (which allocates the lines and oversamplers) runs while no audio is
// processed. The parameters arrive by value in FxSettings, read once per render call.

#include "framework/fx/Chorus.h"
#include "framework/fx/Downsample.h"
#include "framework/fx/Echo.h"
#include "framework/fx/Room.h"
#include "styleplayer/dsp/StyleDrive.h"
#include "styleplayer/dsp/StyleEq.h"
#include "styleplayer/dsp/StyleMod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace qv::styleplayer
{
/** Vinyl crackle: sparse clicks and pops and a little hiss, gated by play. */
class Crackle
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    /** Adds the crackle in place; playing = the host plays or a note sounds. */
    void process (float* left, float* right, int n, float amount, bool playing) noexcept;

private:
    double rate = 48000.0;
    float amount = 0.0f, gate = 0.0f;
    float level[2] {}, hiss[2] {}, lowPass[2] {}, highPass[2] {}, previousIn[2] {};
    std::uint32_t random = 0x9E3779B9u;
    float glide20 = 0.0f, gateUp = 0.0f, gateDown = 0.0f, clickDecay = 0.0f;
    float hissCoef = 0.0f, lowPassCoef = 0.0f, highPassCoef = 0.0f;
};

/** Everything the chain reads for one render call. */
struct FxSettings
{
    float drive = 0.0f;
    EqSettings eq;
    int modType = 0;        // 0 Tremolo, 1 Pan, 2 Phaser, 3 Tape
    float modRate = 4.0f;   // Hz
    float modDepth = 0.0f;  // 0 while the mod effect is bypassed
    float chorus = 0.0f;    // 0 while the effects are bypassed
    fx::EchoSettings echo;  // amount 0 while the effects or the echo are bypassed
    fx::RoomSettings room;  // amount 0 while the effects or the room are bypassed
    float crackle = 0.0f;   // 0 while the effects are bypassed
    bool playing = false;   // the host plays or a note sounds
    float downsample = 0.0f; // 1 - "rate"
};

/** The echo time choices "1/16", "1/8", "1/8 D", "1/4", "1/4 D", "1/2" in beats (index clamped). */
float echoTimeBeats (int choice) noexcept;

/** The chain's parameters, in the order of fxParamIds. */
enum FxParam
{
    fxBypass, fxDrive, fxLowCut, fxEqLow, fxEqMid, fxEqMidHz, fxEqHigh, fxHighCut,
    fxModType, fxModRate, fxModBypass, fxModDepth, fxChorus,
    fxEchoBypass, fxEcho, fxEchoTime, fxEchoFeedback, fxEchoLow, fxEchoHigh, fxEchoMix, fxEchoType, fxEchoAux,
    fxVerbBypass, fxSpace, fxSize, fxPreDelay, fxVerbLow, fxVerbHigh, fxVerbMix, fxVerbType, fxVerbAux,
    fxCrackle, fxRate,
    fxParamCount
};

/** The parameter id of each FxParam. */
inline constexpr const char* fxParamIds[fxParamCount] = {
    "fxbypass", "drive", "lowcut", "eqlow", "eqmid", "eqmidhz", "eqhigh", "highcut",
    "modtype", "modrate", "modbypass", "moddepth", "chorus",
    "echobypass", "echo", "echotime", "echofb", "echolow", "echohigh", "echomix", "echotype", "echoaux",
    "verbbypass", "space", "size", "predelay", "verblow", "verbhigh", "verbmix", "verbtype", "verbaux",
    "crackle", "rate"
};

/** Each FxParam's raw value in the parameter's own units. */
using FxValues = std::array<float, fxParamCount>;

/** The chain's settings from its parameters' values: the bypass switches zero the amounts they
    stand for, the echo time follows the tempo (bpm). */
FxSettings fxSettingsFrom (const FxValues& v, double tempoBpm, bool playing) noexcept;

/** fxSettingsFrom over values read through value (called with each id, giving the raw value). */
template <typename Read>
FxSettings readFxSettings (Read&& value, double tempoBpm, bool playing)
{
    FxValues v {};
    for (int i = 0; i < fxParamCount; ++i)
        v[(size_t) i] = value (fxParamIds[i]);
    return fxSettingsFrom (v, tempoBpm, playing);
}

/** The fixed chain. */
class StyleEffects
{
public:
    /** Sizes every line (chorus 0.03 s or more, mod effect 0.06 s or more) and builds the drive's
        oversamplers for blocks of max (maxBlock, 512). */
    void prepare (double sampleRate, int maxBlock);

    /** Clears every line and filter state and puts the first-call marks back. */
    void reset() noexcept;

    /** Clears the echo's lines and the room (the bypassed road does this when it settles). */
    void clearTails() noexcept;

    void process (float* left, float* right, int n, const FxSettings& s) noexcept;

    /** The silent counterpart: LFOs and glides keep running without audio. */
    void advance (int n, const FxSettings& s) noexcept;

    Drive drive;
    Eq eq;
    ModFx mod;
    fx::Chorus chorus;
    fx::Echo echo;
    fx::Room room;
    Crackle crackle;
    fx::Downsample downsample;
};

/** |x| up to 0.7 untouched, beyond it 0.7 + 0.3 tanh ((|x| - 0.7) / 0.3), then held within -1..1. */
inline float softClip (float x) noexcept
{
    const float a = std::abs (x);
    if (a <= 0.7f)
        return x;
    const float y = std::min (0.7f + 0.3f * std::tanh ((a - 0.7f) / 0.3f), 1.0f);
    return x < 0.0f ? -y : y;
}

/** The output stage: the volume in dB (off at -59.9 dB and below) as a gain gliding over 20 ms,
    the soft clip and the block's peaks. */
class OutputStage
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept { gain = -1.0f; }
    void process (float* left, float* right, int n, float volumeDb) noexcept;
    float peakLeft = 0.0f, peakRight = 0.0f;

private:
    float gain = -1.0f, glide = 0.0f;
};
} // namespace qv::styleplayer
