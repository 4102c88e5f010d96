/*
 * Turns one note into audio. Setting a start state and triggering arms the envelopes;
 * controlUpdate then works out increments, sub octave and filter coefficients, and render uses
 * them to mix the oscillators, filter and drive them, and add the sub. The two feed each other:
 * render leaves its last oscillator 3 and noise values for controlUpdate to modulate with, so
 * modulation lags by up to one update. Increments start at zero, so a fresh voice needs a
 * controlUpdate before its first render. After the envelopes in use have finished, render fades
 * the voice out and clears it, which frees it.
 */
#include "bass/dsp/AnalogVoice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qv::bass
{
namespace
{


// x - floor (x) without the library call std::floor is on a plain x86-64 build: the voice takes it
// every sample.
double frac (double x) noexcept
{
    // The cast cuts toward zero, so a negative x leaves a negative rest and needs the 1 added:
    // -0.3 gives -0.3, then 0.7.
    const double f = x - (double) (std::int64_t) x;
    return f < 0.0 ? f + 1.0 : f;
}

// sin (2 pi p) for a phase in cycles, folded to a quarter cycle and summed to the x^11 term
// (error below 1e-7): the sub and the sine wave run it on every sample of every voice.
float sinCycles (double p) noexcept
{
    // Past a quarter cycle the phase is mirrored to the point with the same sine, which keeps x
    // within a quarter turn, where the series is accurate: p = 0.4 gives t = 0.4, folded to 0.1,
    // and both have sine 0.588.
    float t = (float) (frac (p + 0.5) - 0.5); // -0.5 .. 0.5
    if (t > 0.25f)
        t = 0.5f - t;
    else if (t < -0.25f)
        t = -0.5f - t;
    const float x = t * 6.2831853f, x2 = x * x;
    return x * (1.0f + x2 * (-1.0f / 6.0f + x2 * (1.0f / 120.0f + x2 * (-1.0f / 5040.0f + x2 * (1.0f / 362880.0f - x2 / 39916800.0f)))));
}

// softSat reaches exactly 1 at 3 and climbs again beyond it, so the clamp is what limits the
// result to plus or minus norm.
float driven (float y, float p, float norm) noexcept
{
    return softSat (std::clamp (p * y, -3.0f, 3.0f)) * norm;
}

// The waves, the step and the envelope written here to be inlined: every voice takes them on
// every sample, where a call each (and the mixed wave's call back into the switch) cost as much
// as the arithmetic. oscWave, polyBlep and VoiceEnvelope::step are these, for everyone else.
#if defined(__GNUC__) || defined(__clang__)
 #define QV_VOICE_INLINE inline __attribute__ ((always_inline))
#else
 #define QV_VOICE_INLINE inline
#endif

// Rounds off a jump from -1 to +1 at phase 0, over one sample on either side. The correction is -1
// just after the jump, +1 just before it and 0 at a distance of dt. dt must stay below 0.5 or the
// two windows overlap; controlUpdate caps increments at 0.45.
QV_VOICE_INLINE float blep (double t, double dt) noexcept
{
    if (t < dt)
    {
        const double u = t / dt;
        return (float) (2.0 * u - u * u - 1.0);
    }
    if (t > 1.0 - dt)
    {
        const double u = (t - 1.0) / dt;
        return (float) (u * u + 2.0 * u + 1.0);
    }
    return 0.0f;
}

QV_VOICE_INLINE float pulseWave (double p, double dt, double w) noexcept
{
    // q is the phase counted from the falling edge at w, so the same correction serves both edges:
    // with w = 0.3, p = 0.3 gives q = 0 and p = 0.5 gives 0.2.
    double q = p + 1.0 - w;
    if (q >= 1.0)
        q -= 1.0;
    return blep (p, dt) + (p < w ? 1.0f : -1.0f) - blep (q, dt);
}

// It starts at +1, falls to -1 at half a cycle and has no jump, so it takes no correction.
QV_VOICE_INLINE float triangleWave (double p) noexcept { return (float) (4.0 * std::abs (p - 0.5) - 1.0); }
QV_VOICE_INLINE float sawWave (double p, double dt) noexcept { return (float) (2.0 * p - 1.0) - blep (p, dt); }

QV_VOICE_INLINE float waveAt (int wave, double p, double dt) noexcept
{
    switch (wave)
    {
        case 0: return triangleWave (p);
        case 1: return 0.5f * (sawWave (p, dt) + triangleWave (p));
        case 2: return sawWave (p, dt);
        case 3: return pulseWave (p, dt, 0.5);
        case 4: return pulseWave (p, dt, 0.3);
        case 5: return pulseWave (p, dt, 0.12);
        default: return sinCycles (p);
    }
}

// Stages are 0 idle, 1 attack, 2 decay and sustain, 3 release. Each works from the present level,
// so a restart mid-note does not jump. Stage 2 lasts until release, even with a sustain of 0.
QV_VOICE_INLINE float stepEnvelope (VoiceEnvelope& e, float attack, float decay, float sustain, float release) noexcept
{
    switch (e.stage)
    {
        case 1:
            // Aiming at 1.3 makes the curve cross 1 in finite time; aimed at 1 it would only creep
            // closer and stage 2 might not come.
            e.level = 1.3f + (e.level - 1.3f) * attack;
            if (e.level >= 1.0f)
            {
                e.level = 1.0f;
                e.stage = 2;
            }
            break;
        case 2: e.level = sustain + (e.level - sustain) * decay; break;
        case 3:
            e.level *= release;
            if (e.level < 1e-5f)
            {
                e.level = 0.0f;
                e.stage = 0;
            }
            break;
        default: break;
    }
    return e.level;
}
} // namespace

float polyBlep (double t, double dt) noexcept { return blep (t, dt); }

float oscWave (int wave, double p, double dt) noexcept { return waveAt (wave, p, dt); }

float waveLoudness (int wave) noexcept
{
    // The order follows the cases of waveAt, and an unknown index gets the sine's factor just as
    // it gets the sine. The pulse entries are 2 sqrt (w (1 - w)): w = 0.3 gives 0.917.
    static constexpr float r[] = { 0.577f, 0.5f, 0.577f, 1.0f, 0.917f, 0.65f, 0.707f };
    return wave >= 0 && wave < 7 ? r[wave] : 0.707f;
}

// Each curve runs from 0 at u = 0 to 1 at u = 1, so the scoop starts at full depth and lands on
// the note. Halfway they stand at 0.5 for curve 1, 0.875 for 2, 0.125 for 3 and 0.5 for the
// default.
float scoopShape (int curve, float u) noexcept
{
    switch (curve)
    {
        case 1: return u;
        case 2: return 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
        case 3: return u * u * u;
        default: return 3.0f * u * u - 2.0f * u * u * u;
    }
}

float VoiceEnvelope::step (float attack, float decay, float sustain, float release) noexcept
{
    return stepEnvelope (*this, attack, decay, sustain, release);
}

// Call this before trigger: starting an idle voice sets phase 0 to zero whatever was given here,
// and the other two phases survive only without retrig.
void AnalogVoice::setStart (const double phases[3], const float offsets[3], std::uint32_t seed) noexcept
{
    for (int i = 0; i < 3; ++i)
    {
        phase[i] = phases[i];
        driftOffset[i] = offsets[i];
    }
    noiseState = seed;
}

float AnalogVoice::nextNoise() noexcept
{
    noiseState = noiseState * 1664525u + 1013904223u;
    // The top 24 bits, 0 to 16777215, are scaled to run from -1 to just below 1.
    return (float) (noiseState >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

float AnalogVoice::loudestEnvelope() const noexcept
{
    return std::max ({ env[0].level, env[1].level, env[2].level });
}

// An idle voice starts at once from reset phases. A sounding one with retrig is only marked to
// fade out, and render restarts it at silence; without retrig its envelopes attack again from
// their present levels while the phases run on.
void AnalogVoice::trigger (bool retrig) noexcept
{
    if (! active)
    {
        phase[0] = 0.0;
        if (retrig)
            phase[1] = phase[2] = 0.0;
        flipFlop = false;
        subOffset = freeSubPhase = 0.0;
        fadeGain = 1.0f;
        fadeStage = 0;
        drivenPower = referencePower = cleanPre = cleanPost = 0.0f;
        startEnvelopes();
        return;
    }
    if (retrig)
    {
        fadeStage = 1;
        gate = true;
        return;
    }
    startEnvelopes();
}

void AnalogVoice::startEnvelopes() noexcept
{
    // The sub's octave is chosen once per start, at the next controlUpdate, so that it does not
    // switch in the middle of a note.
    recomputeSub = true;
    drop = 1.0f;
    filterEnv.stage = 1;
    for (auto& e : env)
        e.stage = 1;
    active = gate = true;
    amplitude = 1.0f;
}

// The voice stays active after this; render goes on until the release and the final fade are done.
void AnalogVoice::release() noexcept
{
    if (filterEnv.stage != 0)
        filterEnv.stage = 3;
    for (auto& e : env)
        if (e.stage != 0)
            e.stage = 3;
    gate = false;
}

// Emptying both filters keeps the old note's ringing out of the next one. Pitch, drift and noise
// state are kept.
void AnalogVoice::clear() noexcept
{
    active = gate = false;
    scoopLength = 0.0f;
    filterEnv = {};
    for (int i = 0; i < 3; ++i)
    {
        env[i] = {};
        smoothEnv[i] = 0.0f;
    }
    ladder.clear();
    reference.clear();
    amplitude = 1.0f;
}

void AnalogVoice::controlUpdate (const VoiceParams& vp) noexcept
{
    const double sr = vp.sampleRate;
    // At 8 samples per update, 600 updates are 4800 samples, so new drift targets come every 0.1 s
    // at 48 kHz; the slow follow below turns these steps into a wander.
    if (++driftTick >= 600)
    {
        driftTick = 0;
        for (auto& t : driftTarget)
            t = nextNoise();
    }
    for (int i = 0; i < 3; ++i)
        driftValue[i] += (driftTarget[i] - driftValue[i]) * 0.003f;

    const float m = (1.0f - vp.modMix) * lastOsc3 + vp.modMix * lastNoise;
    drop *= vp.dropMultiplier;

    if (scoopLength > 0.0f)
    {
        const float u = std::min (1.0f, scoopCounter / scoopLength);
        // The counter advances in render, in samples. With depth -12, curve 1 and 2400 of 4800
        // samples gone, the offset is -6 semitones.
        scoopOffset = (1.0f - scoopShape (vp.scoopCurve, u)) * scoopDepth;
        if (u >= 1.0f)
            scoopLength = 0.0f;
    }
    else
        scoopOffset = 0.0f;

    const float P = vp.tune + currentPitch + vp.bend + vp.dropDepth * drop + scoopOffset;
    const float w = vp.modPitch ? 2.0f * vp.modAmount * m : 0.0f;
    auto driftTerm = [&] (int i) { return 0.01f * vp.drift * (3.0f * driftOffset[i] + 8.0f * driftValue[i]); };
    // The 0.45 cap also lets render wrap a phase with a single subtraction.
    auto increment = [&] (float semis) { return std::min (0.45, 440.0 * std::exp2 ((semis - 69.0) / 12.0) / sr); };

    inc[0] = increment ((float) vp.range[0] + P + vp.detune[0] + driftTerm (0) + w);
    inc[1] = increment ((float) vp.range[1] + P + vp.detune[1] + driftTerm (1) + w);
    // Oscillator 3 leaves out the modulation w because it is itself a source of it. It follows the
    // keys, runs as a slow oscillator (detune -7 gives 0.1 Hz, 0 about 1.4 Hz, +7 gives 20 Hz), or
    // holds a pitch based on note 60.
    if (vp.osc3Kbd)
        inc[2] = increment ((float) vp.range[2] + P + vp.detune[2] + driftTerm (2));
    else if (vp.osc3Lo)
        inc[2] = std::min (0.45, 0.1 * std::pow (200.0, (vp.detune[2] + 7.0) / 14.0) / sr);
    else
        inc[2] = increment ((float) vp.range[2] + 60.0f + vp.detune[2] + driftTerm (2));

    if (vp.subLock != subLockSeen)
    {
        // Switching the lock hands the sub's base phase over so that it runs on unbroken.
        // Unlocking with the follower at 1.5 and a free phase of 0.25 sets the offset to 0.5, and
        // render then gets 0.75 - 0.5 = 0.25 again.
        const double follower = (flipFlop ? 1.0 : 0.0) + phase[0];
        if (vp.subLock)
            freeSubPhase = frac (follower / 2.0 - subOffset);
        else
            subOffset = follower / 2.0 - freeSubPhase;
        subLockSeen = vp.subLock;
        recomputeSub = true;
    }
    if (recomputeSub)
    {
        recomputeSub = false;
        if (! vp.subLock)
        {
            subShift = vp.subOctaveFloor;
            // The scoop is taken back out so that the octave suits the pitch it lands on. A 41.2
            // Hz oscillator gives a 20.6 Hz sub, which one shift lifts to 41.2 Hz.
            const double f = inc[0] * sr / 2.0 * std::pow (2.0, -scoopOffset / 12.0);
            while (std::pow (2.0, subShift) * f < 27.5 && subShift < 3)
                ++subShift;
        }
        else
        {
            subShift = 0;
            const double f0 = 440.0 * std::pow (2.0, (vp.tune + targetPitch - 69.0) / 12.0);
            // Moves the target note by whole octaves into the one starting at 32.7 Hz: 110 Hz
            // gives -12 semitones, so the sub plays 55 Hz. Using the target pitch keeps the choice
            // independent of a glide.
            subLockOffset = f0 > 0.0 ? (float) (12.0 * std::ceil (std::log2 (32.699925340434 / f0))) : 0.0f;
        }
    }
    subScale = (double) (1 << std::min (subShift, 3));
    if (vp.subLock)
        freeSubInc = std::min (0.45, 440.0 * std::exp2 ((P + subLockOffset - 69.0) / 12.0) / sr);

    const float fm = vp.modFilter ? 2.0f * vp.modAmount * m : 0.0f;
    double fc = std::exp2 (vp.log2Cutoff + (currentPitch - 60.0f) * vp.keyTracking / 12.0f
                                   + 5.0f * vp.contour * filterEnv.level + fm);
    // The upper limit keeps the tangent below its pole at half the sample rate.
    fc = std::clamp (fc, 20.0, std::min (0.45 * sr, 18000.0));
    const double N = std::tan (3.141592653589793 * fc / sr);
    const float g = (float) (N / (N + 1.0)), k = 4.2f * vp.emphasis;
    // Both ladders must share coefficients, so that their levels differ by the drive alone.
    if (g != ladder.g || k != ladder.k)
    {
        ladder.setCoefficients (g, k);
        reference.setCoefficients (g, k);
    }
}

float AnalogVoice::render (const VoiceParams& vp) noexcept
{
    currentPitch += (targetPitch - currentPitch) * vp.glideCoeff;
    if (scoopLength > 0.0f)
        scoopCounter += 1.0f;

    const float fadeStep = vp.retriggerFadeStep;
    if (fadeStage == 1)
    {
        // At the default step of 1/288 this takes 288 samples down and as many up. Phases are
        // reset at zero gain, where the jump cannot be heard.
        fadeGain -= fadeStep;
        if (fadeGain <= 0.0f)
        {
            fadeGain = 0.0f;
            phase[0] = phase[1] = phase[2] = 0.0;
            flipFlop = false;
            subOffset = freeSubPhase = 0.0;
            startEnvelopes();
            fadeStage = 2;
        }
    }
    else if (fadeStage == 2)
    {
        fadeGain += fadeStep;
        if (fadeGain >= 1.0f)
        {
            fadeGain = 1.0f;
            fadeStage = 0;
        }
    }

    for (int i = 0; i < 3; ++i)
    {
        const float e = stepEnvelope (env[i], vp.lAtk[i], vp.lDec[i], vp.lSus[i], vp.lRel[i]);
        smoothEnv[i] += (e - smoothEnv[i]) * vp.envSmoothing;
    }

    double s;
    if (vp.subLock)
        s = freeSubPhase;
    else
        s = ((flipFlop ? 1.0 : 0.0) + phase[0]) / 2.0 - subOffset;
    // The shift multiplies the phase, so the sub stays tied to its base phase: one shift takes s =
    // 0.4 to 0.8, plus 0.25, wrapped to 0.05.
    if (subShift > 0)
        s = frac (s * subScale + 0.25);
    if (vp.subLock)
    {
        freeSubPhase += freeSubInc;
        if (freeSubPhase >= 1.0)
            freeSubPhase -= 1.0;
    }

    float B = 0.0f;
    // Oscillator 2 pushes the phase of oscillator 1 by up to 3 fmAmount^2 cycles (0.75 at 0.5),
    // even when its own level is 0. The sum can leave 0..1, hence the frac below.
    if (vp.fmAmount > 0.0f && smoothEnv[1] > 1e-5f)
        B = waveAt (vp.wave[1], phase[1], inc[1]) * 3.0f * vp.fmAmount * vp.fmAmount * smoothEnv[1];

    float sum = 0.0f;
    if (vp.level[0] > 0.0f)
        sum += vp.level[0] * waveAt (vp.wave[0], B != 0.0f ? frac (phase[0] + B) : phase[0], inc[0]) * smoothEnv[0];
    if (vp.level[1] > 0.0f)
        sum += vp.level[1] * waveAt (vp.wave[1], phase[1], inc[1]) * smoothEnv[1];
    // Osc 3 at level 0 is heard only as the modulation source, and only while it modulates.
    const bool osc3Heard = vp.level[2] > 0.0f;
    const bool osc3Modulates = vp.modAmount > 0.0f && (vp.modPitch || vp.modFilter) && vp.modMix < 1.0f;
    const float raw3 = osc3Heard || osc3Modulates ? waveAt (vp.wave[2], phase[2], inc[2]) : 0.0f;
    lastOsc3 = raw3;
    float x3 = raw3 * vp.level[2] * smoothEnv[2];
    if (vp.osc3Invert)
        x3 = -x3;
    const float cleanTarget = vp.osc3Clean ? 1.0f : 0.0f;
    // A negative mix marks a voice that has not rendered yet: it takes the setting at once, and
    // later changes crossfade between the filtered and the clean path.
    if (cleanMix < 0.0f)
        cleanMix = cleanTarget;
    cleanMix += (cleanTarget - cleanMix) * vp.cleanCoeff;
    sum += (1.0f - cleanMix) * x3;
    float clean = 0.5f * cleanMix * x3;

    for (int i = 0; i < 3; ++i)
    {
        phase[i] += inc[i];
        if (phase[i] >= 1.0)
        {
            phase[i] -= 1.0;
            // The flip-flop tells odd cycles of oscillator 1 from even ones, which gives the
            // following sub its half frequency.
            if (i == 0)
                flipFlop = ! flipFlop;
        }
    }

    const float sub = vp.sub > 0.0f ? sinCycles (s) * 0.5f * vp.sub * smoothEnv[0] : 0.0f;
    const float n = nextNoise();
    lastNoise = n;
    const float M = (n * vp.noise * smoothEnv[0] + sum) * vp.lockGain;
    clean *= vp.lockGain;

    stepEnvelope (filterEnv, vp.fAtk, vp.fDec, vp.fSus, vp.fRel);

    // The trace of noise gives the ladder an input even with all sources silent; from a cleared
    // state, zero input would yield zero at any feedback.
    float y = ladder.process ((1.0f + 7.0f * vp.drive) * 0.5f * M + 1e-5f * n);
    const float P = vp.drivePower;
    if (vp.drive > 0.0f)
        y = driven (y, P, vp.driveNorm);

    if (vp.lock && vp.drive > 0.0f)
    {
        // The reference ladder hears the same signal without the drive's boost. Power averages of
        // 0.04 driven and 0.01 reference give a compensation of 0.5; the threshold prevents a
        // division by zero.
        const float r = reference.process (1e-5f * n + 0.5f * M);
        drivenPower += (y * y - drivenPower) * vp.lockSmoothing;
        referencePower += (r * r - referencePower) * vp.lockSmoothing;
        if (drivenPower > 1e-10f)
            compensation = std::clamp (std::sqrt (referencePower / drivenPower), 0.02f, 2.0f);
    }
    else
        compensation += (1.0f - compensation) * 0.01f;

    // The clean oscillator passes the same saturation but skips the ladder, so its level is
    // matched against its own input.
    if (vp.drive > 0.0f && clean != 0.0f)
    {
        const float before = clean;
        clean = driven (clean, P, vp.driveNorm);
        if (vp.lock)
        {
            cleanPre += (before * before - cleanPre) * vp.lockSmoothing;
            cleanPost += (clean * clean - cleanPost) * vp.lockSmoothing;
            if (cleanPost > 1e-10f)
                cleanCompensation = std::clamp (std::sqrt (cleanPre / cleanPost), 0.02f, 4.0f);
        }
        else
            cleanCompensation += (1.0f - cleanCompensation) * 0.01f;
        clean *= cleanCompensation;
    }
    else
        cleanCompensation += (1.0f - cleanCompensation) * 0.01f;

    bool running = false;
    for (int i = 0; i < 3; ++i)
        running = running || (vp.envInUse[i] && env[i].stage != 0);
    // Feedback lowers the ladder's gain for low frequencies to 1 / (1 + k), and the first factor
    // restores part of it: k = 0.84 gives 1.21. The sub joins here, untouched by filter and drive.
    const float out = ((1.0f + ladder.k * 0.25f) * y * compensation + clean + sub) * amplitude * fadeGain;
    if (! running)
    {
        // The fade also covers what the filter still rings with. The output was computed
        // beforehand, so clearing does not cut this sample.
        amplitude *= vp.voiceFade;
        if (amplitude < 1e-4f)
            clear();
    }
    return out;
}
} // namespace qv::bass
