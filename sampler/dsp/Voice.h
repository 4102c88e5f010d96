#pragma once

// One playing voice of the sampler and the records the engine hands it: the per-block settings
// (EngineParams), where its sound goes (Sends, OutputBuses), and the reading and shaping of one
// zone's sample at the voice's pitch. A voice is plain data owned by the engine (VoiceEngine.h);
// it points into the zone snapshot it was started from and into that zone's shared sample.
//
// Threading contract: audio thread only. Nothing here allocates, locks or waits; the sinc tables
// are built at static initialisation, before any audio thread exists.

#include "framework/fx/Filters.h"
#include "sampler/dsp/ZoneList.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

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

/** A per-voice modulation route: the target codes are those of applyVoiceRoutes. */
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

/** Four-point Catmull-Rom at a fractional frame, indices clamped into the data. */
float cubicAt (const float* data, int count, double position) noexcept;

/** The Kaiser-windowed sinc (beta 7, 12 zero crossings) at |t|, from its table. */
float sincKernel (double t) noexcept;

/** The LFO shapes: 0 sine, 1 triangle, 2 saw up, 3 saw down, 4 square, 5 held random, 6 smooth
    random between held and next. */
float lfoWave (int shape, double phase, float held, float next) noexcept;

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

    // The sound's three-band EQ: its stages per channel, smoothed gains and mid frequency.
    fx::SvfState eqState[2][3] {};
    fx::SvfCoeffs eqCoeffs[3] {};
    float eqGain[3] {}, eqMidHz = 400.0f;
    int eqCountdown = 0;
    bool eqFirst = true;

    // Transient shaper followers and gains.
    float trFast = 0.0f, trSlow = 0.0f, trBody = 0.0f, trGain = 1.0f, trTarget = 1.0f;
    int trCountdown = 0;

    // Touch: a soft note's low-pass, or a hard note's brightener, fixed at the start.
    bool touchLow = false, touchBright = false;
    float touchA = 0.0f, touchB = 0.0f, touchC = 0.0f;
    float touchBoost = 0.0f, touchDrive = 1.0f, touchCoef = 0.0f;
    float touchIc1[2] {}, touchIc2[2] {}, touchLp[2] {};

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

    // Working values of the current render call, set up by the engine before reading or shaping.
    struct Call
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
    } call;
    // What the call's coefficients were last worked out from: the engine's count of changes, the
    // pitch (the sub follows a glide) and whether a sub was fed. Equal: they stand as they are.
    uint64_t setupEpoch = 0;
    float setupPitch = 0.0f;
    bool setupHasSub = false;

    /** Picks the decimated copy for an increment (in level-0 frames per output sample), and the
        read for what is left of the increment on that copy: cubic at or below the sample's own
        rate, else the windowed sinc with the kernel of its band. */
    void chooseLevel (double increment) noexcept;
    /** Reads the chosen level at an absolute level-0 frame position. */
    void interpolate (double position, float& left, float& right) const noexcept;
    /** Reads the next frame of the region and moves on; false at the end of the region. */
    bool readFrame (double increment, float& left, float& right) noexcept;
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
    bool shapeFrame (int index, float left, float right) noexcept;
    /** shapeFrame with the stages a sound seldom uses (touch, transient shaper, EQ) compiled in
        or out; the render loops pick one per call (Call::extras). */
    template <bool extras>
    bool shapeFrameWith (int index, float left, float right) noexcept;
    /** Moves the EQ's gains and mid frequency toward their targets and designs its stages. */
    void updateEq() noexcept;
    /** The seldom-used stages of shapeFrame, on one frame. They take and give the frame by value,
        so that the common path keeps it in registers. */
    struct Frame
    {
        float left, right;
    };
    Frame applyTouch (Frame x) noexcept;
    Frame applyTransient (Frame x) noexcept;
    Frame applyEq (Frame x) noexcept;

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
