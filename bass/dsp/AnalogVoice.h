#pragma once

// The analogue voice: three oscillators, a sine sub and noise into a 4-pole ladder with drive,
// one loudness envelope per oscillator and a filter envelope. Audio is per sample (render);
// increments, sub octave, filter coefficients and drift follow every 8 samples (controlUpdate).
//
// Threading: audio thread only. VoiceParams is filled once per render call by the processor.

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv::bass
{
/** The per-call voice settings, in real units. */
struct VoiceParams
{
    double sampleRate = 48000.0;
    int range[3] { 0, 0, 0 };
    bool osc3Lo = false;
    int wave[3] { 2, 2, 3 };
    float detune[3] {};
    float level[3] { 0.8f, 0.8f, 0.0f };
    bool on[3] { true, true, true };
    bool osc3Kbd = true, osc3Clean = false, osc3Invert = false;
    bool retrigger = false, tight = false, lock = true;
    float lockTarget = 1.0f, lockGain = 1.0f, lockSmoothing = 0.0f;
    float noise = 0.0f, sub = 0.0f, drive = 0.2f;
    float drivePower = 1.0f + 8.0f * 0.0894427f; // 1 + 8 drive^1.5, kept with drive
    float driveNorm = 2.0f / (2.0f + 8.0f * 0.0894427f); // 2 / (1 + drivePower), kept with drive
    float log2Cutoff = 10.965784f, emphasis = 0.2f, contour = 0.4f, keyTracking = 1.0f / 3.0f;
    float fAtk = 0.0f, fDec = 0.0f, fSus = 0.4f, fRel = 0.0f;
    float lAtk[3] {}, lDec[3] {}, lSus[3] { 1.0f, 1.0f, 1.0f }, lRel[3] {};
    bool envInUse[3] { true, true, false };
    float voiceFade = 0.0f;
    float retriggerFadeStep = 1.0f / 288.0f; // 1 / (0.006 s x rate)
    float glideCoeff = 1.0f;
    float modMix = 0.0f, modAmount = 0.0f;
    bool modPitch = false, modFilter = true;
    float drift = 0.3f, tune = 0.0f, bend = 0.0f;
    float fmAmount = 0.0f;
    bool subLock = true;
    int subOctaveFloor = 0;
    float dropDepth = 0.0f, dropMultiplier = 1.0f;
    int scoopCurve = 0;
    float envSmoothing = 0.0f, cleanCoeff = 0.0f;

    /** Drive with the power and normaliser the voice reads every sample. */
    void setDrive (float amount) noexcept
    {
        drive = amount;
        drivePower = 1.0f + 8.0f * std::pow (amount, 1.5f);
        driveNorm = 2.0f / (1.0f + drivePower);
    }
};

/** The waveform of an index at phase p with increment dt. */
float oscWave (int wave, double p, double dt) noexcept;
float polyBlep (double t, double dt) noexcept;
/** The loudness factor of a wave for the level lock. */
float waveLoudness (int wave) noexcept;
/** The scoop's shape of u for a curve index. */
float scoopShape (int curve, float u) noexcept;
/** The soft saturation of the ladder and drive. */
inline float softSat (float x) noexcept { return x * (27.0f + x * x) / (27.0f + 9.0f * x * x); }

struct LadderFilter
{
    float s1 = 0, s2 = 0, s3 = 0, s4 = 0, g = 0.5f, k = 0.0f;
    /** The cutoff's powers and the feedback's divisor follow g and k, which change once per control
        update, not once per sample: set them through here. */
    void setCoefficients (float cutoffGain, float feedback) noexcept
    {
        g = cutoffGain;
        k = feedback;
        g2 = g * g;
        g3 = g2 * g;
        g4 = g2 * g2;
        oneMinusG = 1.0f - g;
        feedbackScale = 1.0f / (1.0f + k * g4);
    }
    /** Inline: every voice runs it once or twice a sample. */
    float process (float x) noexcept
    {
        const float G = g;
        const float S = (s1 * g3 + s2 * g2 + s3 * G + s4) * oneMinusG;
        const float Y = (g4 * x + S) * feedbackScale;
        const float u = softSat (std::clamp (x - k * Y, -3.0f, 3.0f));
        auto stage = [G] (float in, float& s) noexcept
        {
            const float v = (in - s) * G;
            const float out = s + v;
            s += 2.0f * v;
            return out;
        };
        return stage (stage (stage (stage (u, s1), s2), s3), s4);
    }
    void clear() noexcept { s1 = s2 = s3 = s4 = 0.0f; }

private:
    float g2 = 0.25f, g3 = 0.125f, g4 = 0.0625f, oneMinusG = 0.5f, feedbackScale = 1.0f;
};

struct VoiceEnvelope
{
    int stage = 0;
    float level = 0.0f;
    float step (float attack, float decay, float sustain, float release) noexcept;
};

class AnalogVoice
{
public:
    void setStart (const double phases[3], const float driftOffsets[3], std::uint32_t seed) noexcept;
    void trigger (bool retrig) noexcept;
    void startEnvelopes() noexcept;
    void release() noexcept;
    void clear() noexcept;
    void controlUpdate (const VoiceParams& vp) noexcept;
    float render (const VoiceParams& vp) noexcept;

    float loudestEnvelope() const noexcept;

    bool active = false, gate = false;
    int note = 60, age = 0;
    float currentPitch = 60.0f, targetPitch = 60.0f;
    float scoopDepth = 0.0f, scoopLength = 0.0f, scoopCounter = 0.0f;

private:
    float nextNoise() noexcept;

    double phase[3] {}, inc[3] {};
    bool flipFlop = false;
    double subOffset = 0.0, freeSubPhase = 0.0, freeSubInc = 0.0;
    bool subLockSeen = false;
    float cleanMix = -1.0f;
    float subLockOffset = 0.0f;
    int subShift = 0;
    double subScale = 1.0; // 2^subShift
    bool recomputeSub = true;
    float fadeGain = 1.0f;
    float smoothEnv[3] {};
    int fadeStage = 0;
    float lastOsc3 = 0.0f, lastNoise = 0.0f;
    float amplitude = 1.0f;
    float drop = 0.0f;
    float scoopOffset = 0.0f;
    float drivenPower = 0, referencePower = 0, compensation = 1.0f;
    float cleanPre = 0, cleanPost = 0, cleanCompensation = 1.0f;
    float driftValue[3] {}, driftTarget[3] {}, driftOffset[3] {};
    int driftTick = 0;
    std::uint32_t noiseState = 0;
    VoiceEnvelope filterEnv, env[3];
    LadderFilter ladder, reference;
};
} // namespace qv::bass
