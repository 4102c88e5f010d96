#pragma once

// One playing voice of the sampler: the reading and shaping of one zone's sample at the voice's
// pitch, on the settings of its current render call (VoiceCall). A voice is plain data owned by
// the engine (VoiceEngine.h); it points into the zone snapshot it was started from and into that
// zone's shared sample. Its read and chain frame by frame are inline in VoiceFrame.h, on a call or
// block in VoiceRead.cpp and VoiceShapeBlock.cpp; the stages a sound seldom uses are its
// ToneStages.
//
// Threading contract: audio thread only. Nothing here allocates, locks or waits; the sinc tables
// (SincRead.h) are built at static initialisation, before any audio thread exists.

#include "sampler/dsp/EngineParams.h"
#include "sampler/dsp/ToneStages.h"
#include "sampler/dsp/ZoneList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace qv::sampler
{
/** Four-point Catmull-Rom at a fractional frame, indices clamped into the data. */
float cubicAt (const float* data, int count, double position) noexcept;

/** The Kaiser-windowed sinc (beta 7, 12 zero crossings) at |t|, from its table. */
float sincKernel (double t) noexcept;

/** The value an own-setting knob starts from when a sound first overrides it: what the sound's
    compressor and EQ use while the setting is not overridden (0 for the rest). */
float overrideKnobStart (OwnSetting setting) noexcept;

/** The tempo settings of the sound that holds a zone's tempo (the zone itself, or the one it was
    cut from). */
struct TempoOwner
{
    TempoSync sync = TempoSync::asRecorded;
    float bpm = 0.0f, bars = 0.0f, syncBars = 0.0f, ratio = 1.0f;

    static TempoOwner of (const Zone& z) noexcept { return { z.sync, z.bpm, z.bars, z.syncBars, z.ratio }; }
};

/** How many times its recorded length a sound that follows the tempo lasts, rounded to 4
    decimals and held within 0.25..4; 1 when it does not follow or is within 0.002 of 1.
    lengthSeconds is that of the zone's decoded sample. */
double tempoLengthRatio (const TempoOwner& owner, double lengthSeconds, double tempo, bool follow) noexcept;

/** The working values of a voice's current render call, set up by the engine (VoiceSetup)
    before reading or shaping. */
struct VoiceCall
{
    int frames = 0;                // N
    double playheadScale = 1.0;    // 1 / N
    double regionStart = 0.0;      // S
    double regionEnd = 0.0;        // E
    double length = 8.0;           // L
    bool loops = false, reverse = false, freezes = false;
    double loopStart = 0.0, loopEnd = 0.0, loopLength = 0.0, crossfade = 0.0;
    double fadeIn = 0.0, fadeOut = 0.0; // output samples
    double freezePoint = 0.0, grain = 1.0;
    const float* level0[2] {};
    const float* levelData[2] {};
    int levelCount = 0, level = 0;
    double scale = 1.0, scaledIncrement = 1.0;
    // The windowed sinc's phases for this increment (null: the cubic read), each row
    // kernelTaps weights long, the first of them kernelHalf - 1 frames before the position.
    const float* kernel = nullptr;
    int kernelTaps = 0, kernelHalf = 0;
    // What the copy and kernel above were chosen for (chosenIncrement < 0: nothing yet).
    double chosenIncrement = -1.0;
    const Sample* chosenSample = nullptr;
    const float* chosenLevel0 = nullptr;
    int chosenFrames = 0;
    // The last pitch ratio worked out and the semitones it is of (NaN: none yet).
    mutable double ratioSemitones = std::numeric_limits<double>::quiet_NaN(), ratio = 1.0;

    float attackStep = 1.0f, decayCoef = 0.0f, sustain = 1.0f, releaseCoef = 0.0f, filterDecayCoef = 0.0f;
    int filterType = 0;
    bool filterOn = false;
    float cutoff = 20000.0f, filterEnvAmount = 0.0f, damping = 1.414f, drive = 0.0f;
    float driveAmount = 0.0f, driveNorm = 1.0f; // 1 + 8 drive (0 while off) and 1 / its root
    float gainLeft = 1.0f, gainRight = 1.0f, gain = 1.0f;
    bool lofiOn = false;
    double lofiStep = 1.0;
    float lofiLevels = 32768.0f;
    double rate = 48000.0;
    float echoSend = 0.0f, roomSend = 0.0f;
    bool eqOn = false, eqSettling = false; // settling: on only while the gains glide to 0
    float eqTarget[3] {}, eqMidTarget = 400.0f, eqSmooth = 0.0f;
    bool trOn = false;
    bool extras = false; // touch, transient shaper or EQ at work in this call
    float trAttack = 0.0f, trSustain = 0.0f;
    float aFastRise = 0.0f, aSlowRise = 0.0f, aFall = 0.0f, aBodyFall = 0.0f, aGain = 0.0f;
    double subFrequency = 0.0; // cycles per output sample
    float subCoef = 0.0f, subB = 0.0f, subRise = 0.0f, subFall = 0.0f;
    float* left = nullptr;
    float* right = nullptr;
    float* sub = nullptr;
    Sends sends;
};

struct SamplerVoice
{
    bool active = false, mono = false, keyDown = false, sustained = false, releasing = false;
    const ZoneSnapshot* snapshot = nullptr;
    const Zone* zone = nullptr;
    const Sample* sample = nullptr;
    int zoneId = 0, note = 60, chokeGroup = 0;
    PlayMode mode = PlayMode::melodic;
    bool oneShot = false, toggle = false;
    float velocityGain = 1.0f, pitch = 60.0f, targetPitch = 60.0f;
    double position = 0.0, age = 0.0;
    int envStage = 0; // 0 attack, 1 decay/sustain, 2 release
    float envLevel = 0.0f, filterEnv = 1.0f;
    float fadeGain = 1.0f, fadeRate = 0.0f;
    bool freezing = false;
    double grainPhase[2] { 0.0, 0.5 };
    float ic1[2] {}, ic2[2] {};
    float fa1 = 0.0f, fa2 = 0.0f, fa3 = 0.0f;
    int filterCountdown = 0;
    float playhead = 0.0f;
    int64_t startOrder = 0;
    int stretchSlot = -1;
    bool stretchPrimed = false, inputEnded = false;
    int tailCount = 0;
    double stretchCarry = 0.0;
    double stretchLead = 0.0; // frames of the sample read ahead of what the stretcher gives out
    double lofiPhase = 1.0; // the first sample is held at once
    float lofiHeld[2] {};
    float velocity = 0.8f;
    float crossfadeGain = 1.0f;
    double startOffset = 0.0; // fraction of the sample added to the zone's start
    int channel = 1;
    double subPhase = 0.0;
    float subLevel = 0.0f, subLp1 = 0.0f, subLp2 = 0.0f, subFollow = 0.0f;
    bool isAudition = false, auditionLoop = false;

    // Sums of the per-voice modulation routes, refreshed every 32 samples while routes exist.
    float modCutoff = 0.0f, modResonance = 0.0f, modPitch = 0.0f, modPan = 0.0f, modVolume = 1.0f;
    float modLofi = 0.0f, modSpeed = 0.0f, modEcho = 1.0f, modRoom = 1.0f;
    float modEq[3] {}, modAttack = 0.0f, modSustain = 0.0f;

    // The seldom-used stages: touch, transient shaper and EQ.
    ToneStages stages;

    // MPE: this voice's channel's own bend (semitones), pressure and timbre.
    float bend = 0.0f, pressure = 0.5f, timbre = 0.5f;

    // The three LFOs as this voice runs them when they retrigger.
    double lfoPhase[3] {};
    float lfoHeld[3] {}, lfoNext[3] {};
    uint32_t random = 0;

    // What the voice needs to know, from its start, of how long its sound should last.
    TempoOwner tempoOwner;
    float renderedRatio = 1.0f; // the played copy's length over the decoded sample's
    double sourceSeconds = 0.0;

    using Call = VoiceCall;
    Call call;
    // What the call's coefficients were last worked out from: the engine's count of changes, the
    // pitch (the sub follows a glide) and whether a sub was fed. Equal: they stand as they are.
    uint64_t setupEpoch = 0;
    float setupPitch = 0.0f;
    bool setupHasSub = false;

    /** Picks the decimated copy for an increment (in level-0 frames per output sample), and the
        read for what is left of the increment on that copy: cubic at or below the sample's own
        rate, else the windowed sinc with the kernel of its band. */
    void chooseLevel (double increment) noexcept;
    // The per-frame members below are inline, in VoiceFrame.h, which whoever calls them includes.
    /** Reads the chosen level at an absolute level-0 frame position. */
    inline void interpolate (double position, float& left, float& right) const noexcept;
    /** Reads the next frame of the region and moves on; false at the end of the region. */
    inline bool readFrame (double increment, float& left, float& right) noexcept;
    /** One frame of the envelope and the fast fade on the given state; the fade's gain. */
    static float stepEnvelope (const Call& k, float& env, int& stage, float& fade, float& rate) noexcept
    {
        switch (stage)
        {
            case 0:
                env += k.attackStep;
                if (env >= 1.0f)
                {
                    env = 1.0f;
                    stage = 1;
                }
                break;
            case 1: env = k.sustain + (env - k.sustain) * k.decayCoef; break;
            default: env *= k.releaseCoef; break;
        }
        if (rate == 0.0f)
            return 1.0f;
        fade -= rate;
        if (rate < 0.0f && fade >= 1.0f)
        {
            fade = 1.0f;
            rate = 0.0f;
        }
        return std::max (fade, 0.0f);
    }
    /** Frames at a time for the block read and shaping, small enough to sit on the stack. */
    static constexpr int blockFrames = 64;
    /** Reads up to n frames as readFrame would, with the stretches where nothing but the read
        happens (no freeze, fade, loop crossfade or end of the region) in one tight loop; returns
        the frames read, and clears more with the region's last frame. */
    int readBlock (double increment, float* left, float* right, int n, bool& more) noexcept;
    /** Runs up to blockFrames frames through the chain without the seldom-used stages, stage by
        stage, into the destination from index on; returns the frames shaped, and sets ended with
        the frame on which the voice ends (the last one shaped). */
    int shapeBlock (int index, float* left, float* right, int n, bool& ended) noexcept;
    /** Runs one frame through the voice's chain into the destination at index; true when the
        voice has ended. */
    inline bool shapeFrame (int index, float left, float right) noexcept;
    /** shapeFrame with the stages a sound seldom uses (touch, transient shaper, EQ) compiled in
        or out; the render loops pick one per call (Call::extras). */
    template <bool extras>
    inline bool shapeFrameWith (int index, float left, float right) noexcept;

    /** A linear 5 ms fade to silence, unless one already runs; a voice fading in fades out
        from where it stands. */
    void startFade (double rate) noexcept
    {
        if (fadeRate <= 0.0f)
            fadeRate = (float) (1.0 / (0.005 * rate));
    }
    /** A linear 5 ms fade in from silence (a negative fadeRate, ended at a gain of 1). */
    void startFadeIn (double rate) noexcept
    {
        fadeGain = 0.0f;
        fadeRate = (float) (-1.0 / (0.005 * rate));
    }
    bool fading() const noexcept { return fadeRate > 0.0f; }
    void enterRelease() noexcept
    {
        releasing = true;
        envStage = 2;
    }

private:
    double mapToSample (double at) const noexcept
    {
        return call.reverse ? call.regionEnd - 1.0 - at : call.regionStart + at;
    }
};
} // namespace qv::sampler
