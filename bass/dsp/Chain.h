#pragma once

// The stages after the voices that the render runs itself: the output stage (DC blocker,
// volume, the "Clip" saturator and its level lock), the low and high cuts, the time effects (the
// chorus, the ping-pong echo and the reverb, each with its send filter, and the energy meters the
// level lock reads) and the safety clip. The transient shaper, distortion, fit stage, equaliser
// and band compressor have their own units (bass/processor/GruntelEffects.h runs them).
//
// Threading: audio thread only, after prepare (which allocates).

#include "framework/fx/Filters.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <vector>

namespace qv::bass
{
/** Leaves |x| <= 0.7 alone and bends the rest into 0.7 + 0.3 tanh: no sample leaves -1..1.
    Inline: it runs on every output sample. */
inline float safetyClip (float x) noexcept
{
    const float a = std::abs (x);
    if (a <= 0.7f)
        return x;
    return std::copysign (0.7f + 0.3f * std::tanh ((a - 0.7f) / 0.3f), x);
}

/** The output stage of the voice sum, one sample at a time. */
class OutputStage
{
public:
    struct Settings
    {
        float gain = 1.0f;     // volume gain times the mode scale
        float saturate = 0.0f; // "saturate"
        float clipGain = 1.0f;
        int mode = 0;          // 0 soft, 1 hard, 2 limit
        float release = 0.0f, peakDecay = 0.0f, lockSmoothing = 0.0f;
        int hold = 0;
        bool lock = true;
    };

    void prepare (double sampleRate) noexcept;
    void reset() noexcept { prevX = prevY = 0.0f; }
    float process (float x, const Settings& s) noexcept;
    /** The largest clip ratio since the last take. */
    float takeClipRatio() noexcept
    {
        const float r = clipRatio;
        clipRatio = 1.0f;
        return r;
    }

private:
    float dcCoeff = 0.0f;
    float prevX = 0.0f, prevY = 0.0f, peak = 0.0f, limiter = 1.0f;
    int holdLeft = 0;
    float pre = 0.0f, post = 0.0f, compensation = 1.0f, clipRatio = 1.0f;
};

/** The low and high cut. With both at rest (20 Hz and 20000 Hz, where neither is applied) a call
    runs nothing and passes its input; the filters then start again from the signal itself (the
    low cut from rest, the high cut settled on the first sample), so that nothing steps when a
    cut comes back. */
class CutFilters
{
public:
    void prepare (double sampleRate) noexcept;
    void process (float* left, float* right, int n, float lowCut, float highCut) noexcept;
    /** Whether the last call ran nothing. */
    bool resting() const noexcept { return rests; }

private:
    struct Stage
    {
        float ic1 = 0, ic2 = 0;
        void run (float v, float g, float k, float& low, float& high) noexcept;
    };
    void wake (const float* left, const float* right) noexcept;
    void design() noexcept;

    double rate = 48000.0;
    Stage st[2][4];
    float lowLog2 = 4.3219281f, highLog2 = 14.287712f, gLow = 0, gHigh = 0;
    int counter = 0;
    bool rests = false;
};

/** A band between a "from" and a "to" corner: two high-pass sections and one low-pass. */
class SendFilter
{
public:
    void prepare (double sampleRate) noexcept;
    void set (float low, float high) noexcept;
    float filter (float x) noexcept;
    void clearStates() noexcept;

private:
    double rate = 48000.0;
    float lastLow = -1.0f, lastHigh = -1.0f;
    bool highPassOn = false, lowPassOn = false;
    fx::Biquad hp1, hp2, lp;
};

struct TimeFxParams
{
    float chorusMix = 0, chorusRate = 0.6f, chorusDepth = 0.5f, chorusLow = 200, chorusHigh = 20000;
    float echoMix = 0, echoTime = 0.375f, echoFeedback = 0.35f, echoLow = 300, echoHigh = 8000;
    float reverbMix = 0, reverbSize = 0.5f, reverbDamping = 0.5f, reverbLow = 300, reverbHigh = 12000;
    float echoDuck = 0, reverbDuck = 0;
};

class TimeFx
{
public:
    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;
    /** Adds the wet signals of the dry mono signal to left and right. An effect whose mix is 0
        costs nothing and keeps its state until it comes back, from a silent line; with every mix
        at 0 the energies read 0 and cost nothing either. */
    void process (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept;

    float e0 = 0, eChorus = 0, eEcho = 0, eReverb = 0;

private:
    void measure (const TimeFxParams& p, const float* dry, int n) noexcept;
    void chorus (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept;
    void echo (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept;
    void reverb (const TimeFxParams& p, const float* dry, float* left, float* right, int n) noexcept;

    double rate = 48000.0;
    SendFilter chorusSend, echoSend, reverbSend, chorusMeter, echoMeter, reverbMeter;
    std::vector<float> chorusLine, lineA, lineB, duck, scratchL, scratchR;
    int chorusWrite = 0, writeA = 0, writeB = 0;
    float chorusPhase = 0.0f;
    float delay = -1.0f, lpA = 0, lpB = 0;
    bool chorusWasActive = false, echoWasActive = false, reverbWasActive = false, metersRest = false;
    float envelope = 0, peak = 0;
    juce::Reverb room;
};
} // namespace qv::bass
