// Reading one voice's sample at its pitch: region, loop with its crossfade, reverse, freeze
// grains, the choice of decimated copy and its interpolation; the settings of each render call
// (the sound's own values, the voice's modulation, MPE); and the two ways through: resampling,
// or a stretcher that restores the length (Voice mode) or fits it to the tempo. The frames are
// shaped in VoiceShape.cpp.

#include "sampler/dsp/VoiceEngine.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// Bits of Zone::ownMask, in the order of ownValueNames().
enum Own
{
    ownAttack = 0,
    ownDecay,
    ownSustain,
    ownRelease,
    ownFilterType,
    ownCutoff,
    ownResonance,
    ownFilterEnv,
    ownFilterDecay,
    ownDrive,
    ownTouch,
    ownEqLow,
    ownEqMid,
    ownEqMidHz,
    ownEqHigh,
    ownTrAttack = 21,
    ownTrSustain = 22
};

// The knob ranges modulation moves through: cutoff 20..20000 Hz with 1 kHz in the middle, speed
// 0.25..4 with 1 in the middle (JUCE's skewed NormalisableRange, written out).
constexpr double cutoffSkew = -0.69314718055994531 / -3.0154015606;   // ln 0.5 / ln (980 / 19980)
constexpr double speedSkew = -0.69314718055994531 / -1.6094379124341003; // ln 0.5 / ln 0.2

double cutoffTo0to1 (double hz) noexcept { return std::pow ((hz - 20.0) / 19980.0, cutoffSkew); }
double cutoffFrom0to1 (double p) noexcept { return 20.0 + 19980.0 * (p <= 0.0 ? 0.0 : std::exp (std::log (p) / cutoffSkew)); }
double speedTo0to1 (double s) noexcept { return std::pow ((s - 0.25) / 3.75, speedSkew); }
double speedFrom0to1 (double p) noexcept { return 0.25 + 3.75 * (p <= 0.0 ? 0.0 : std::exp (std::log (p) / speedSkew)); }

// The Kaiser-windowed sinc (beta 7, 12 zero crossings) at steps of 1/512; entries from 6144 on
// are zero, and there are enough of them for the outermost tap of the widest kernel (at most one
// kernel step past the last crossing), so the sinc read needs no range test per tap.
struct SincTable
{
    static constexpr int size = 6144 + 1024;
    static constexpr int stepsPerUnit = 512;
    float values[size] {};

    static double besselI0 (double x) noexcept
    {
        double sum = 1.0, term = 1.0;
        for (int k = 1; k < 30; ++k)
        {
            term *= (x * 0.5 / k) * (x * 0.5 / k);
            sum += term;
        }
        return sum;
    }

    SincTable() noexcept
    {
        const double norm = besselI0 (7.0);
        for (int j = 0; j < 6144; ++j)
        {
            const double t = (double) j / stepsPerUnit;
            const double sinc = j == 0 ? 1.0 : std::sin (pi * t) / (pi * t);
            const double r = t / 12.0;
            values[j] = (float) (sinc * besselI0 (7.0 * std::sqrt (std::max (0.0, 1.0 - r * r))) / norm);
        }
    }
};

const SincTable sincTable;

float ownOr (const Zone& z, int bit, float otherwise) noexcept
{
    return z.isOwn (bit) ? z.ownValues[(size_t) bit] : otherwise;
}

float onePole (double ms, double rate) noexcept
{
    return (float) (1.0 - std::exp (-1.0 / (ms * 0.001 * rate)));
}
} // namespace

float cubicAt (const float* data, int count, double position) noexcept
{
    const double fl = std::floor (position);
    const int i = (int) fl;
    const float t = (float) (position - fl);
    auto at = [data, count] (int k) { return data[juce::jlimit (0, count - 1, k)]; };
    const float p0 = at (i - 1), p1 = at (i), p2 = at (i + 1), p3 = at (i + 2);
    return p1 + t * (0.5f * (p2 - p0) + t * (p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3 + t * (1.5f * (p1 - p2) + 0.5f * (p3 - p0))));
}

float sincKernel (double t) noexcept
{
    const double x = std::abs (t) * SincTable::stepsPerUnit;
    const int j = (int) x;
    if (j >= 6144)
        return 0.0f;
    const float f = (float) (x - j);
    return sincTable.values[j] + f * (sincTable.values[j + 1] - sincTable.values[j]);
}

float lfoWave (int shape, double phase, float held, float next) noexcept
{
    const double f = phase - std::floor (phase);
    switch (shape)
    {
        case 0: return (float) std::sin (2.0 * pi * f);
        case 1: return (float) (f < 0.5 ? 4.0 * f - 1.0 : 3.0 - 4.0 * f);
        case 2: return (float) (2.0 * f - 1.0);
        case 3: return (float) (1.0 - 2.0 * f);
        case 4: return f < 0.5 ? 1.0f : -1.0f;
        case 5: return held;
        default: return held + (next - held) * (float) (0.5 - 0.5 * std::cos (pi * f));
    }
}

void SamplerVoice::chooseLevel (double increment) noexcept
{
    const int copies = sample != nullptr ? (int) sample->levels.size() : 0;
    call.level = increment >= 1.999999999 ? std::min ((int) std::floor (std::log2 (increment) + 1e-9), copies) : 0;
    call.scale = std::ldexp (1.0, -call.level);
    call.scaledIncrement = call.scale * increment;
    if (call.level == 0)
    {
        call.levelData[0] = call.level0[0];
        call.levelData[1] = call.level0[1];
        call.levelCount = call.frames;
        return;
    }
    const auto& copy = sample->levels[(size_t) call.level - 1];
    call.levelData[0] = copy.getReadPointer (0);
    call.levelData[1] = copy.getReadPointer (std::min (1, copy.getNumChannels() - 1));
    call.levelCount = copy.getNumSamples();
}

void SamplerVoice::interpolate (double x, float& left, float& right) const noexcept
{
    if (call.level == 0 && call.scaledIncrement <= 1.0)
    {
        left = cubicAt (call.levelData[0], call.levelCount, x);
        right = call.levelData[1] == call.levelData[0] ? left : cubicAt (call.levelData[1], call.levelCount, x);
        return;
    }
    // Below the Nyquist frequency of the copy by the increment, so that what the transposition
    // pushes past the output's Nyquist frequency is filtered out rather than folded back.
    const double a = 0.92 / juce::jlimit (1.0, 4.0, call.scaledIncrement);
    const double c = x * call.scale;
    const double base = std::floor (c);
    const double frac = c - base;
    const int half = (int) std::ceil (12.0 / a);
    const int b = (int) base;
    const float* l = call.levelData[0];
    const float* r = call.levelData[1];
    const int last = call.levelCount - 1;
    // The kernel's table position moves by a fixed step from tap to tap.
    const float step = (float) (a * SincTable::stepsPerUnit);
    float at = (float) ((1 - half - frac) * a * SincTable::stepsPerUnit);
    float sumL = 0.0f, sumR = 0.0f, sumW = 0.0f;
    const int first = b + 1 - half;
    const int taps = 2 * half;
    auto weight = [] (float tablePosition) noexcept
    {
        const float u = std::abs (tablePosition);
        const int j = (int) u;
        return sincTable.values[j] + (u - (float) j) * (sincTable.values[j + 1] - sincTable.values[j]);
    };
    if (first >= 0 && first + taps - 1 <= last)
    {
        const float* lp = l + first;
        const float* rp = r + first;
        for (int i = 0; i < taps; ++i, at += step)
        {
            const float w = weight (at);
            sumL += w * lp[i];
            sumR += w * rp[i];
            sumW += w;
        }
    }
    else
    {
        for (int i = 0; i < taps; ++i, at += step)
        {
            const float w = weight (at);
            const int k = juce::jlimit (0, last, first + i);
            sumL += w * l[k];
            sumR += w * r[k];
            sumW += w;
        }
    }
    if (sumW <= 1.0e-6)
    {
        left = right = 0.0f;
        return;
    }
    left = sumL / sumW;
    right = sumR / sumW;
}

bool SamplerVoice::readFrame (double increment, float& left, float& right) noexcept
{
    const double L = call.length;
    if (call.freezes && ! freezing && position >= call.freezePoint)
    {
        freezing = true;
        grainPhase[0] = 0.0;
        grainPhase[1] = 0.5;
    }

    double absolute;
    if (freezing)
    {
        double c = call.grain * 0.5 * increment;
        if (2.0 * c > 0.95 * L)
            c = 0.475 * L;
        const double centre = juce::jlimit (c, std::max (c, L - c), call.freezePoint);
        left = right = 0.0f;
        for (auto& phase : grainPhase)
        {
            float gl, gr;
            interpolate (mapToSample ((phase - 0.5) * 2.0 * c + centre), gl, gr);
            const float w = (float) std::pow (std::sin (pi * phase), 2.0);
            left += w * gl;
            right += w * gr;
            phase += 1.0 / call.grain;
            if (phase >= 1.0)
                phase -= 1.0;
        }
        absolute = mapToSample (centre);
    }
    else
    {
        absolute = mapToSample (position);
        interpolate (absolute, left, right);
        if (call.loops && call.crossfade > 0.0 && position >= call.loopEnd - call.crossfade)
        {
            const float h = (float) ((position - (call.loopEnd - call.crossfade)) / call.crossfade);
            float ol, orr;
            interpolate (mapToSample (position - call.loopLength), ol, orr);
            left = (1.0f - h) * left + h * ol;
            right = (1.0f - h) * right + h * orr;
        }
    }
    playhead = (float) (absolute / std::max (1, call.frames));

    float g = 1.0f;
    if (call.fadeIn > 0.0)
        g = (float) std::min ((age + 1.0) / call.fadeIn, 1.0);
    if (! call.loops && ! call.freezes && call.fadeOut > 0.0)
        g *= (float) juce::jlimit (0.0, 1.0, (L - position) / std::max (increment, 1e-6) / call.fadeOut);
    left *= g;
    right *= g;
    age += 1.0;

    if (! freezing)
    {
        position += increment;
        if (call.loops)
            while (position >= call.loopEnd)
                position -= call.loopLength;
    }
    return call.loops || freezing || position < L;
}

double SamplerEngine::semitoneOffset (const EngineParams& params, const SamplerVoice& v) const noexcept
{
    const auto& z = *v.zone;
    // Under MPE the kit's bend moves only the notes on the manager channel; member channels bend
    // their own notes.
    const double bend = params.mpe && v.channel != params.mpeManagerChannel ? 0.0 : params.bend;
    return z.cents * 0.01 + z.tune + params.tune + bend + v.modPitch + v.bend;
}

double SamplerEngine::speedOf (const EngineParams& params, const SamplerVoice& v) const noexcept
{
    if (v.mode != 3)
        return 1.0;
    double h = params.speed;
    if (v.modSpeed != 0.0f)
        h = speedFrom0to1 (juce::jlimit (0.0, 1.0, speedTo0to1 (juce::jlimit (0.25, 4.0, h)) + v.modSpeed));
    return juce::jlimit (0.25, 4.0, h);
}

double SamplerEngine::incrementFor (const EngineParams& params, const SamplerVoice& v, bool forStretch) const noexcept
{
    const double m = semitoneOffset (params, v);
    const double keyOffset = v.mode != 0 ? (double) v.pitch - v.zone->root : 0.0;
    const double base = v.sample->sampleRate / sampleRate;
    if (forStretch)
        return base * juce::jlimit (1.0 / 16.0, 16.0, std::exp2 ((keyOffset + m) / 12.0));
    return base * speedOf (params, v) * std::exp2 ((keyOffset + m) / 12.0);
}

void SamplerEngine::setUpCall (const EngineParams& params, SamplerVoice& v, float* left, float* right,
                               const Sends& sends, float* sub) noexcept
{
    auto& k = v.call;
    const auto& z = *v.zone;
    const auto& s = *v.sample;
    k.rate = sampleRate;
    k.frames = s.getNumFrames();
    k.level0[0] = s.audio.getReadPointer (0);
    k.level0[1] = s.audio.getReadPointer (std::min (1, s.getNumChannels() - 1));
    k.left = left;
    k.right = right;
    k.sub = sub;
    k.sends = sends;

    const double N = k.frames;
    double start, end;
    if (v.isAudition)
    {
        start = auditionStart.load (std::memory_order_relaxed);
        end = auditionEnd.load (std::memory_order_relaxed);
    }
    else
    {
        start = std::max (0.0, v.startOffset + z.start);
        start = std::min (start, (double) z.end - 0.01);
        end = z.end;
    }
    k.regionStart = N * start < 0.0 ? 0.0 : std::min (N - 8.0, N * start);
    k.regionEnd = k.regionStart + 8.0 > N * end ? k.regionStart + 8.0 : std::min (N, N * end);
    k.length = k.regionEnd - k.regionStart;
    k.reverse = z.rev && ! v.isAudition;
    k.freezes = z.frz && ! v.isAudition;

    k.loops = v.isAudition ? v.auditionLoop : ! z.frz && ! v.oneShot && z.loop;
    k.loopStart = 0.0;
    k.loopEnd = k.length;
    k.crossfade = 0.0;
    if (v.isAudition)
    {
        if (k.loops)
            k.crossfade = std::min (0.008 * s.sampleRate, k.length / 4.0);
    }
    else if (k.loops)
    {
        double ls = juce::jlimit (k.regionStart, k.regionEnd, N * z.ls);
        double le = juce::jlimit (k.regionStart, k.regionEnd, N * z.le);
        if (le - ls < 16.0)
        {
            ls = k.regionStart;
            le = k.regionEnd;
        }
        if (k.reverse)
        {
            k.loopStart = k.regionEnd - le;
            k.loopEnd = k.regionEnd - ls;
        }
        else
        {
            k.loopStart = ls - k.regionStart;
            k.loopEnd = le - k.regionStart;
        }
        k.crossfade = std::max (0.0, std::min ({ z.xf * 0.001 * s.sampleRate, (k.loopEnd - k.loopStart) * 0.5, k.loopStart }));
    }
    k.loopLength = k.loopEnd - k.loopStart;
    k.fadeIn = z.fin * 0.001 * sampleRate;
    k.fadeOut = z.fout * 0.001 * sampleRate;
    k.freezePoint = juce::jlimit (0.0, 1.0, (double) z.frzat) * k.length;
    k.grain = std::max (10.0, (double) z.grain) * 0.001 * sampleRate;

    const double ms = 0.001 * sampleRate;
    const float attackMs = z.isOwn (ownAttack) ? z.ownValues[ownAttack] * params.attackScale : params.attack;
    k.attackStep = attackMs < 0.05f ? 1.0f : (float) (1.0 / (attackMs * ms));
    const float decayMs = z.isOwn (ownDecay) ? z.ownValues[ownDecay] * params.decayScale : params.decay;
    k.decayCoef = (float) std::exp (-6.9 / (std::max (decayMs, 1.0f) * ms));
    k.sustain = juce::jlimit (0.0f, 1.0f, z.isOwn (ownSustain) ? z.ownValues[ownSustain] * params.sustain : params.sustain);
    float releaseMs = z.isOwn (ownRelease) ? z.ownValues[ownRelease] * params.releaseScale : params.release;
    // Beats: a hit always lets go in 30 ms, whatever the release knob says.
    releaseMs = v.mode == 0 ? 30.0f : std::max (releaseMs, 5.0f);
    k.releaseCoef = (float) std::exp (-9.21 / (releaseMs * ms));
    const float filterDecayMs = z.isOwn (ownFilterDecay) ? z.ownValues[ownFilterDecay] * params.filterDecayScale : params.filterDecay;
    k.filterDecayCoef = (float) std::exp (-6.9 / (std::max (filterDecayMs, 5.0f) * ms));

    k.filterType = z.isOwn (ownFilterType) ? juce::jlimit (0, 2, (int) z.ownValues[ownFilterType]) : params.filterType;
    // A sound's own cutoff is relative to the kit's: 10 kHz under a 10 kHz kit cutoff is 5 kHz.
    k.cutoff = z.isOwn (ownCutoff) ? juce::jlimit (20.0f, 20000.0f, z.ownValues[ownCutoff] * params.cutoff / 20000.0f) : params.cutoff;
    const float resonance = ownOr (z, ownResonance, 0.0f) + params.resonance;
    k.filterEnvAmount = z.isOwn (ownFilterEnv) ? juce::jlimit (-1.0f, 1.0f, z.ownValues[ownFilterEnv] + params.filterEnv) : params.filterEnv;
    k.drive = z.isOwn (ownDrive) ? juce::jlimit (0.0f, 1.0f, z.ownValues[ownDrive]) : 0.0f;
    // MPE's timbre (controller 74) opens or closes the filter around its middle.
    const float timbreShift = params.mpe ? (v.timbre - 0.5f) * 0.6f : 0.0f;
    if (v.modCutoff + timbreShift != 0.0f)
        k.cutoff = (float) cutoffFrom0to1 (juce::jlimit (0.0, 1.0, cutoffTo0to1 (juce::jlimit (20.0f, 20000.0f, k.cutoff)) + v.modCutoff + timbreShift));
    k.filterOn = ! (k.filterType == 0 && k.cutoff >= 19500.0f && std::abs (k.filterEnvAmount) < 0.001f);
    k.damping = (float) (1.0 / (0.7071 * std::pow (20.0, juce::jlimit (0.0f, 1.0f, resonance + v.modResonance))));

    const float zoneGain = z.gain <= -100.0f ? 0.0f : std::pow (10.0f, z.gain / 20.0f);
    const float mpeGain = params.mpe ? 0.6f + 0.8f * v.pressure : 1.0f;
    k.gain = zoneGain * v.velocityGain * v.modVolume * v.crossfadeGain * mpeGain;
    const float p = juce::jlimit (-1.0f, 1.0f, z.pan + v.modPan);
    k.gainLeft = k.gain * (p > 0.0f ? 1.0f - p : 1.0f);
    k.gainRight = k.gain * (p < 0.0f ? 1.0f + p : 1.0f);

    const float lofi = v.mode == 3 ? juce::jlimit (0.0f, 1.0f, params.lofi + v.modLofi) : 0.0f;
    k.lofiOn = lofi > 0.001f;
    k.lofiStep = 1.0 - 0.83 * lofi;
    k.lofiLevels = std::exp2 (15.0f - 10.0f * lofi);

    k.echoSend = z.echosend * v.modEcho;
    k.roomSend = z.roomsend * v.modRoom;

    k.eqTarget[0] = juce::jlimit (-18.0f, 18.0f, ownOr (z, ownEqLow, 0.0f) + v.modEq[0]);
    k.eqTarget[1] = juce::jlimit (-18.0f, 18.0f, ownOr (z, ownEqMid, 0.0f) + v.modEq[1]);
    k.eqTarget[2] = juce::jlimit (-18.0f, 18.0f, ownOr (z, ownEqHigh, 0.0f) + v.modEq[2]);
    k.eqMidTarget = juce::jlimit (40.0f, 5000.0f, ownOr (z, ownEqMidHz, 400.0f));
    k.eqSmooth = (float) (1.0 - std::exp (-16.0 / (sampleRate * 0.02)));
    auto audible = [] (float dB) { return std::abs (dB) > 0.01f; };
    auto settling = [] (float dB) { return std::abs (dB) >= 0.01f; };
    k.eqOn = audible (k.eqTarget[0]) || audible (k.eqTarget[1]) || audible (k.eqTarget[2])
             || (! v.eqFirst && (settling (v.eqGain[0]) || settling (v.eqGain[1]) || settling (v.eqGain[2])));

    k.trAttack = juce::jlimit (-1.0f, 1.0f, ownOr (z, ownTrAttack, 0.0f) + v.modAttack);
    k.trSustain = juce::jlimit (-1.0f, 1.0f, ownOr (z, ownTrSustain, 0.0f) + v.modSustain);
    k.trOn = k.trAttack != 0.0f || k.trSustain != 0.0f;
    if (k.trOn)
    {
        k.aFastRise = onePole (0.5, sampleRate);
        k.aFall = onePole (30.0, sampleRate);
        k.aSlowRise = onePole (25.0, sampleRate);
        k.aBodyFall = onePole (400.0, sampleRate);
        k.aGain = onePole (1.0, sampleRate);
    }

    k.subFrequency = 0.0;
    if (sub != nullptr)
    {
        const double m = semitoneOffset (params, v);
        const double D = v.mode == 3 ? 12.0 * std::log2 (speedOf (params, v)) : 0.0;
        double f;
        if (v.mode == 0)
            f = juce::jlimit (20.0, 200.0, (double) params.subTune);
        else
        {
            const double note = 440.0 * std::exp2 ((m + v.pitch + D - 69.0) / 12.0);
            if (params.subSolid)
                f = note * std::exp2 (std::ceil (std::log2 (32.699925340434 / (440.0 * std::exp2 ((v.note + m + D - 69.0) / 12.0)))));
            else
                f = note / (params.subOctave == 2 ? 4.0 : 2.0);
        }
        k.subFrequency = std::min (f, 0.45 * sampleRate) / sampleRate;
        k.subCoef = onePole (1.5, sampleRate);
        k.subB = (float) (1.0 - std::exp (-2.0 * pi * 150.0 / sampleRate));
        k.subRise = onePole (2.0, sampleRate);
        k.subFall = onePole (60.0, sampleRate);
    }
}

void SamplerEngine::renderResampled (const EngineParams& params, SamplerVoice& v, int n) noexcept
{
    const bool gliding = v.mono && v.mode != 0 && std::abs (v.targetPitch - v.pitch) > 1.0e-4f && params.glide >= 1.0f;
    if (! gliding)
        v.pitch = v.targetPitch;
    const float glideCoef = gliding ? (float) std::exp (-1.0 / (params.glide * 0.001 * sampleRate * 0.25)) : 0.0f;

    double increment = incrementFor (params, v, false);
    v.chooseLevel (increment);
    for (int i = 0; i < n; ++i)
    {
        if (gliding)
        {
            v.pitch = v.targetPitch + (v.pitch - v.targetPitch) * glideCoef;
            if ((i & 7) == 7)
            {
                increment = incrementFor (params, v, false);
                v.chooseLevel (increment);
            }
        }
        float l, r;
        const bool more = v.readFrame (increment, l, r);
        if (v.shapeFrame (i, l, r) || ! more)
        {
            v.active = false;
            releaseStretcher (v);
            return;
        }
    }
}

void SamplerEngine::renderStretched (const EngineParams& params, SamplerVoice& v, int n) noexcept
{
    auto& st = *stretchers[(size_t) v.stretchSlot];
    if (v.mono && v.mode != 0 && std::abs (v.targetPitch - v.pitch) > 1.0e-4f && params.glide >= 1.0f)
        v.pitch = v.targetPitch + (v.pitch - v.targetPitch) * (float) std::pow (std::exp (-1.0 / (params.glide * 0.001 * sampleRate * 0.25)), (double) n);
    else
        v.pitch = v.targetPitch;
    // Voice mode: the stretcher gives back the length the resampling took (output frames per
    // input frame = the pitch ratio). A sound that follows the tempo is stretched further by
    // the length the tempo asks of it; in the other modes that is all the stretcher does.
    const bool voiceMode = v.mode == 2;
    const double increment = incrementFor (params, v, voiceMode);
    const double pitchRatio = voiceMode ? increment * sampleRate / v.sample->sampleRate : 1.0;
    const double ratio = stretchTimeRatio (params, v, pitchRatio);
    v.chooseLevel (increment);
    st.setTransposeFactor (1.0);
    st.setTimeRatio (ratio);

    if (! v.stretchPrimed)
    {
        const int wanted = (int) (st.getInputLatency() * std::min (1.0 / ratio, 4.0)) + st.getOutputLatency();
        const int count = std::min (wanted, (int) priming[0].size());
        for (int i = 0; i < count; ++i)
            if (! v.readFrame (increment, priming[0][(size_t) i], priming[1][(size_t) i]))
            {
                for (int j = i + 1; j < count; ++j)
                    priming[0][(size_t) j] = priming[1][(size_t) j] = 0.0f;
                v.inputEnded = true;
                break;
            }
        const float* in[2] { priming[0].data(), priming[1].data() };
        st.outputSeek (in, count);
        v.stretchPrimed = true;
        // What the stretcher still holds once the sound has ended, in output frames: its input
        // part comes out stretched.
        v.tailCount = st.getInputLatency() + (int) (st.getOutputLatency() * std::max (1.0, ratio)) + (int) (0.01 * sampleRate);
    }

    for (int done = 0; done < n;)
    {
        const int piece = std::min (maxPiece, n - done);
        const double wanted = piece / ratio + v.stretchCarry;
        const int inCount = std::min (maxStretchInput, (int) std::floor (wanted));
        v.stretchCarry = wanted - std::floor (wanted);
        for (int i = 0; i < inCount; ++i)
        {
            float l = 0.0f, r = 0.0f;
            if (! v.inputEnded && ! v.readFrame (increment, l, r))
                v.inputEnded = true;
            stretchIn[0][(size_t) i] = l;
            stretchIn[1][(size_t) i] = r;
        }
        const float* in[2] { stretchIn[0].data(), stretchIn[1].data() };
        float* out[2] { stretchOut[0].data(), stretchOut[1].data() };
        st.process (in, inCount, out, piece);
        for (int i = 0; i < piece; ++i)
        {
            const bool ended = v.shapeFrame (done + i, stretchOut[0][(size_t) i], stretchOut[1][(size_t) i]);
            if (v.inputEnded)
                --v.tailCount;
            if (ended || (v.inputEnded && v.tailCount < 1))
            {
                v.active = false;
                releaseStretcher (v);
                return;
            }
        }
        done += piece;
    }
}

void SamplerEngine::renderVoice (const EngineParams& params, SamplerVoice& v, float* left, float* right, int n,
                                 const Sends& sends, float* sub) noexcept
{
    if (! v.active || n <= 0)
        return;
    setUpCall (params, v, left, right, sends, sub);
    if (v.stretchSlot >= 0 && v.stretchSlot < (int) stretchers.size())
        renderStretched (params, v, n);
    else
        renderResampled (params, v, n);
}
} // namespace qv::sampler
