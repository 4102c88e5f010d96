/*
 * Fills in the modulation fields that the render code reads from a voice. start seeds the voice's
 * random values and LFO phases and sums the start offset, setUpTouch fixes the velocity-dependent
 * filter or brightening, and applyRoutes later rebuilds the sums for each stretch of n frames. The
 * voice's zoneId, zone and mode must be set before these calls, and the sample rate comes from
 * prepare. Only start changes the engine-wide generator; afterwards each voice draws from its own.
 */
#include "sampler/dsp/VoiceModulation.h"

#include "framework/fx/LfoWave.h"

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
    // The top 24 bits fit a float exactly: 0 gives -1, 0x80000000 gives 0, and the largest output
    // stays just below 1.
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

void VoiceModulation::start (const EngineParams& params, SamplerVoice& v) noexcept
{
    // One draw from the shared generator seeds the voice's own, so voices started together get
    // different random values.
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
        // Sources 0 to 2 are LFOs that may run per voice; 3 and 4 use only the shared value. The
        // clamp keeps a bad source inside the array.
        const int src = juce::jlimit (0, 4, route.source);
        const auto& lfo = params.lfo[(size_t) src];
        float c = lfo.value;
        if (src < 3)
        {
            if (lfo.retrigger)
                c = fx::lfoWave (lfo.shape, v.lfoPhase[src], v.lfoHeld[src], v.lfoNext[src]);
            if (lfo.fadeInMs > 0.5f)
                c = 0.0f; // a fading LFO starts from nothing
        }
        offset += route.depth * 0.5 * c;
    }
    v.startOffset = offset;
}

void VoiceModulation::applyRoutes (const EngineParams& params, SamplerVoice& v, int n) const noexcept
{
    v.setupEpoch = 0; // the routes move what the call's coefficients come from
    // Sums begin at 0 and factors at 1, so a voice with no matching route is left unmodulated and
    // nothing accumulates between calls.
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
                c = fx::lfoWave (lfo.shape, v.lfoPhase[src], v.lfoHeld[src], v.lfoNext[src]);
            // The fade-in follows the voice's age, even for a shared LFO: 500 ms at 48000 Hz is
            // 24000 frames, so at age 6000 the LFO has a quarter of its depth.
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
            // The limit holds per route, not for the product: two routes with c = 0.5 give 1.5 *
            // 1.5 = 2.25.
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
    // The phases move once per call and after the routes, so every route in a call sees the same
    // LFO position.
    for (int i = 0; i < 3; ++i)
    {
        const auto& lfo = params.lfo[(size_t) i];
        if (! lfo.retrigger)
            continue;
        v.lfoPhase[i] += n * (double) lfo.rateHz / sampleRate;
        if (v.lfoPhase[i] >= 1.0)
        {
            v.lfoPhase[i] -= std::floor (v.lfoPhase[i]);
            // The old target becomes the held value, so a random shape moving between the two
            // stays continuous over the wrap.
            v.lfoHeld[i] = v.lfoNext[i];
            v.lfoNext[i] = bipolar (step (v.random));
        }
    }
}

void VoiceModulation::setUpTouch (const EngineParams& params, SamplerVoice& v, float rawVelocity) const noexcept
{
    const auto& z = *v.zone;
    // A zone's own touch applies in every mode, while the shared one is ignored in beats mode.
    const float H = z.isOwn (OwnSetting::touch) ? juce::jlimit (0.0f, 1.0f, z.ownValue (OwnSetting::touch))
                                                : v.mode != PlayMode::beats ? juce::jlimit (0.0f, 1.0f, params.touch) : 0.0f;
    v.stages.touchLow = v.stages.touchBright = false;
    if (H < 0.005f)
        return;
    // Velocity 100 is the neutral touch: softer keys close a low-pass, harder ones brighten.
    constexpr float neutral = 100.0f / 127.0f;
    const float G = rawVelocity;
    if (G < neutral - 0.0001f)
    {
        // At full touch the cutoff falls from 20000 Hz near neutral to 1700 Hz at velocity 0.
        // Above 19000 Hz the low-pass is left off.
        const double fc = 20000.0 * std::pow (0.085, std::pow ((neutral - G) / neutral, 0.8) * H);
        if (fc <= 19000.0)
        {
            // Same filter form as designVoiceFilter, with a fixed damping of about the square root
            // of 2, which gives no resonant peak.
            const double K = std::tan (pi * std::min (fc, 0.45 * sampleRate) / sampleRate);
            const double a = 1.0 / ((K + 1.4142) * K + 1.0);
            v.stages.touchA = (float) a;
            v.stages.touchB = (float) (a * K);
            v.stages.touchC = (float) (a * K * K);
            v.stages.touchLow = true;
        }
    }
    else if (G > neutral + 0.0001f)
    {
        // g reaches 1 at velocity 127; at full touch that is a 5 dB boost, stored as the extra
        // gain 0.778, and a drive of 2.2.
        const float g = std::min ((G - neutral) / (27.0f / 127.0f), 1.0f);
        v.stages.touchBoost = std::pow (10.0f, 5.0f * H * g / 20.0f) - 1.0f;
        v.stages.touchDrive = 1.0f + 1.2f * H * g;
        v.stages.touchCoef = (float) std::exp (-2.0 * pi * 2500.0 / sampleRate);
        v.stages.touchBright = true;
    }
}
} // namespace qv::sampler
