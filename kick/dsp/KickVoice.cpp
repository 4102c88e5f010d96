/*
 * Renders the kick one sample at a time and hands notes between two voices. noteOn either bends
 * the sounding voice to the new pitch through moveLegato, or starts a fade on it and sets up the
 * other voice from its beginning. In bass mode noteOff releases the voice or moves it back to a
 * key still held. render advances pitch, envelopes and oscillators, and clears active once the
 * levels have died away or a fade has ended. Both need parameters already derived for the current
 * sample rate.
 */
#include "kick/dsp/FastMath.h"
#include "kick/dsp/KickVoice.h"

#include "kick/dsp/KickModel.h"

#include <algorithm>
#include <cmath>

namespace qv::kick
{
namespace
{
constexpr float twoPi = 6.28318530717958647692f;
constexpr float pi = 3.14159265358979323846f;
constexpr float fadeSeconds = 0.004f;  // a voice that is taken over fades this quickly
constexpr float blendSeconds = 0.02f;  // envelope re-articulation after a legato move
} // namespace

float noteHz (int note) noexcept { return 440.0f * std::exp2 ((float) (note - 69) / 12.0f); }

void KickVoice::reset() noexcept
{
    decayOriginMs = -1.0f;
    blend = 1.0f;
    blendStep = 0.0f;
    heldBody = heldSub = 0.0f;
    shelfGain = topShelfGain = -1.0f;
    active = released = false;
    sampleCount = 0;
    phase = topPhase = 0.0;
    freq = targetFreq = 55.0f;
    velocityGain = 1.0f;
    bodyEnv = topEnv = subEnv = 0.0f;
    fadeLevel = 1.0f;
    fadeStep = 0.0f;
    releaseLevel = 1.0f;
    noiseLp1 = noiseLp2 = 0.0f;
    noiseState = 22222;
}

// The step is linear per sample: at 48 kHz it is 1/192, so a full level reaches zero after about
// 192 samples.
void KickVoice::startFade (double sampleRate) noexcept { fadeStep = (float) (1.0 / (sampleRate * fadeSeconds)); }

// Keeps sampleCount and phase running, so the pitch drop and attack do not play again. Only the
// decays restart, blending up from the levels captured here.
void KickVoice::moveLegato (const KickParams& p, float pitchHz) noexcept
{
    targetFreq = pitchHz;
    heldBody = bodyEnv;
    heldSub = subEnv;
    blend = 0.0f;
    blendStep = (float) (1.0 / (p.sampleRate * blendSeconds));
    decayOriginMs = (float) ((double) sampleCount * 1000.0 / p.sampleRate);
}

float KickVoice::render (const KickParams& p) noexcept
{
    if (! active)
        return 0.0f;

    const KickModel& m = modelRow (p.model);
    const float t = (float) ((double) sampleCount * p.msPerSample);

    freq += (targetFreq - freq) * p.glideCoef;

    const float dropEnv = std::exp (-t * p.inverseDropTau);
    const float sag = 1.0f - std::exp (-t * p.inverseSagTau);
    // With drop at 12 the first sample sounds an octave above freq. As dropEnv dies away, sag
    // pulls the pitch down by up to 9 semitones times flat, 4.5 at the default 0.5.
    const float f = freq * std::exp2 ((dropEnv * p.drop - sag * 9.0f * p.flat) / 12.0f);

    phase += f * p.inverseRate;
    if (phase >= 1.0)
        phase -= 1.0;
    const float s = std::sin (twoPi * (float) phase);
    float osc = s;
    if (m.secondHarmonic > 0.0f)
        osc += m.secondHarmonic * std::sin (2.0f * twoPi * (float) phase);
    if (m.shape > 0.0f)
        osc = tanhFast (m.shape * osc) * p.inverseShapeNorm;

    const float window = std::max (p.attackMs, 0.6f + 5.4f * p.round);
    const float a = t < window ? 0.5f - 0.5f * std::cos (pi * t / window) : 1.0f;

    // A fresh note waits out the model's hold and the attack before decaying; after a legato move
    // the decay counts from the move with no hold. Clamping at zero keeps the level at exactly 1
    // meanwhile and spares pow a negative base.
    float d = decayOriginMs < 0.0f ? t - m.attackOffsetMs - p.attackMs : t - decayOriginMs;
    d = std::max (d, 0.0f);
    const float S = p.bassMode ? p.sustain : 0.0f;
    const float ratio = d * p.inverseDecay;
    const float curve = m.curvePower == 1.0f ? ratio : std::pow (ratio, m.curvePower);
    // A ratio of 1 leaves e^-6.9, about 0.001, so decayMs is the time to fall 60 dB towards the
    // sustain level.
    float body = std::exp (-6.9f * curve) * (1.0f - S) + S;
    bodyEnv = body;

    float g = 1.0f;
    if (blend < 1.0f)
    {
        blend = std::min (blend + blendStep, 1.0f);
        // Smoothstep: the weight leaves 0 and reaches 1 with zero slope, so the blend adds no
        // corner to the envelope.
        g = (3.0f - 2.0f * blend) * blend * blend;
        body = heldBody + (body - heldBody) * g;
        // Stores the blended level, so another legato move during the blend starts from what is
        // sounding now.
        bodyEnv = body;
    }

    float x = body * osc;
    if (p.drive > 0.0f)
        x = tanhFast ((4.0f * p.drive + 1.0f) * x) * p.inverseDriveNorm;

    const float J = p.lowShelf.at (f);
    // A negative gain marks a fresh voice: its first sample takes the targets outright, and later
    // samples approach them with a 2 ms time constant.
    if (shelfGain < 0.0f)
    {
        topShelfGain = p.topShelfGain;
        shelfGain = J;
    }
    shelfGain += (J - shelfGain) * p.smoothCoef;
    topShelfGain += (p.topShelfGain - topShelfGain) * p.smoothCoef;

    float subOut = 0.0f;
    if (p.sub > 0.0f)
    {
        const float q = std::max (p.attackMs, 12.0f);
        const float r = t < q ? 0.5f - 0.5f * std::cos (pi * t / q) : 1.0f;
        float ds = decayOriginMs < 0.0f ? t - p.attackMs : t - decayOriginMs;
        ds = std::max (ds, 0.0f);
        subEnv = (std::exp (-6.9f * ds / std::max (1.5f * p.decayMs, 250.0f)) * (1.0f - S) + S) * r;
        if (g < 1.0f)
            subEnv = heldSub + (subEnv - heldSub) * g;
        subOut = subEnv * s * 0.8f * p.sub * shelfGain;
    }
    else
    {
        // Zero lets the silence test at the end pass without waiting for a sub that is not
        // playing.
        subEnv = 0.0f;
    }

    float topOut = 0.0f;
    // After eight decay times e^-8 leaves about 0.0003 of the top, so the work is skipped from
    // there on.
    if (p.topLevel > 0.0f && t < 8.0f * std::max (p.topDecayMs, 2.0f))
    {
        const float e = std::exp (-t * p.inverseTopDecay);
        topEnv = e;
        topPhase += (0.5 * dropEnv + 1.0) * p.topToneHz * p.inverseRate;
        if (topPhase >= 1.0)
            topPhase -= std::floor (topPhase);
        // The generator relies on unsigned wrap-around. noteOn leaves its state alone, so the
        // noise runs on from one hit to the next; reset restarts it.
        noiseState = noiseState * 1664525u + 1013904223u;
        const float n = (float) (std::int32_t) noiseState * (1.0f / 2147483648.0f);
        const float v = std::sin (twoPi * (float) topPhase) * (1.0f - p.topNoise) + n * p.topNoise;
        noiseLp1 += (v - noiseLp1) * p.topLowpassCoef;
        noiseLp2 += (noiseLp1 - noiseLp2) * p.topLowpassCoef;
        topOut = noiseLp2 * e * p.topLevel * topShelfGain;
    }

    // The sub stays outside the attack window because its envelope already carries its own ramp.
    // bodyGain scales body and sub but not the top.
    float out = (p.bodyGain * shelfGain * x + topOut) * a * velocityGain + velocityGain * subOut * p.bodyGain;

    if (released)
    {
        releaseLevel *= p.releaseFactor;
        out *= releaseLevel;
    }

    if (fadeStep > 0.0f)
    {
        fadeLevel -= fadeStep;
        if (fadeLevel <= 0.0f)
        {
            active = false;
            return 0.0f;
        }
        out *= fadeLevel;
    }

    ++sampleCount;

    // A sustained bass note keeps bodyEnv up, so it ends through its release or a fade. The
    // release passes 1e-4 after about 1.34 times releaseMs, 107 ms for the default 80.
    if ((bodyEnv < 1e-4f && subEnv < 1e-4f && t > 8.0f * p.topDecayMs) || releaseLevel < 1e-4f)
        active = false;

    return out;
}

void KickVoiceBank::reset() noexcept
{
    for (auto& v : voices)
        v.reset();
    held.fill (false);
}

void KickVoiceBank::noteOn (const KickParams& p, int note, float velocity) noexcept
{
    note = std::clamp (note, 0, 127);
    const double sr = p.sampleRate;

    // Keys held under the old mode are forgotten, so the first note after a switch cannot turn
    // into a legato move.
    if (p.bassMode != lastMode)
    {
        for (auto& v : voices)
            if (v.active)
                v.startFade (sr);
        held.fill (false);
        lastMode = p.bassMode;
    }

    const float pitch = p.bassMode ? noteHz (note) : p.tuneHz;

    KickVoice& cur = voices[(size_t) active];
    // Must be read before this note is marked as held, or the note would count as its own
    // predecessor.
    const bool anyHeld = std::any_of (held.begin(), held.end(), [] (bool h) { return h; });
    const bool legatoPossible = p.bassMode && anyHeld && cur.active && ! cur.released;

    held[(size_t) note] = true;
    currentNote = note;

    if (legatoPossible && ! p.tight && p.glideMs >= 1.0f)
    {
        cur.moveLegato (p, pitch);
        return;
    }

    const bool curWasActive = cur.active;
    const float previousFreq = cur.freq;
    if (curWasActive)
        cur.startFade (sr);

    active ^= 1;
    KickVoice& v = voices[(size_t) active];
    v.targetFreq = v.freq = pitch;
    v.active = true;
    v.released = false;
    v.sampleCount = 0;
    v.phase = v.topPhase = 0.0;
    v.fadeLevel = 1.0f;
    // A voice that was taken over keeps its fade step, so without this the new note would fade out
    // too.
    v.fadeStep = 0.0f;
    v.releaseLevel = 1.0f;
    v.noiseLp1 = v.noiseLp2 = 0.0f;
    // velSens sets how far velocity matters: at 0.5, a velocity of 0.5 gives a gain of 0.75.
    v.velocityGain = p.velSens * velocity + (1.0f - p.velSens);
    v.bodyEnv = 1.0f;
    v.topEnv = 1.0f;
    v.subEnv = 0.0f;
    v.decayOriginMs = -1.0f;
    v.blend = 1.0f;
    v.blendStep = 0.0f;
    v.shelfGain = v.topShelfGain = -1.0f;

    // A retriggered bass note still glides, starting at the pitch the old voice had reached.
    if (p.bassMode && curWasActive && p.glideMs >= 1.0f)
        v.freq = previousFreq;
}

void KickVoiceBank::noteOff (const KickParams& p, int note) noexcept
{
    note = std::min (note, 127);
    if (note >= 0)
        held[(size_t) note] = false;

    // Outside bass mode a kick plays out its full decay, whatever the key does.
    if (! p.bassMode)
        return;

    KickVoice& cur = voices[(size_t) active];
    if (p.tight)
    {
        // With tight on, letting go of an older key changes nothing and no return to a held key
        // takes place.
        if (note == currentNote)
            cur.released = true;
        return;
    }

    int highest = -1;
    for (int i = 127; i >= 0; --i)
        if (held[(size_t) i])
        {
            highest = i;
            break;
        }

    if (highest < 0)
    {
        cur.released = true;
    }
    else if (note == currentNote)
    {
        // Reached only when the sounding key is let go: with 40, 47 and 45 down, releasing 45
        // moves the voice to 47.
        cur.moveLegato (p, noteHz (highest));
        currentNote = highest;
    }
}
} // namespace qv::kick
