/*
 * Builds compressor slots on the message thread and, chunk by chunk on the audio thread, turns
 * what the voices summed into a slot into a gain-reduced signal at its destination. A chunk goes
 * through beginChunk, then serving for its voices, then run; the slot's used flag links the three.
 * The envelope, in dB of reduction, carries over between chunks, and its maximum is published for
 * peakReduction and takeReduction.
 */
#include "sampler/dsp/SoundCompressors.h"

#include "framework/shell/Maximum.h"

#include <cmath>

namespace qv::sampler
{
void SoundCompressors::assign (ZoneSnapshot& snapshot)
{
    slots.assign (snapshot, [this] (int slot) { make (slot); });
}

void SoundCompressors::make (int index)
{
    // A slot already built is kept, so asking for it again never replaces a compressor the audio
    // thread may be using.
    if (index < 0 || index >= maxSlots || compressors[(size_t) index] != nullptr)
        return;
    compressors[(size_t) index] = std::make_unique<SoundCompressor>();
    // Slots are made in order; the count grows only once the slot is whole.
    if (made.load (std::memory_order_relaxed) == index)
        made.store (index + 1, std::memory_order_release);
}

float SoundCompressors::peakReduction (int slot) const noexcept
{
    if (slot < 0 || slot >= count())
        return 0.0f;
    return compressors[(size_t) slot]->peakReduction.load (std::memory_order_relaxed);
}

float SoundCompressors::takeReduction (int32_t zoneId) noexcept
{
    if (zoneId == 0)
        return 0.0f;
    const int built = count();
    // Bounded by both counts, so an owner is matched only where a compressor has been built.
    for (int i = 0; i < std::min (built, slots.count()); ++i)
        if (slots.ownerOf (i) == zoneId)
            return shell::takeMax (compressors[(size_t) i]->peakReduction);
    return 0.0f;
}

void SoundCompressors::run (const EngineParams& params, double sampleRate, float* left, float* right, int n, const Sends& sends,
                            const OutputBuses* buses) noexcept
{
    const int built = count();
    for (int i = 0; i < built; ++i)
    {
        auto& comp = *compressors[(size_t) i];
        if (! comp.used)
        {
            // The coefficient is per sample, so its nth power equals n release steps towards zero.
            // Below 0.0001 dB the pow is saved and the remainder stays.
            if (comp.envelope > 1.0e-4f)
                comp.envelope *= std::pow (comp.releaseCoef, (float) n);
            continue;
        }
        comp.used = false;
        const Zone& z = *comp.zone;
        // A slot can pass to another sound; its envelope restarts at zero so the old sound's
        // reduction does not duck the new one.
        if (z.id != comp.envZoneId)
        {
            comp.envZoneId = z.id;
            comp.envelope = 0.0f;
        }
        float* outL = left;
        float* outR = right;
        const int out = z.outputBus;
        const bool onBus = buses != nullptr && out >= 1 && out <= 15 && buses->left[(size_t) out] != nullptr
                           && buses->right[(size_t) out] != nullptr;
        if (onBus)
        {
            outL = buses->left[(size_t) out];
            outR = buses->right[(size_t) out];
        }
        // A sound that goes to its own bus feeds no sends from here.
        const bool feedSends = comp.hasSends && ! onBus;

        float threshold = z.ownOr (OwnSetting::compThreshold, 0.0f);
        for (int r = 0; r < std::min (params.routeCount, (int) params.routes.size()); ++r)
        {
            const auto& route = params.routes[(size_t) r];
            // Matching routes add up before the clamp below: depth 0.5 with an LFO value of 1
            // raises the threshold by 12 dB.
            if (route.code == 15 && route.zoneId == z.id)
                threshold += route.depth * 24.0f * params.lfo[(size_t) juce::jlimit (0, 4, route.source)].value;
        }
        threshold = juce::jlimit (-60.0f, 0.0f, threshold);
        const float ratio = juce::jlimit (1.0f, 30.0f, z.ownOr (OwnSetting::compRatio, 4.0f));
        const double attackMs = std::max (0.05f, z.ownOr (OwnSetting::compAttack, 10.0f));
        const double releaseMs = std::max (5.0f, z.ownOr (OwnSetting::compRelease, 120.0f));
        // One-pole coefficients: after the set time about 37 % of the distance to the target is
        // left. An attack of 10 ms at 48 kHz is 480 samples, giving exp(-1/480), about 0.998.
        const float attackCoef = (float) std::exp (-1.0 / (attackMs * 0.001 * sampleRate));
        const float releaseCoef = (float) std::exp (-1.0 / (releaseMs * 0.001 * sampleRate));
        const float slope = 1.0f - 1.0f / ratio;
        // Automatic gain returns half the reduction a full-scale peak would get: threshold -20 dB
        // at ratio 4 has slope 0.75, so 7.5 dB.
        const float autoGain = z.ownOr (OwnSetting::compAuto, 0.0f) > 0.5f ? -threshold * slope * 0.5f : 0.0f;
        const float gain = std::pow (10.0f, (autoGain + z.ownOr (OwnSetting::compMakeup, 0.0f)) / 20.0f);

        float env = comp.envelope, peak = 0.0f;
        for (int k = 0; k < n; ++k)
        {
            const float level = std::max (std::abs (comp.left[k]), std::abs (comp.right[k]));
            // Near silence skips the logarithm, which has no finite value at zero; -120 simply
            // counts as under the threshold.
            const float over = level > 1.0e-6f ? 20.0f * std::log10 (level) - threshold : -120.0f;
            const float target = over > 0.0f ? over * slope : 0.0f;
            env = target + (env - target) * (target > env ? attackCoef : releaseCoef);
            peak = std::max (peak, env);
            const float g = std::pow (10.0f, -env / 20.0f) * gain;
            const float l = comp.left[k] * g, r = comp.right[k] * g;
            outL[k] += l;
            outR[k] += r;
            if (feedSends)
            {
                if (sends.echoLeft != nullptr && sends.echoRight != nullptr)
                {
                    sends.echoLeft[k] += l * z.echoSend;
                    sends.echoRight[k] += r * z.echoSend;
                }
                if (sends.roomLeft != nullptr && sends.roomRight != nullptr)
                {
                    sends.roomLeft[k] += l * z.roomSend;
                    sends.roomRight[k] += r * z.roomSend;
                }
            }
        }
        comp.envelope = env;
        comp.releaseCoef = releaseCoef;
        shell::raiseMax (comp.peakReduction, peak);
    }
}
} // namespace qv::sampler
