#pragma once

// The sampler's drive stage and effects chain over one render chunk of at most 256 samples: the
// voices fill the main mix, the echo and room sends and the sub bus; the drive shapes the main
// mix, then chorus, the sub mix-in, tremolo, the cuts, echo and room (fed from their sends and
// adding only what they make), the three-band EQ, the band compressor and the sample-rate
// reducer run in that order. The units are the framework's (framework/fx); this class only says
// how the sampler strings them together.
//
// Threading contract: prepare runs while no audio is processed (prepareToPlay); everything else
// runs on the audio thread, noexcept, on the fixed buses below: nothing allocates, locks or waits.
// The band compressor's reduction meter is the one value another thread reads (see BandComp.h).

#include "framework/audio/DelayLine.h"
#include "framework/fx/Effects.h"
#include "sampler/dsp/Voice.h"

#include <array>

namespace qv::sampler
{
/** The chain's settings for one chunk, in the parameters' own units (modulation applied). */
struct EffectSettings
{
    float drive = 0.0f;
    int driveType = 0; // 0 Soft, 1 Tape, 2 Tube, 3 Fuzz, 4 Hard Clip, 5 Fold, 6 Radio

    float chorus = 0.0f, chorusRate = 0.5f;
    int chorusType = 0;

    float sub = 0.0f;

    float trem = 0.0f;
    bool tremSync = false;
    int tremDivision = 13; // into the rate divisions, "8 bars" .. "1/32"
    float tremHz = 4.0f;
    int tremShape = 0;
    bool tremPan = false;

    float highCut = 20000.0f, lowCut = 20.0f;

    float echo = 0.0f;
    int echoTime = 3; // 1/16, 1/8T, 1/8, 1/8D, 1/4T, 1/4, 1/4D, 1/2
    float echoFeedback = 0.3f, echoTone = 8000.0f, echoLow = 20.0f;
    int echoType = 0;

    float room = 0.0f, roomSize = 0.5f, roomPreMs = 18.0f, roomHigh = 20000.0f, roomLow = 20.0f;
    int roomType = 0;

    fx::Eq3Params eq;
    fx::BandCompParams bands;

    float sampleRateAmount = 1.0f; // "srate": 1 leaves the sound alone

    double tempo = 120.0;          // bpm, clamped to 20..999
    double samplesPerBeat = 24000.0;
};

class EffectsChain
{
public:
    static constexpr int maxChunk = 256;

    /** Beats of an echo time index (clamped 0..7). */
    static double echoBeats (int index) noexcept;
    /** Beats of one cycle of a rate division index (clamped 0..16). */
    static double divisionBeats (int index) noexcept;
    /** The echo time in seconds for an index at a tempo. */
    static double echoSeconds (int index, double tempo) noexcept;

    EffectsChain();

    void prepare (double sampleRate);
    /** Silences everything at once: lines, filters, glides, the drive slots and the sub level. */
    void reset() noexcept;

    /** Clears the main mix, the sends and the sub bus for the next n samples. */
    void clearBuses (int n) noexcept;
    /** The sends the voices write. */
    Sends sends() noexcept { return { echoLeft.data(), echoRight.data(), roomLeft.data(), roomRight.data() }; }

    /** The drive stage on the main mix (n <= maxChunk). */
    void runDrive (int n, float target, int type) noexcept;
    /** The chain after the drive on the main mix; beat = the beat position of the chunk's first
        sample. */
    void runEffects (int n, double beat, const EffectSettings& s) noexcept;

    /** The drive type now sounding (-1 off, -2 none yet) and whether a crossfade runs. */
    int driveTypeNow() const noexcept { return driveType; }
    bool driveCrossfading() const noexcept { return driveFade > 0.0f; }
    /** The sub is still fading out after its level went to 0. */
    bool subSounding() const noexcept { return subLevel > 1.0e-6f; }
    /** The free-running tremolo phase; the sleeping processor moves it on. */
    double tremPhase = 0.0;

    std::array<float, maxChunk> mixLeft {}, mixRight {};
    std::array<float, maxChunk> echoLeft {}, echoRight {}, roomLeft {}, roomRight {};
    std::array<float, maxChunk> sub {};

    fx::Drive drive;
    fx::Chorus chorus;
    fx::Tremolo tremolo;
    fx::Cuts mainCuts, echoSendCuts, roomSendCuts, echoWetCuts, roomWetCuts;
    fx::Echo echo;
    fx::Room room;
    fx::Eq3 eq;
    fx::BandComp bandComp;
    fx::Downsample downsample;

private:
    void alignPlainSide (float* left, float* right, int n, bool plainIsOld) noexcept;
    void runEcho (int n, const EffectSettings& s) noexcept;
    void runRoom (int n, const EffectSettings& s) noexcept;

    /** How long a unit's amount has been 0, in samples (held at a second). */
    struct OffTime
    {
        int samples = 0;
        /** Counts n more samples of the amount; true when the unit was silent before them. */
        bool resting (float amount, int n, double rate) noexcept;
    };
    OffTime echoOff, roomOff;
    bool echoResting = false, roomResting = false;

    double rate = 48000.0;
    float subLevel = -1.0f, subCoef = 0.0f;

    float driveAmount = -1.0f, driveCoef = 0.0f, driveFade = 0.0f, driveFadeStep = 0.0f;
    int driveType = -2, drivePrevType = -2, driveSlot = 0, drivePrevSlot = 1;
    // The oversampled types come out later than the plain ones by the oversampler's latency; in
    // a crossfade between the two kinds the plain side is delayed to meet the other, its delay
    // gliding in or out while it is the louder side, so neither edge of the fade jumps.
    int driveLatency = 0;
    std::array<DelayLine, 2> plainHistory;
    std::array<float, maxChunk> fadeLeft {}, fadeRight {}, wetLeft {}, wetRight {};
};
} // namespace qv::sampler
