#include "framework/fx/Echo.h"

#include "framework/fx/Glide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace qv::fx
{
namespace
{
constexpr float loopK = 1.6666666f;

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
    designedHighPass = designedLowPass = designedTape = -1.0f;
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
    if (highPassLog2 != designedHighPass)
    {
        highPass.set (Svf::makeHighPass (std::exp2 (highPassLog2), loopK), rate);
        designedHighPass = highPassLog2;
    }
    if (lowPassLog2 != designedLowPass || tapeW != designedTape)
    {
        lowPass.set (Svf::makeLowPass ((1.0f - 0.45f * tapeW) * std::exp2 (lowPassLog2), loopK), rate);
        designedLowPass = lowPassLog2;
        designedTape = tapeW;
    }
}

void Echo::glideLoop (const EchoSettings& s, float factor) noexcept
{
    // In octaves; the filters stop being redesigned once the tone holds still.
    glideTo (highPassLog2, log2Hz (s.loopHighPassHz), factor);
    glideTo (lowPassLog2, log2Hz (s.loopLowPassHz), factor);
}

inline void Echo::glideTowards (const Targets& t, double delayFactor, float factor) noexcept
{
    delay += (t.delay - delay) * delayFactor;
    if (std::abs (t.delay - delay) < 1.0e-4)
        delay = t.delay;
    glideTo (amount, t.amount, factor);
    glideTo (feedback, t.feedback, factor);
    glideTo (ping, t.ping, factor);
    glideTo (stereoW, t.stereo, factor);
    glideTo (tapeW, t.tape, factor);
    glideTo (mix, t.mix, factor);
    glideTo (send, t.send, factor);
}

template <bool gliding>
void Echo::run (float* left, float* right, int from, int to, const Targets& t) noexcept
{
    const float fs = (float) rate;
    const double tick = 1.0 / rate;
    Rotor slowWow, fastWow;
    const bool wowOn = tapeW > 1.0e-6f || t.tape > 0.0f;
    if (wowOn)
    {
        slowWow.set (2.5132742 * clock, 2.5132742 * tick);
        fastWow.set (38.32743 * clock, 38.32743 * tick);
    }
    clock += (to - from) * tick;
    if (clock >= 1000.0)
        clock -= 1000.0;

    float dry = 0.0f, wet = 0.0f;
    auto mixLaw = [&]
    {
        const float M = 2.0f * mix;
        const float mLow = std::min (M, 1.0f);
        dry = 1.0f - (1.0f - std::min (2.0f - M, 1.0f)) * std::min (amount * 20.0f, 1.0f);
        dry += (1.0f - dry) * send;
        wet = (mLow + (M - mLow) * send) * amount * 0.8f;
    };
    CubicTap fixedTap;
    if (! gliding)
    {
        mixLaw();
        fixedTap.set ((float) delay);
    }

    for (int i = from; i < to; ++i)
    {
        if (gliding)
        {
            glideTowards (t, glide150, glide20);
            mixLaw();
        }

        float wow = 0.0f;
        if (wowOn)
        {
            const float a = slowWow.next(), b = fastWow.next();
            wow = (a * 0.0009f + b * 0.00025f) * tapeW * fs;
        }
        float vL, vR;
        if (gliding || wowOn)
        {
            const float D = (float) delay;
            vL = readCubic (lineL, D + wow);
            vR = readCubic (lineR, D + 0.9f * wow);
        }
        else
        {
            vL = fixedTap.read (lineL);
            vR = fixedTap.read (lineR);
        }

        const float l = left[i], r = right[i];
        const float m = (l + r) * 0.5f;
        const float g = ping, q = stereoW, tw = tapeW;
        const float inL = l * q + m * (tw + g);
        const float inR = r * q + m * tw;

        const float c = std::clamp (feedback, 0.0f, 0.95f);
        float fL = ((1.0f - g) * vL + g * vR) * c;
        float fR = ((1.0f - g) * vR + g * vL) * c;
        if (tw > 1.0e-4f)
        {
            fL = std::tanh (1.6f * fL) * tw / 1.6f + fL * (1.0f - tw);
            fR = std::tanh (1.6f * fR) * tw / 1.6f + fR * (1.0f - tw);
        }

        lineL.push (lowPassState[0].processLowPass (lowPass, highPassState[0].process (highPass, inL + fL)));
        lineR.push (lowPassState[1].processLowPass (lowPass, highPassState[1].process (highPass, inR + fR)));

        left[i] = dry * l + wet * vL;
        right[i] = dry * r + wet * vR;
    }
}

void Echo::process (float* left, float* right, int n, const EchoSettings& s) noexcept
{
    juce::ScopedNoDenormals noDenormals;
    adopt (s);
    const Targets t = targetsOf (s);

    // Pieces end where the loop filters step (every 16 samples of the running counter).
    for (int i = 0; i < n;)
    {
        if (counter == 0)
        {
            glideLoop (s, glideLoop16);
            designLoop();
        }
        const int len = std::min (16 - counter, n - i);
        const bool settled = delay == t.delay && amount == t.amount && feedback == t.feedback && ping == t.ping
                             && stereoW == t.stereo && tapeW == t.tape && mix == t.mix && send == t.send;
        if (settled)
            run<false> (left, right, i, i + len, t);
        else
            run<true> (left, right, i, i + len, t);
        counter = (counter + len) & 15;
        i += len;
    }
    // Everything written into the lines passed the loop filters, so their states tell whether
    // a bad sample got in.
    bool finite = true;
    for (int c = 0; c < 2; ++c)
        finite &= highPassState[c].flush() & lowPassState[c].flush();
    if (! finite)
        clear();
}

Echo::Targets Echo::targetsOf (const EchoSettings& s) const noexcept
{
    Targets t;
    t.delay = targetDelay (s, rate);
    t.amount = s.amount;
    t.feedback = s.feedback;
    t.mix = s.mix;
    t.send = s.send ? 1.0f : 0.0f;
    t.ping = s.type == pingPong ? 1.0f : 0.0f;
    t.stereo = s.type == stereo ? 1.0f : 0.0f;
    t.tape = s.type == tape ? 1.0f : 0.0f;
    return t;
}

void Echo::advance (int n, const EchoSettings& s) noexcept
{
    if (n <= 0)
        return;
    adopt (s);
    const Targets t = targetsOf (s);
    glideTowards (t, 1.0 - std::pow (1.0 - glide150, (double) n), glideAfter (glide20, n));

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
} // namespace qv::fx
