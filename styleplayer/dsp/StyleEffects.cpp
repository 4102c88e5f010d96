/*
 * Turns raw parameter values into one settings record and runs the stereo block through the effect
 * units in place. fxSettingsFrom resolves bypass switches into zero amounts, so the units need no
 * bypass flags of their own. StyleEffects passes the same buffers from unit to unit, while advance
 * moves the time-based units on without audio. Crackle adds its own generated noise to the signal,
 * and OutputStage applies volume and clipping and measures the peaks last.
 */
#include "styleplayer/dsp/StyleEffects.h"

#include "framework/fx/Glide.h"

namespace qv::styleplayer
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr float chorusRateHz = 0.5f;
} // namespace

float echoTimeBeats (int choice) noexcept
{
    static constexpr float beats[] = { 0.25f, 0.5f, 0.75f, 1.0f, 1.5f, 2.0f };
    return beats[std::clamp (choice, 0, 5)];
}

// The general bypass zeroes the chorus, echo, room and crackle amounts; the drive, equaliser, mod
// effect and rate reduction do not depend on it. Choice values are truncated to int and clamped,
// so an out-of-range value picks the nearest end.
FxSettings fxSettingsFrom (const FxValues& v, double tempoBpm, bool playing) noexcept
{
    FxSettings s;
    const bool fxOff = v[fxBypass] >= 0.5f;
    s.drive = v[fxDrive];
    s.eq = { v[fxLowCut], v[fxEqLow], v[fxEqMid], v[fxEqMidHz], v[fxEqHigh], v[fxHighCut] };
    s.modType = std::clamp ((int) v[fxModType], 0, 3);
    s.modRate = v[fxModRate];
    s.modDepth = v[fxModBypass] > 0.5f ? 0.0f : v[fxModDepth];
    s.chorus = fxOff ? 0.0f : v[fxChorus];

    s.echo.amount = fxOff || v[fxEchoBypass] >= 0.5f ? 0.0f : v[fxEcho];
    // Beats times seconds per beat: choice 2 at 120 bpm gives 0.75 * 60 / 120 = 0.375 s. The 20
    // bpm floor prevents a division by zero and limits the time to 6 s.
    s.echo.time = (float) (echoTimeBeats ((int) v[fxEchoTime]) * 60.0 / std::max (tempoBpm, 20.0));
    s.echo.feedback = v[fxEchoFeedback];
    s.echo.loopHighPassHz = v[fxEchoLow];
    s.echo.loopLowPassHz = v[fxEchoHigh];
    s.echo.mix = v[fxEchoMix];
    s.echo.type = std::clamp ((int) v[fxEchoType], 0, 2);
    s.echo.send = v[fxEchoAux] > 0.5f;

    s.room.amount = fxOff || v[fxVerbBypass] >= 0.5f ? 0.0f : v[fxSpace];
    s.room.size = v[fxSize];
    s.room.preDelayMs = v[fxPreDelay];
    s.room.highPassHz = v[fxVerbLow];
    s.room.lowPassHz = v[fxVerbHigh];
    s.room.mix = v[fxVerbMix];
    s.room.type = std::clamp ((int) v[fxVerbType], 0, 3);
    s.room.send = v[fxVerbAux] > 0.5f;

    s.crackle = fxOff ? 0.0f : v[fxCrackle];
    s.playing = playing;
    s.downsample = 1.0f - v[fxRate];
    return s;
}

void Crackle::prepare (double sampleRate) noexcept
{
    rate = sampleRate;
    glide20 = fx::glideFactor (0.02, rate);
    gateUp = fx::glideFactor (0.03, rate);
    gateDown = fx::glideFactor (0.2, rate);
    clickDecay = (float) std::exp (-1.0 / (0.00025 * rate));
    hissCoef = (float) std::exp (-twoPi * 3000.0 / rate);
    lowPassCoef = (float) std::exp (-twoPi * 7000.0 / rate);
    highPassCoef = (float) std::exp (-twoPi * 400.0 / rate);
    reset();
}

// random is left alone, so the noise carries on from where it was instead of repeating after a
// reset.
void Crackle::reset() noexcept
{
    amount = gate = 0.0f;
    for (int c = 0; c < 2; ++c)
        level[c] = hiss[c] = lowPass[c] = highPass[c] = previousIn[c] = 0.0f;
}

void Crackle::process (float* left, float* right, int n, float target, bool playing) noexcept
{
    // Both tests are needed: amount must first glide down to almost nothing, otherwise turning the
    // crackle off would cut it short.
    if (target < 1.0e-4f && amount < 1.0e-5f)
    {
        amount = 0.0f;
        return;
    }
    auto uniform = [this]
    {
        // Unsigned overflow wraps by definition. The top 24 bits fit a float exactly, so the
        // result is in 0..1 and never reaches 1.
        random = random * 1664525u + 1013904223u;
        return (float) (random >> 8) * (1.0f / 16777216.0f);
    };
    const float fr = (float) rate;
    float* out[2] = { left, right };
    for (int i = 0; i < n; ++i)
    {
        amount += (target - amount) * glide20;
        gate += ((playing ? 1.0f : 0.0f) - gate) * (playing ? gateUp : gateDown);
        // With the gate closed the sample is left untouched, and the generator and filters stand
        // still until play resumes.
        if (gate < 1.0e-4f && ! playing)
            continue;
        const float a = amount;
        // The chance per sample, so the rate per second is independent of the sample rate. At
        // amount 1 each channel averages 62 clicks and 1.5 pops a second; at 0.5, 17 clicks and
        // 0.75 pops.
        const float clickRate = (60.0f * a * a + 2.0f) / fr;
        const float popRate = clickRate + 1.5f * a / fr;
        const float gain = std::min (2.0f * a, 1.0f) * gate;
        for (int c = 0; c < 2; ++c)
        {
            const float u = uniform();
            // One draw decides between click, pop and nothing, as the pop range starts where the
            // click range ends. The max lets a new event raise the decaying level but never lower
            // it.
            if (u < clickRate)
                level[c] = std::max (level[c], (0.01f + 0.05f * uniform()) * (0.3f + 0.7f * a));
            else if (u < popRate)
                level[c] = std::max (level[c], 0.12f + 0.18f * uniform());
            const float white = uniform() * 2.0f - 1.0f;
            const float noise = uniform() * 2.0f - 1.0f;
            hiss[c] = noise + (hiss[c] - noise) * hissCoef;
            const float x = white * level[c] + 0.004f * a * hiss[c];
            level[c] *= clickDecay;
            lowPass[c] = x + (lowPass[c] - x) * lowPassCoef;
            // A one-pole high pass that needs the previous low-pass output, so previousIn may be
            // updated only after this line.
            highPass[c] = (lowPass[c] + highPass[c] - previousIn[c]) * highPassCoef;
            previousIn[c] = lowPass[c];
            out[c][i] += gain * highPass[c];
        }
    }
}

void StyleEffects::prepare (double sampleRate, int maxBlock)
{
    drive.prepare (sampleRate, maxBlock);
    eq.prepare (sampleRate);
    mod.prepare (sampleRate);
    chorus.prepare (sampleRate, maxBlock);
    echo.prepare (sampleRate, maxBlock);
    room.prepare (sampleRate, maxBlock);
    crackle.prepare (sampleRate);
    downsample.prepare (sampleRate, maxBlock);
}

void StyleEffects::reset() noexcept
{
    drive.reset();
    eq.reset();
    mod.reset();
    chorus.reset();
    echo.reset();
    room.reset();
    crackle.reset();
    downsample.reset();
}

// Only the echo and room are cleared here; the other units keep their states.
void StyleEffects::clearTails() noexcept
{
    echo.clear();
    room.clear();
}

void StyleEffects::process (float* left, float* right, int n, const FxSettings& s) noexcept
{
    drive.process (left, right, n, s.drive);
    eq.process (left, right, n, s.eq);
    mod.process (left, right, n, s.modType, s.modRate, s.modDepth);
    float* const l[3] = { left, nullptr, nullptr };
    float* const r[3] = { right, nullptr, nullptr };
    chorus.process (l, r, n, s.chorus, chorusRateHz, fx::Chorus::chorus);
    echo.process (left, right, n, s.echo);
    room.process (left, right, n, s.room);
    crackle.process (left, right, n, s.crackle, s.playing);
    downsample.process (left, right, n, s.downsample);
}

// Pass the same settings as process would get, so the modulation continues in step when audio
// returns. The drive, equaliser and crackle are not advanced.
void StyleEffects::advance (int n, const FxSettings& s) noexcept
{
    mod.advance (n, s.modType, s.modRate, s.modDepth);
    chorus.advance (n, s.chorus, chorusRateHz, fx::Chorus::chorus);
    echo.advance (n, s.echo);
    room.advance (n, s.room);
    downsample.advance (n, s.downsample);
}

void OutputStage::prepare (double sampleRate) noexcept
{
    glide = fx::glideFactor (0.02, sampleRate);
    reset();
}

void OutputStage::process (float* left, float* right, int n, float volumeDb) noexcept
{
    const float target = volumeDb > -59.9f ? std::pow (10.0f, volumeDb / 20.0f) : 0.0f;
    // A negative gain marks the first block after a reset, which starts at the target volume
    // instead of gliding up to it.
    if (gain < 0.0f)
        gain = target;
    float pl = 0.0f, pr = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        // Settles onto the target, so a volume turned to off ends in exact silence.
        fx::glideTo (gain, target, glide);
        left[i] = softClip (left[i] * gain);
        right[i] = softClip (right[i] * gain);
        pl = std::max (pl, std::abs (left[i]));
        pr = std::max (pr, std::abs (right[i]));
    }
    // Measured after the clip, so they never exceed 1, and replaced on each call: a reader sees
    // the latest block, not a running maximum.
    peakLeft = pl;
    peakRight = pr;
}
} // namespace qv::styleplayer
