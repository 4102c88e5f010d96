// What moves a voice besides its key: the per-voice modulation routes and the voice's own LFOs,
// MPE's per-channel bend, pressure and timbre, the touch of a soft or hard key, and the length a
// sound that follows the song's tempo should have.

#include "sampler/dsp/VoiceEngine.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

uint32_t step (uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return state;
}

/** A generator output mapped to -1..1. */
float bipolar (uint32_t x) noexcept
{
    return (float) ((double) (x >> 8) * std::ldexp (1.0, -23) - 1.0);
}
} // namespace

float overrideKnobStart (OwnSetting setting) noexcept
{
    switch (setting)
    {
        case OwnSetting::eqMidHz: return 400.0f;
        case OwnSetting::compRatio: return 4.0f;
        case OwnSetting::compAttack: return 10.0f;
        case OwnSetting::compRelease: return 120.0f;
        default: return 0.0f;
    }
}

double tempoLengthRatio (const TempoOwner& owner, double lengthSeconds, double tempo, bool follow) noexcept
{
    const auto sync = owner.sync == TempoSync::followKit ? (follow ? TempoSync::fitToBars : TempoSync::asRecorded) : owner.sync;
    double ratio = 1.0;
    if (sync == TempoSync::fitToBars && owner.bpm > 0.0f && lengthSeconds > 0.0)
    {
        const double bars = owner.syncBars > 0.0f ? owner.syncBars : owner.bars;
        ratio = bars * 240.0 / juce::jlimit (20.0, 999.0, tempo) / lengthSeconds;
    }
    else if (sync == TempoSync::byRatio)
        ratio = owner.ratio;
    if (! (ratio > 0.0) || std::abs (ratio - 1.0) <= 0.002)
        return 1.0;
    return juce::jlimit (0.25, 4.0, std::round (ratio * 10000.0) / 10000.0);
}

void SamplerEngine::setUpTempo (SamplerVoice& v) const noexcept
{
    // The voice keeps what it needs of the sound that holds the tempo: the list it points into
    // may be replaced while it plays.
    const Zone* owner = v.zone;
    if (v.zone->parent != 0)
        for (const auto& z : currentSnapshot->zones)
            if (z.id == v.zone->parent)
            {
                owner = &z;
                break;
            }
    v.tempoOwner = TempoOwner::of (*owner);
    const auto* decoded = v.zone->sample.get();
    v.sourceSeconds = decoded != nullptr ? decoded->getLengthSeconds() : v.sample->getLengthSeconds();
    const double played = v.sample->getLengthSeconds();
    v.renderedRatio = v.sample != decoded && v.sourceSeconds > 0.0 ? (float) (played / v.sourceSeconds) : 1.0f;
}

double SamplerEngine::stretchTimeRatio (const EngineParams& params, const SamplerVoice& v, double pitchRatio) const noexcept
{
    const double wanted = v.isAudition ? 1.0 : tempoLengthRatio (v.tempoOwner, v.sourceSeconds, params.tempo, params.follow);
    const double residual = wanted / std::max (1.0e-3, (double) v.renderedRatio);
    return juce::jlimit (1.0 / 16.0, 16.0, pitchRatio * (std::abs (residual - 1.0) <= 0.002 ? 1.0 : residual));
}

bool SamplerEngine::wantsStretcher (const EngineParams& params, const SamplerVoice& v) const noexcept
{
    return v.mode == PlayMode::voice || std::abs (stretchTimeRatio (params, v, 1.0) - 1.0) > 0.002;
}

void SamplerEngine::startModulation (const EngineParams& params, SamplerVoice& v) noexcept
{
    v.random = step (voiceRandom);
    for (int i = 0; i < 3; ++i)
    {
        v.lfoPhase[i] = params.lfo[(size_t) i].phase;
        v.lfoHeld[i] = bipolar (step (v.random));
        v.lfoNext[i] = bipolar (step (v.random));
    }
    // Routes to the start move where the sound starts, once.
    double offset = 0.0;
    for (int r = 0; r < std::min (params.routeCount, (int) params.routes.size()); ++r)
    {
        const auto& route = params.routes[(size_t) r];
        if (route.code != 7 || (route.zoneId != 0 && route.zoneId != v.zoneId))
            continue;
        const int src = juce::jlimit (0, 4, route.source);
        const auto& lfo = params.lfo[(size_t) src];
        float c = lfo.value;
        if (src < 3)
        {
            if (lfo.retrigger)
                c = lfoWave (lfo.shape, v.lfoPhase[src], v.lfoHeld[src], v.lfoNext[src]);
            if (lfo.fadeInMs > 0.5f)
                c = 0.0f; // a fading LFO starts from nothing
        }
        offset += route.depth * 0.5 * c;
    }
    v.startOffset = offset;
}

void SamplerEngine::applyVoiceRoutes (const EngineParams& params, SamplerVoice& v, int n) noexcept
{
    v.setupEpoch = 0; // the routes move what the call's coefficients come from
    v.modCutoff = v.modResonance = v.modPitch = v.modPan = v.modLofi = v.modSpeed = 0.0f;
    v.modEq[0] = v.modEq[1] = v.modEq[2] = v.modAttack = v.modSustain = 0.0f;
    v.modVolume = v.modEcho = v.modRoom = 1.0f;
    const int count = std::min (params.routeCount, (int) params.routes.size());
    for (int r = 0; r < count; ++r)
    {
        const auto& route = params.routes[(size_t) r];
        if (route.zoneId != 0 && route.zoneId != v.zoneId)
            continue;
        const int src = juce::jlimit (0, 4, route.source);
        const auto& lfo = params.lfo[(size_t) src];
        float c = lfo.value;
        if (src < 3)
        {
            if (lfo.retrigger)
                c = lfoWave (lfo.shape, v.lfoPhase[src], v.lfoHeld[src], v.lfoNext[src]);
            if (lfo.fadeInMs > 0.5f)
                c *= (float) std::min (1.0, v.age / (lfo.fadeInMs * 0.001 * sampleRate));
        }
        c *= route.depth;
        switch (route.code)
        {
            case 0: v.modCutoff += c; break;
            case 1: v.modResonance += c; break;
            case 2: v.modPitch += c * (route.zoneId != 0 ? 24.0f : 48.0f); break;
            case 3: v.modPan += 2.0f * c; break;
            case 4: v.modVolume *= juce::jlimit (0.0f, 2.0f, 1.0f + c); break;
            case 5: v.modLofi += c; break;
            case 6: v.modSpeed += c; break;
            case 8: v.modEcho *= juce::jlimit (0.0f, 2.0f, 1.0f + c); break;
            case 9: v.modRoom *= juce::jlimit (0.0f, 2.0f, 1.0f + c); break;
            case 10: case 11: case 12: v.modEq[route.code - 10] += 12.0f * c; break;
            case 13: v.modAttack += c; break;
            case 14: v.modSustain += c; break;
            default: break; // 7 acts at the start, 15 on the sound's compressor
        }
    }
    for (int i = 0; i < 3; ++i)
    {
        const auto& lfo = params.lfo[(size_t) i];
        if (! lfo.retrigger)
            continue;
        v.lfoPhase[i] += n * (double) lfo.rateHz / sampleRate;
        if (v.lfoPhase[i] >= 1.0)
        {
            v.lfoPhase[i] -= std::floor (v.lfoPhase[i]);
            v.lfoHeld[i] = v.lfoNext[i];
            v.lfoNext[i] = bipolar (step (v.random));
        }
    }
}

void SamplerEngine::setUpTouch (const EngineParams& params, SamplerVoice& v) noexcept
{
    const auto& z = *v.zone;
    const float H = z.isOwn (OwnSetting::touch) ? juce::jlimit (0.0f, 1.0f, z.ownValue (OwnSetting::touch))
                                                : v.mode != PlayMode::beats ? juce::jlimit (0.0f, 1.0f, params.touch) : 0.0f;
    v.touchLow = v.touchBright = false;
    if (H < 0.005f)
        return;
    // Velocity 100 is the neutral touch: softer keys close a low-pass, harder ones brighten.
    constexpr float neutral = 100.0f / 127.0f;
    const float G = lastRawVelocity;
    if (G < neutral - 0.0001f)
    {
        const double fc = 20000.0 * std::pow (0.085, std::pow ((neutral - G) / neutral, 0.8) * H);
        if (fc <= 19000.0)
        {
            const double K = std::tan (pi * std::min (fc, 0.45 * sampleRate) / sampleRate);
            const double a = 1.0 / ((K + 1.4142) * K + 1.0);
            v.touchA = (float) a;
            v.touchB = (float) (a * K);
            v.touchC = (float) (a * K * K);
            v.touchLow = true;
        }
    }
    else if (G > neutral + 0.0001f)
    {
        const float g = std::min ((G - neutral) / (27.0f / 127.0f), 1.0f);
        v.touchBoost = std::pow (10.0f, 5.0f * H * g / 20.0f) - 1.0f;
        v.touchDrive = 1.0f + 1.2f * H * g;
        v.touchCoef = (float) std::exp (-2.0 * pi * 2500.0 / sampleRate);
        v.touchBright = true;
    }
}

void SamplerEngine::setChannelValue (int channel, float value, std::array<float, 17>& last, float SamplerVoice::*field) noexcept
{
    if (channel >= 1 && channel <= 16)
        last[(size_t) channel] = value;
    forEachVoice ([=] (SamplerVoice& v)
    {
        if (v.active && v.channel == channel)
            v.*field = value;
    });
    ++setupEpoch;
}

void SamplerEngine::setChannelBend (int channel, int value14) noexcept
{
    const float semis = (float) (juce::jlimit (0, 16383, value14) - 8192) * 48.0f / 8192.0f;
    setChannelValue (channel, semis, channelBend, &SamplerVoice::bend);
}

void SamplerEngine::setChannelPressure (int channel, int value) noexcept
{
    setChannelValue (channel, (float) juce::jlimit (0, 127, value) / 127.0f, channelPressure, &SamplerVoice::pressure);
}

void SamplerEngine::setChannelTimbre (int channel, int value) noexcept
{
    setChannelValue (channel, (float) juce::jlimit (0, 127, value) / 127.0f, channelTimbre, &SamplerVoice::timbre);
}
} // namespace qv::sampler
