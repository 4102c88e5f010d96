#include "sampler/dsp/VoiceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace qv::sampler
{
namespace
{
constexpr int maxGroups = 16;

uint32_t stepRandom (uint32_t& state) noexcept
{
    state = state * 1664525u + 1013904223u;
    return state;
}

const Sample* playedSample (const Zone& z) noexcept
{
    return z.rendered != nullptr ? z.rendered.get() : z.sample.get();
}

float curved (float velocity, int curve) noexcept
{
    const float v = juce::jlimit (0.0f, 1.0f, velocity);
    return curve == 0 ? std::pow (v, 0.6f) : curve == 2 ? std::pow (v, 1.6f) : v;
}

int to127 (float curvedVelocity) noexcept
{
    return juce::jlimit (1, 127, (int) std::nearbyint (curvedVelocity * 127.0f));
}
} // namespace

SamplerEngine::SamplerEngine()
{
    rrLast.fill (-1);
    playheads.fill (-1.0f);
    channelPressure.fill (0.5f);
    channelTimbre.fill (0.5f);
    for (int c = 0; c < 2; ++c)
    {
        stretchIn[c].assign ((size_t) maxStretchInput, 0.0f);
        stretchOut[c].assign ((size_t) maxPiece, 0.0f);
    }
}

void SamplerEngine::prepare (double rate) noexcept
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    allVoicesOff();
}

void SamplerEngine::setStretchers (std::vector<std::unique_ptr<VoiceStretcher>> pool)
{
    allVoicesOff();
    if (pool.size() > (size_t) maxStretchers)
        pool.resize ((size_t) maxStretchers);
    stretchers = std::move (pool);
    stretchRate = 0.0;
    stretcherBusy.fill (false);
    int longest = 0;
    for (const auto& s : stretchers)
        longest = std::max (longest, s->getInputLatency() * 4 + s->getOutputLatency() + 16);
    for (auto& b : priming)
        b.assign ((size_t) longest, 0.0f);
}

bool SamplerEngine::anyVoiceOn (const ZoneSnapshot* s) const noexcept
{
    auto on = [s] (const SamplerVoice& v) { return v.active && v.snapshot == s; };
    return std::any_of (voices.begin(), voices.end(), on) || std::any_of (audition.begin(), audition.end(), on);
}

void SamplerEngine::takeSnapshot (ZoneMailbox& mailbox) noexcept
{
    if (retiring != nullptr && ! anyVoiceOn (retiring) && mailbox.retire (retiring))
        retiring = nullptr;
    if (retiring == nullptr)
    {
        if (auto* next = mailbox.take())
        {
            ++setupEpoch;
            auto* old = currentSnapshot;
            currentSnapshot = next;
            bool kept = false;
            forEachVoice ([&] (SamplerVoice& v)
            {
                if (! v.active || v.snapshot != old)
                    return;
                const Zone* match = nullptr;
                for (const auto& z : next->zones)
                    if (z.id == v.zoneId && playedSample (z) == v.sample)
                    {
                        match = &z;
                        break;
                    }
                if (match != nullptr)
                {
                    v.snapshot = next;
                    v.zone = match;
                    return;
                }
                if (! v.isAudition && ! v.fading())
                    for (const auto& z : next->zones)
                        if (z.id == v.zoneId && z.sample != nullptr && z.sample == v.zone->sample && playedSample (z) != nullptr)
                        {
                            // Only the copy it plays changed (a stretched one came, or went):
                            // the sound goes on from there.
                            carryOnto (v, z);
                            break;
                        }
                v.startFade (sampleRate);
                kept = true;
            });
            if (old != nullptr && (kept || ! mailbox.retire (old)))
                retiring = old;
        }
    }
    takeAuditionRequests();
}

void SamplerEngine::letGo (ZoneMailbox& mailbox) noexcept
{
    allVoicesOff();
    seenPlay = playCount.load();
    seenStop = stopCount.load();
    if (retiring != nullptr)
        mailbox.retire (std::exchange (retiring, nullptr));
    if (currentSnapshot != nullptr)
        mailbox.retire (std::exchange (currentSnapshot, nullptr));
}

float SamplerEngine::rangeGain (float a, float lo, float hi, float fl, float fh) noexcept
{
    constexpr float halfPi = juce::MathConstants<float>::halfPi;
    const float low = fl > 0.0f ? std::sin (halfPi * juce::jlimit (0.0f, 1.0f, (a - (lo - 0.5f - fl)) / (2.0f * fl)))
                                : (a < lo ? 0.0f : 1.0f);
    const float high = fh > 0.0f ? std::sin (halfPi * juce::jlimit (0.0f, 1.0f, (hi + 0.5f + fh - a) / (2.0f * fh)))
                                 : (a > hi ? 0.0f : 1.0f);
    return low * high;
}

int SamplerEngine::findCandidates (const EngineParams& params, int note, int v127, bool releaseTrigger) noexcept
{
    // Every zone of the list is tested against the key and velocity before the candidates are
    // capped, so a large kit plays the zones under the key wherever they stand in the list.
    candidateCount = 0;
    const auto& zones = currentSnapshot->zones;
    const bool blends = params.keyBlend > 0.0f || params.layerBlend > 0.0f;
    const float keyBlend = juce::jlimit (0.0f, 1.0f, params.keyBlend);
    const float layerBlend = juce::jlimit (0.0f, 1.0f, params.layerBlend);
    for (const auto& z : zones)
    {
        if (candidateCount >= maxCandidates)
            break;
        if (z.onRelease != releaseTrigger || z.source)
            continue;
        const auto* s = playedSample (z);
        if (s == nullptr || s->getNumFrames() < 8)
            continue;
        // A fade is at most half the zone's own span plus one, which bounds how far outside its
        // range a zone can sound.
        const float reachKeys = blends ? 0.5f * (float) (z.keyHigh - z.keyLow + 1) + 0.5f : 0.0f;
        const float reachVel = blends ? 0.5f * (float) (z.velocityHigh - z.velocityLow + 1) + 0.5f : 0.0f;
        if (note < z.keyLow - reachKeys || note > z.keyHigh + reachKeys || v127 < z.velocityLow - reachVel || v127 > z.velocityHigh + reachVel)
            continue;

        float keyLow = 0.0f, keyHigh = 0.0f, velLow = 0.0f, velHigh = 0.0f;
        if (blends)
            for (const auto& o : zones)
            {
                if (&o == &z || o.source || o.onRelease != releaseTrigger)
                    continue;
                if (keyBlend > 0.0f && o.velocityLow <= z.velocityHigh && z.velocityLow <= o.velocityHigh)
                {
                    const float w = keyBlend * 0.5f * (float) (std::min (z.keyHigh - z.keyLow, o.keyHigh - o.keyLow) + 1);
                    if (o.keyHigh == z.keyLow - 1)
                        keyLow = w;
                    if (o.keyLow == z.keyHigh + 1)
                        keyHigh = w;
                }
                if (layerBlend > 0.0f && o.keyLow <= z.keyHigh && z.keyLow <= o.keyHigh)
                {
                    const float w = layerBlend * 0.5f * (float) (std::min (z.velocityHigh - z.velocityLow, o.velocityHigh - o.velocityLow) + 1);
                    if (o.velocityHigh == z.velocityLow - 1)
                        velLow = w;
                    if (o.velocityLow == z.velocityHigh + 1)
                        velHigh = w;
                }
            }
        const float gain = rangeGain ((float) note, (float) z.keyLow, (float) z.keyHigh, keyLow, keyHigh)
                           * rangeGain ((float) v127, (float) z.velocityLow, (float) z.velocityHigh, velLow, velHigh);
        if (gain > 0.001f)
            candidates[(size_t) candidateCount++] = { &z, gain };
    }
    return candidateCount;
}

void SamplerEngine::pickRoundRobin (const EngineParams& params, int note) noexcept
{
    const int n = juce::jlimit (0, 127, note);
    int handled[maxGroups] {};
    int handledCount = 0;
    for (int i = 0; i < candidateCount; ++i)
    {
        const int g = candidates[(size_t) i].zone->roundRobin;
        if (g == 0 || std::find (handled, handled + handledCount, g) != handled + handledCount)
            continue;
        if (handledCount < maxGroups)
            handled[handledCount++] = g;
        int members[maxGroups];
        int m = 0;
        for (int j = i; j < candidateCount && m < maxGroups; ++j)
            if (candidates[(size_t) j].zone->roundRobin == g)
                members[m++] = j;
        int r;
        if (params.randomTakes && m > 1)
        {
            do
            {
                const uint32_t s = stepRandom (rrRandom);
                r = (int) (((double) (s >> 8) * std::ldexp (1.0, -23) - 1.0) * 0.5 * m + 0.5 * m) % m;
            } while (r == rrLast[(size_t) n] % m);
        }
        else
            r = rrCounter[(size_t) n]++ % std::max (m, 1);
        rrLast[(size_t) n] = r;
        // The members not chosen drop out; compacting keeps the order of the rest.
        int out = 0;
        for (int j = 0; j < candidateCount; ++j)
        {
            const bool member = std::find (members, members + m, j) != members + m;
            if (! member || j == members[r])
                candidates[(size_t) out++] = candidates[(size_t) j];
            if (j == members[r])
                i = out - 1;
        }
        candidateCount = out;
    }
}

SamplerVoice& SamplerEngine::freeSlot() noexcept
{
    for (auto& v : voices)
        if (! v.active)
            return v;
    auto* quietest = &voices[0];
    for (auto& v : voices)
        if (v.fadeGain < quietest->fadeGain)
            quietest = &v;
    releaseStretcher (*quietest);
    return *quietest;
}

void SamplerEngine::releaseStretcher (SamplerVoice& v) noexcept
{
    if (v.stretchSlot >= 0 && v.stretchSlot < maxStretchers)
        stretcherBusy[(size_t) v.stretchSlot] = false;
    v.stretchSlot = -1;
}

void SamplerEngine::takeStretcher (const EngineParams& params, SamplerVoice& v) noexcept
{
    if (! wantsStretcher (params, v))
        return;
    for (int i = 0; i < (int) stretchers.size(); ++i)
        if (! stretcherBusy[(size_t) i])
        {
            stretcherBusy[(size_t) i] = true;
            v.stretchSlot = i;
            stretchers[(size_t) i]->reset();
            return;
        }
}

void SamplerEngine::startVoice (const EngineParams& params, int note, float velocity, int v127, bool mono,
                                float startPitch, bool releaseTrigger, float gain, float startOffsetMs) noexcept
{
    if (currentSnapshot == nullptr || findCandidates (params, note, v127, releaseTrigger) == 0)
        return;
    pickRoundRobin (params, note);

    const int limit = juce::jlimit (1, 32, params.poly);
    for (int c = 0; c < candidateCount; ++c)
    {
        const Zone& z = *candidates[(size_t) c].zone;
        if (z.trigger == Trigger::onAndOff && ! releaseTrigger)
        {
            bool released = false;
            for (auto& v : voices)
                if (v.active && v.toggle && v.zoneId == z.id && ! v.releasing && ! v.fading())
                {
                    v.enterRelease();
                    released = true;
                }
            if (released)
                continue;
        }
        if (z.choke >= 1 && z.choke <= 8)
            for (auto& v : voices)
                if (v.active && v.chokeGroup == z.choke && ! v.fading())
                    v.startFade (sampleRate);

        for (;;)
        {
            int sounding = 0;
            SamplerVoice* oldestReleasing = nullptr;
            SamplerVoice* oldest = nullptr;
            for (auto& v : voices)
            {
                if (! v.active || v.fading())
                    continue;
                ++sounding;
                if (oldest == nullptr || v.startOrder < oldest->startOrder)
                    oldest = &v;
                if (v.releasing && (oldestReleasing == nullptr || v.startOrder < oldestReleasing->startOrder))
                    oldestReleasing = &v;
            }
            if (sounding < limit || oldest == nullptr)
                break;
            (oldestReleasing != nullptr ? oldestReleasing : oldest)->startFade (sampleRate);
        }

        auto& v = freeSlot();
        v = SamplerVoice {};
        v.active = true;
        v.mono = mono;
        v.keyDown = ! releaseTrigger;
        v.snapshot = currentSnapshot;
        v.zone = &z;
        v.sample = playedSample (z);
        v.zoneId = z.id;
        if (! releaseTrigger)
            lastZoneId = z.id;
        v.note = note;
        v.mode = z.mode != PlayMode::followKit ? z.mode : kitModeFromCode (codeOf (params.mode));
        v.chokeGroup = z.choke;
        setUpTempo (v);
        takeStretcher (params, v);
        v.oneShot = releaseTrigger
                    || (! z.freeze && (z.trigger == Trigger::toTheEnd || (z.trigger == Trigger::automatic && v.mode == PlayMode::beats)));
        v.toggle = z.trigger == Trigger::onAndOff && ! releaseTrigger;
        const float a = juce::jlimit (0.0f, 1.0f, params.velocitySensitivity);
        v.velocityGain = (a * velocity * velocity + 1.0f - a) * gain;
        v.crossfadeGain = candidates[(size_t) c].gain;
        v.velocity = velocity;
        v.pitch = startPitch;
        v.targetPitch = (float) note;
        v.channel = lastChannel;
        v.startOrder = ++startCounter;
        const int ch = juce::jlimit (0, 16, v.channel);
        v.bend = channelBend[(size_t) ch];
        v.pressure = channelPressure[(size_t) ch];
        v.timbre = channelTimbre[(size_t) ch];
        startModulation (params, v);
        if (startOffsetMs > 0.0f)
            v.startOffset += startOffsetMs * 0.001 * v.sample->sampleRate / std::max (1, v.sample->getNumFrames());
        if (params.routeCount > 0)
            applyVoiceRoutes (params, v, 0);
        setUpTouch (params, v);
        v.envStage = 0;
        v.filterCountdown = 0;
        v.filterEnv = 1.0f;
    }
}

void SamplerEngine::fadeMonoVoices() noexcept
{
    for (auto& v : voices)
        if (v.active && v.mono)
            v.startFade (sampleRate);
}

int SamplerEngine::retuneMonoVoices (const EngineParams& params, int note, int v127, bool rangeTest) noexcept
{
    int retuned = 0;
    for (auto& v : voices)
    {
        if (! v.active || ! v.mono || v.fading() || v.releasing)
            continue;
        if (rangeTest && (v.zone->source || note < v.zone->keyLow || note > v.zone->keyHigh || v127 < v.zone->velocityLow || v127 > v.zone->velocityHigh))
            continue;
        v.note = note;
        v.targetPitch = (float) note;
        if (params.glide < 1.0f)
            v.pitch = (float) note;
        ++retuned;
    }
    return retuned;
}

void SamplerEngine::noteOn (const EngineParams& params, int note, float velocity, int channel) noexcept
{
    if (currentSnapshot == nullptr)
        return;
    ++setupEpoch;
    const float v = curved (velocity, params.velocityCurve);
    const int v127 = to127 (v);
    if (note >= 0 && note < 128)
    {
        noteOnTime[(size_t) note] = sampleCounter;
        noteOnVelocity[(size_t) note] = v;
    }
    lastChannel = channel;
    lastRawVelocity = velocity;

    if (! params.mono)
    {
        startVoice (params, note, v, v127, false, (float) note, false, 1.0f, 0.0f);
        return;
    }

    auto* end = std::remove_if (held.begin(), held.begin() + heldCount, [note] (const Held& h) { return h.note == note; });
    heldCount = (int) (end - held.begin());
    if (heldCount == maxHeld)
    {
        std::move (held.begin() + 1, held.end(), held.begin());
        --heldCount;
    }
    held[(size_t) heldCount++] = { note, v };

    if (params.legato && heldCount >= 2)
    {
        if (params.legatoJump < 0.5f)
        {
            if (retuneMonoVoices (params, note, v127, true) > 0)
            {
                lastNote = note;
                return;
            }
        }
        else
        {
            fadeMonoVoices();
            startVoice (params, note, v, v127, true, (float) note, false, 1.0f, params.legatoJump);
            lastNote = note;
            return;
        }
    }
    fadeMonoVoices();
    const float from = params.glide >= 1.0f && lastNote >= 0 ? (float) lastNote : (float) note;
    startVoice (params, note, v, v127, true, from, false, 1.0f, 0.0f);
    lastNote = note;
}

void SamplerEngine::noteOff (const EngineParams& params, int note) noexcept
{
    ++setupEpoch;
    if (currentSnapshot != nullptr && note >= 0 && note < 128)
    {
        const bool anyRelease = std::any_of (currentSnapshot->zones.begin(), currentSnapshot->zones.end(),
                                             [note] (const Zone& z) { return z.onRelease && note >= z.keyLow && note <= z.keyHigh; });
        if (anyRelease)
        {
            const float v = noteOnVelocity[(size_t) note];
            const double t = (double) (sampleCounter - noteOnTime[(size_t) note]) / std::max (sampleRate, 1.0);
            const float gain = (float) (std::exp (-t / 1.5) * 0.65 + 0.35) * v;
            startVoice (params, note, v, to127 (v), false, (float) note, true, gain, 0.0f);
        }
    }

    if (! params.mono)
    {
        for (auto& v : voices)
        {
            if (! v.active || v.note != note || ! v.keyDown)
                continue;
            v.keyDown = false;
            if (v.toggle)
                continue;
            if (sustain)
                v.sustained = true;
            else if (! v.oneShot)
                v.enterRelease();
        }
        return;
    }

    if (heldCount == 0)
        return;
    if (held[(size_t) heldCount - 1].note != note)
    {
        auto* end = std::remove_if (held.begin(), held.begin() + heldCount, [note] (const Held& h) { return h.note == note; });
        heldCount = (int) (end - held.begin());
        return;
    }
    --heldCount;
    if (heldCount == 0)
    {
        // The last key of a mono line lets go at once, whatever the pedal says.
        for (auto& v : voices)
            if (v.active && v.mono && v.note == note && ! v.toggle && ! v.oneShot)
            {
                v.keyDown = false;
                v.enterRelease();
            }
        return;
    }
    const auto top = held[(size_t) heldCount - 1];
    if (params.legato && retuneMonoVoices (params, top.note, 0, false) > 0)
    {
        lastNote = top.note;
        return;
    }
    fadeMonoVoices();
    const float from = params.glide >= 1.0f ? (float) note : (float) top.note;
    startVoice (params, top.note, top.velocity, to127 (top.velocity), true, from, false, 1.0f, 0.0f);
    lastNote = top.note;
}

void SamplerEngine::setSustain (bool down) noexcept
{
    ++setupEpoch;
    sustain = down;
    if (down)
        return;
    for (auto& v : voices)
        if (v.active && v.sustained && ! v.keyDown)
        {
            v.sustained = false;
            if (! v.oneShot)
                v.enterRelease();
        }
}

void SamplerEngine::fadeAll() noexcept
{
    forEachVoice ([this] (SamplerVoice& v)
    {
        if (v.active)
            v.startFade (sampleRate);
    });
    heldCount = 0;
    lastNote = -1;
    sustain = false;
}

void SamplerEngine::allVoicesOff() noexcept
{
    forEachVoice ([this] (SamplerVoice& v)
    {
        releaseStretcher (v);
        v.active = false;
    });
    stretcherBusy.fill (false);
    heldCount = 0;
    lastNote = -1;
    sustain = false;
}

void SamplerEngine::render (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                            const OutputBuses* buses, float* sub) noexcept
{
    settingsMayHaveChanged (params);
    sampleCounter += n;
    tempoSeen = params.tempo;
    followSeen = params.follow;
    float* subOut = params.subOn ? sub : nullptr;
    // A sound's own compressor renders its voices into 256-sample buffers first.
    const int chunk = currentSnapshot != nullptr && currentSnapshot->anyOwnCompressor ? SoundCompressor::size : std::max (n, 1);
    for (int pos = 0; pos < n; pos += chunk)
    {
        const int c = std::min (chunk, n - pos);
        OutputBuses moved;
        if (buses != nullptr)
            for (size_t b = 0; b < moved.left.size(); ++b)
            {
                moved.left[b] = buses->left[b] != nullptr ? buses->left[b] + pos : nullptr;
                moved.right[b] = buses->right[b] != nullptr ? buses->right[b] + pos : nullptr;
            }
        renderChunk (params, left + pos, right + pos, c, sends.advanced (pos), buses != nullptr ? &moved : nullptr,
                     subOut != nullptr ? subOut + pos : nullptr);
    }

    const SamplerVoice* latest = nullptr;
    for (int i = 0; i < numVoices; ++i)
    {
        const auto& v = voices[(size_t) i];
        playheads[(size_t) i] = v.active ? v.playhead : -1.0f;
        playheads[(size_t) (64 + i)] = v.active ? (float) v.zoneId : -1.0f;
        if (v.active && v.zone != nullptr && (latest == nullptr || v.startOrder >= latest->startOrder))
            latest = &v;
    }
    bool sounding = false;
    for (const auto& a : audition)
        if (a.active && ! a.fading())
        {
            latest = &a;
            sounding = true;
        }
    auditionSounding.store (sounding, std::memory_order_relaxed);
    recentZoneId = latest != nullptr ? latest->zoneId : -1;
    recentPlayhead = latest != nullptr ? latest->playhead : -1.0f;
}

void SamplerEngine::renderChunk (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                                 const OutputBuses* buses, float* sub) noexcept
{
    const int made = compressorCount();
    for (int i = 0; i < made; ++i)
        compressors[(size_t) i]->used = false;

    // Routes are evaluated every 32 samples; without any a voice renders the chunk in one call.
    const bool routed = params.routeCount > 0;
    const int piece = routed ? routePiece : n;
    for (int pos = 0; pos < n; pos += piece)
    {
        const int len = std::min (piece, n - pos);
        for (auto& v : voices)
        {
            if (! v.active)
                continue;
            if (routed)
                applyVoiceRoutes (params, v, len);
            renderInto (params, v, left, right, pos, len, n, sends, buses, sub);
        }
    }
    for (auto& a : audition)
        if (a.active)
            renderInto (params, a, left, right, 0, n, n, {}, buses, sub);
    runCompressors (params, left, right, n, sends, buses);
}

void SamplerEngine::renderInto (const EngineParams& params, SamplerVoice& v, float* left, float* right, int offset, int n,
                                int chunk, const Sends& sends, const OutputBuses* buses, float* sub) noexcept
{
    const int out = v.zone->outputBus;
    const bool onBus = buses != nullptr && out >= 1 && out <= 15 && buses->left[(size_t) out] != nullptr
                       && buses->right[(size_t) out] != nullptr;
    const int slot = v.zone->compressorSlot;
    if (slot >= 0 && slot < compressorCount() && chunk <= SoundCompressor::size)
    {
        auto& comp = *compressors[(size_t) slot];
        if (! comp.used)
        {
            std::fill (comp.left, comp.left + chunk, 0.0f);
            std::fill (comp.right, comp.right + chunk, 0.0f);
            comp.used = true;
            comp.zone = v.zone;
            comp.hasSends = false;
        }
        comp.hasSends = comp.hasSends || sends.echoLeft != nullptr || sends.roomLeft != nullptr;
        renderVoice (params, v, comp.left + offset, comp.right + offset, n, {}, onBus || sub == nullptr ? nullptr : sub + offset);
        return;
    }
    if (onBus)
        renderVoice (params, v, buses->left[(size_t) out] + offset, buses->right[(size_t) out] + offset, n, {}, nullptr);
    else
        renderVoice (params, v, left + offset, right + offset, n, sends.advanced (offset), sub == nullptr ? nullptr : sub + offset);
}

void SamplerEngine::settingsMayHaveChanged (const EngineParams& params) noexcept
{
    // The LFOs and the routes after them move every block; a voice takes them through its
    // routes, which work its coefficients out again themselves.
    if (std::memcmp (&params, setupParams.data(), setupParams.size()) != 0)
    {
        std::memcpy (setupParams.data(), &params, setupParams.size());
        ++setupEpoch;
    }
}

bool SamplerEngine::isQuiet() const noexcept
{
    auto on = [] (const SamplerVoice& v) { return v.active; };
    return std::none_of (voices.begin(), voices.end(), on) && std::none_of (audition.begin(), audition.end(), on)
           && heldCount == 0 && ! sustain && playCount.load (std::memory_order_acquire) == seenPlay
           && stopCount.load (std::memory_order_acquire) == seenStop;
}

int SamplerEngine::activeVoices() const noexcept
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const SamplerVoice& v) { return v.active; });
}
} // namespace qv::sampler
