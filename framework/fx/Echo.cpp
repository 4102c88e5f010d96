#include "framework/fx/Echo.h"

#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace fx
{
namespace
{
constexpr float loopK = 1.6666666f;

inline float log2Hz (float hz) noexcept { return std::log2 (std::max (hz, 1.0f)); }

inline double targetDelay (const EchoSettings& s, double rate) noexcept
{
    return std::clamp ((double) s.time, 0.02, 2.5) * rate;
}
} // namespace

void Echo::prepare (double sampleRate, int)
{
    rate = sampleRate;
    lineL.setSize ((int) (2.6 * rate));
    lineR.setSize ((int) (2.6 * rate));
    glide20 = glideFactor (0.02, rate);
    glide150 = 1.0 - std::exp (-1.0 / (0.15 * rate));
    glideLoop16 = glideFactor (0.02, rate, 16.0);
    reset();
}

void Echo::reset() noexcept
{
    clear();
    delay = -1.0;
    first = true;
    clock = 0.0;
    counter = 0;
}

void Echo::clear() noexcept
{
    lineL.clear();
    lineR.clear();
    for (int c = 0; c < 2; ++c)
    {
        highPassState[c].clear();
        lowPassState[c].clear();
    }
}

void Echo::adopt (const EchoSettings& s) noexcept
{
    if (first)
    {
        first = false;
        amount = s.amount;
        feedback = s.feedback;
        mix = s.mix;
        send = s.send ? 1.0f : 0.0f;
        ping = s.type == pingPong ? 1.0f : 0.0f;
        stereoW = s.type == stereo ? 1.0f : 0.0f;
        tapeW = s.type == tape ? 1.0f : 0.0f;
        highPassLog2 = log2Hz (s.loopHighPassHz);
        lowPassLog2 = log2Hz (s.loopLowPassHz);
        counter = 0;
    }
    if (delay < 0.0)
        delay = targetDelay (s, rate);
}

void Echo::designLoop() noexcept
{
    highPass.set (Svf::makeHighPass (std::exp2 (highPassLog2), loopK), rate);
    lowPass.set (Svf::makeLowPass ((1.0f - 0.45f * tapeW) * std::exp2 (lowPassLog2), loopK), rate);
}

void Echo::glideLoop (const EchoSettings& s, float factor) noexcept
{
    highPassLog2 += (log2Hz (s.loopHighPassHz) - highPassLog2) * factor;
    lowPassLog2 += (log2Hz (s.loopLowPassHz) - lowPassLog2) * factor;
}

void Echo::process (float* left, float* right, int n, const EchoSettings& s) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    adopt (s);

    const double dTarget = targetDelay (s, rate);
    const float aTarget = s.amount;
    const float fbTarget = s.feedback;
    const float mixTarget = s.mix;
    const float sendTarget = s.send ? 1.0f : 0.0f;
    const float pTarget = s.type == pingPong ? 1.0f : 0.0f;
    const float qTarget = s.type == stereo ? 1.0f : 0.0f;
    const float tTarget = s.type == tape ? 1.0f : 0.0f;
    const float fs = (float) rate;
    const double tick = 1.0 / rate;

    for (int i = 0; i < n; ++i)
    {
        if (counter == 0)
        {
            glideLoop (s, glideLoop16);
            designLoop();
        }
        counter = (counter + 1) & 15;

        delay += (dTarget - delay) * glide150;
        const float D = (float) delay;
        amount += (aTarget - amount) * glide20;
        // An echo turned off must leave its input exactly alone, so its level settles at zero.
        if (aTarget == 0.0f && amount < 1.0e-6f)
            amount = 0.0f;
        feedback += (fbTarget - feedback) * glide20;
        ping += (pTarget - ping) * glide20;
        stereoW += (qTarget - stereoW) * glide20;
        tapeW += (tTarget - tapeW) * glide20;
        mix += (mixTarget - mix) * glide20;
        send += (sendTarget - send) * glide20;

        clock += tick;
        if (clock >= 1000.0)
            clock -= 1000.0;
        float wow = 0.0f;
        if (tapeW > 1.0e-6f)
        {
            const float t = (float) clock;
            wow = (std::sin (2.5132742f * t) * 0.0009f + std::sin (38.32743f * t) * 0.00025f) * tapeW * fs;
        }

        const float vL = readCubic (lineL, D + wow);
        const float vR = readCubic (lineR, D + 0.9f * wow);

        const float l = left[i], r = right[i];
        const float m = (l + r) * 0.5f;
        const float g = ping, q = stereoW, t = tapeW;
        const float inL = l * q + m * (t + g);
        const float inR = r * q + m * t;

        const float c = std::clamp (feedback, 0.0f, 0.95f);
        float fL = ((1.0f - g) * vL + g * vR) * c;
        float fR = ((1.0f - g) * vR + g * vL) * c;
        if (t > 1.0e-4f)
        {
            fL = std::tanh (1.6f * fL) * t / 1.6f + fL * (1.0f - t);
            fR = std::tanh (1.6f * fR) * t / 1.6f + fR * (1.0f - t);
        }

        lineL.push (lowPassState[0].process (lowPass, highPassState[0].process (highPass, inL + fL)));
        lineR.push (lowPassState[1].process (lowPass, highPassState[1].process (highPass, inR + fR)));

        const float M = 2.0f * mix;
        const float mLow = std::min (M, 1.0f);
        float dry = 1.0f - (1.0f - std::min (2.0f - M, 1.0f)) * std::min (amount / 0.05f, 1.0f);
        dry += (1.0f - dry) * send;
        const float wet = (mLow + (M - mLow) * send) * amount * 0.8f;
        left[i] = dry * l + wet * vL;
        right[i] = dry * r + wet * vR;
    }
    for (int c = 0; c < 2; ++c)
        highPassState[c].flush(), lowPassState[c].flush();
}

void Echo::advance (int n, const EchoSettings& s) noexcept
{
    if (n <= 0)
        return;
    adopt (s);
    const float f20 = glideAfter (glide20, n);
    delay += (targetDelay (s, rate) - delay) * (1.0 - std::pow (1.0 - glide150, (double) n));
    amount += (s.amount - amount) * f20;
    if (s.amount == 0.0f && amount < 1.0e-6f)
        amount = 0.0f;
    feedback += (s.feedback - feedback) * f20;
    ping += ((s.type == pingPong ? 1.0f : 0.0f) - ping) * f20;
    stereoW += ((s.type == stereo ? 1.0f : 0.0f) - stereoW) * f20;
    tapeW += ((s.type == tape ? 1.0f : 0.0f) - tapeW) * f20;
    mix += (s.mix - mix) * f20;
    send += ((s.send ? 1.0f : 0.0f) - send) * f20;

    // The loop filters step once per 16 samples of the running counter, as in process.
    const int updates = ((counter + n + 15) >> 4) - ((counter + 15) >> 4);
    if (updates > 0)
    {
        glideLoop (s, glideAfter (glideLoop16, updates));
        designLoop();
    }
    counter = (counter + n) & 15;

    clock = std::fmod (clock + (double) n / rate, 1000.0);
}
} // namespace fx
