#pragma once

// The FM mode: eight voices, each a waveshaped carrier with two recursive-sine phase modulators
// (their own depth envelopes), an auxiliary sine for ratio 0, a sine sub with its own decay,
// glide, scoop, mono legato, a vibrato LFO and a declicker on voice steals.
//
// Threading: audio thread only; setParams once per render call in FM mode.

namespace qv::bass
{
struct FmParams
{
    float att = 0.0f, dec = 0.3f, rel = 0.5f, coarse = 0.32f, fine = 0.0f, minit = 0.467f, mdec = 0.079f,
          msus = 0.158f, mrel = 0.5f, vel = 0.5f, vib = 0.0f, tune = 0.5f, wave = 0.151f, thru = 0.02f, lfo = 0.5f;
    int oct = -1;
    float coarse2 = 0.0f, fine2 = 0.0f, init2 = 0.0f, dec2 = 0.0f, sus2 = 0.0f, rel2 = 0.0f, vel2 = 0.0f;
    float sub = 0.0f, subDecMs = 600.0f;
    int subOctaves = 1, subOctaveFloor = 0;
    bool subLock = true;
    int scoopCurve = 0;
};

/** The fine part of a frequency ratio, as the fine control selects it. */
float fmFineRatio (float fine) noexcept;
/** The modulator angle per carrier step for a coarse and fine setting. */
float fmRatio (float coarse, float fine) noexcept;
/** Moves a recursive sine to a new increment keeping its phase. */
void retuneOscillator (float& y1, float& y2, float& twoCos, float w) noexcept;

struct FmVoice
{
    float env = 0, amp = 0, attack = 0, multiplier = 0.99f;
    float phase = 0, inc = 0;
    float m1T = 0, m1Y1 = 0, m1Y2 = 0, m1Level = 0, m1Target = 0, m1Coeff = 0;
    float m2T = 0, m2Y1 = 0, m2Y2 = 0, m2Level = 0, m2Target = 0, m2Coeff = 0;
    float auxT = 0, auxY1 = 0, auxY2 = 0;
    bool ratio1Zero = false;
    int note = -1;
    bool released = false;
    float currentPitch = 0, targetPitch = 0;
    float scoopDepth = 0, scoopLength = 0, scoopCounter = 0, scoopOffset = 0;
    double subPhase = 0, subInc = 0, subRatio = 0;
    float subLevel = 0, subAmp = 0, subMul = 0;
};

class FmEngine
{
public:
    void prepare (double sampleRate) noexcept;
    void hardReset() noexcept;
    void setParams (const FmParams& p) noexcept;
    void setMono (bool mono) noexcept;
    void setGlide (float coefficient) noexcept { glide = coefficient; }
    void setBend (float factor) noexcept;
    void setModWheel (int value) noexcept { wheelDepth = 5e-8f * (float) (value * value); }

    void noteOn (int note, int velocity, float scoopDepth, float scoopLength) noexcept;
    void noteOff (int note) noexcept;
    void releaseAll() noexcept;
    void clearHeld() noexcept { heldCount = 0; }
    float render() noexcept;

    int heldNotes() const noexcept { return heldCount; }
    bool allSilent (float below) const noexcept;
    const FmVoice& voice (int i) const noexcept { return voices[i]; }

private:
    void retune (FmVoice& v, bool force) noexcept;
    void releaseVoice (FmVoice& v) noexcept;
    void removeHeld (int note) noexcept;

    FmVoice voices[8];
    bool declickPending = false;
    float declickOffset = 0, declickDecay = 0, previousOut = 0;
    bool mono = true, recomputePitch = false;
    float glide = 1.0f, lastNote = -1.0f;
    int sampleCounter = 0;
    int held[16] {};
    int heldCount = 0;
    FmParams params;
    float rate = 44100.0f;
    float tuneBase = 0, ratio1 = 0, ratio2 = 0, m1Init = 0, m1Sus = 0, m2Init = 0, m2Sus = 0, vibDepth = 0;
    float attackCoeff = 0, decayMul = 0, releaseMul = 0, m1Dec = 0, m1Rel = 0, m2Dec = 0, m2Rel = 0;
    float waveCoeff = 0, thruCoeff = 0, lfoStep = 0, lfoSin = 0, lfoCos = 1, pitchMod = 0, wheelDepth = 0;
    float bendFactor = 1.0f, subDecay = 1.0f, subSmoothing = 0;
    int lfoCountdown = 0;
};
} // namespace qv::bass
