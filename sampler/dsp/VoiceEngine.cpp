/*
 * Turns key, pedal and per-channel controller events into changes on a fixed array of voices, and
 * moves those voices from one zone list to the next. A key passes through the velocity curve and,
 * in mono, the stack of held keys, which decides between retuning the sounding voice and starting
 * a new one. New notes, release sounds and the return to an older mono key meet in startVoice,
 * which chokes, makes room and fills a slot. Voices point into the zone list they started from, so
 * a replaced list is held until none of them uses it. Without a current list notes start nothing,
 * so takeSnapshot has to come first.
 */
#include "sampler/dsp/VoiceEngine.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace qv::sampler
{
namespace
{
// Curve 0 lifts soft playing and curve 2 lowers it: a velocity of 0.5 becomes about 0.66 or 0.33.
// Any other code leaves the clamped velocity as it is.
float curved (float velocity, int curve) noexcept
{
    const float v = juce::jlimit (0.0f, 1.0f, velocity);
    return curve == 0 ? std::pow (v, 0.6f) : curve == 2 ? std::pow (v, 1.6f) : v;
}

// The floor is 1, so even a velocity of 0 can match a zone whose range starts at 1.
int to127 (float curvedVelocity) noexcept
{
    return juce::jlimit (1, 127, (int) std::nearbyint (curvedVelocity * 127.0f));
}
} // namespace

// Pressure and timbre start in the middle, so a note on a channel that has sent neither begins at
// 0.5 and not at the bottom of the range.
SamplerEngine::SamplerEngine()
{
    playheads.fill (-1.0f);
    channelPressure.fill (0.5f);
    channelTimbre.fill (0.5f);
}

void SamplerEngine::prepare (double rate) noexcept
{
    sampleRate = rate > 0.0 ? rate : 48000.0;
    setup.prepare (sampleRate);
    modulation.prepare (sampleRate);
    allVoicesOff();
}

void SamplerEngine::setStretchers (std::vector<std::unique_ptr<VoiceStretcher>> pool)
{
    // Voices refer to their stretcher by a slot number in the pool, so they have to let go before
    // the pool is exchanged.
    allVoicesOff();
    stretchers.set (std::move (pool));
}

void SamplerEngine::prepareStretchers (double rate)
{
    if (rate <= 0.0)
        rate = 48000.0;
    // With a pool that already fits only the voices are freed, which keeps the promise that every
    // voice is free after this call on either path.
    if (stretchers.isBuiltFor (rate))
    {
        allVoicesOff();
        return;
    }
    setStretchers (StretcherPool::build (rate));
    stretchers.builtFor (rate);
}

// Fading voices count too, as they read their zone until the fade has ended; so do auditions.
bool SamplerEngine::anyVoiceOn (const ZoneSnapshot* s) const noexcept
{
    auto on = [s] (const SamplerVoice& v) { return v.active && v.snapshot == s; };
    return std::any_of (voices.begin(), voices.end(), on) || std::any_of (auditions.voices().begin(), auditions.voices().end(), on);
}

void SamplerEngine::takeSnapshot (ZoneMailbox& mailbox) noexcept
{
    // Tried again on each call: the old list stays in retiring while a voice plays from it or the
    // mailbox does not accept it.
    if (retiring != nullptr && ! anyVoiceOn (retiring) && mailbox.retire (retiring))
        retiring = nullptr;
    // No further list is taken while one still waits to go back, so the engine holds two at most:
    // the current one and the one retiring.
    if (retiring == nullptr)
    {
        if (auto* next = mailbox.take())
        {
            setup.changed();
            auto* old = currentSnapshot;
            // Set before the voices are walked, because carryOnto binds its new voice to
            // currentSnapshot. When the walk reaches that new voice, its list is no longer the old
            // one and it is passed over.
            currentSnapshot = next;
            bool kept = false;
            forEachVoice ([&] (SamplerVoice& v)
            {
                if (! v.active || v.snapshot != old)
                    return;
                const Zone* match = nullptr;
                // Both the id and the played sample object have to agree. The same id with another
                // sample object would leave the read position pointing into different audio.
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
                // A voice already fading is not carried, since that would bring back a sound on
                // its way out. The old list has not been retired yet, so v.zone can still be read
                // here.
                if (! v.isAudition && ! v.fading())
                    for (const auto& z : next->zones)
                        if (z.id == v.zoneId && z.sample != nullptr && z.sample == v.zone->sample && playedSample (z) != nullptr)
                        {
                            // Only the copy it plays changed (a stretched one came, or went):
                            // the sound goes on from there.
                            carryOnto (v, z);
                            break;
                        }
                // Reached after a carry as well: the old voice fades while its copy fades in. It
                // stays bound to the old list, and kept stops that list from going back now.
                v.startFade (sampleRate);
                kept = true;
            });
            if (old != nullptr && (kept || ! mailbox.retire (old)))
                retiring = old;
        }
    }
    auditions.take (currentSnapshot, sampleRate, startCounter, stretchers);
}

void SamplerEngine::letGo (ZoneMailbox& mailbox) noexcept
{
    // Comes first, so that no voice still points into a list when it is handed back.
    allVoicesOff();
    auditions.forget();
    if (retiring != nullptr)
        mailbox.retire (std::exchange (retiring, nullptr));
    if (currentSnapshot != nullptr)
        mailbox.retire (std::exchange (currentSnapshot, nullptr));
}

SamplerVoice& SamplerEngine::freeSlot() noexcept
{
    for (auto& v : voices)
        if (! v.active)
            return v;
    // With every slot in use, the voice with the lowest fade gain is given up. Its stretcher goes
    // back to the pool first, because the caller overwrites the voice and with it the slot number.
    auto* quietest = &voices[0];
    for (auto& v : voices)
        if (v.fadeGain < quietest->fadeGain)
            quietest = &v;
    stretchers.release (*quietest);
    return *quietest;
}

void SamplerEngine::takeStretcher (const EngineParams& params, SamplerVoice& v) noexcept
{
    if (VoiceSetup::wantsStretcher (params, v))
        stretchers.take (v);
}

void SamplerEngine::startVoice (const EngineParams& params, int note, float velocity, int v127, bool mono,
                                float startPitch, bool releaseTrigger, float gain, float startOffsetMs) noexcept
{
    if (currentSnapshot == nullptr || picker.find (*currentSnapshot, params, note, v127, releaseTrigger) == 0)
        return;
    picker.pickRoundRobin (params, note);

    const int limit = juce::jlimit (1, 32, params.poly);
    for (int c = 0; c < picker.count(); ++c)
    {
        const Zone& z = *picker[c].zone;
        // A second press of an on-and-off zone releases what the first one started and starts
        // nothing for that zone. Voices already releasing or fading don't count, so a press during
        // the release starts the sound anew.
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

        // Each pass fades one voice, which then no longer counts, until the new voice fits. With a
        // limit of 8 and 8 sounding, one fades, 7 remain and the loop ends. The oldest releasing
        // voice goes before the oldest held one. This runs for each zone of the note, so layers
        // make room one by one.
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
        // A release sound starts with its key up, so the loop in noteOff that follows its start
        // does not release it again.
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
        setup.setUpTempo (v, *currentSnapshot);
        takeStretcher (params, v);
        // A one-shot voice ignores the key going up. Release sounds have to be one-shot, as no
        // later key-up would reach them; a frozen zone is one only when it plays as a release
        // sound.
        v.oneShot = releaseTrigger
                    || (! z.freeze && (z.trigger == Trigger::toTheEnd || (z.trigger == Trigger::automatic && v.mode == PlayMode::beats)));
        v.toggle = z.trigger == Trigger::onAndOff && ! releaseTrigger;
        const float a = juce::jlimit (0.0f, 1.0f, params.velocitySensitivity);
        // Sensitivity blends between full level and the square of the velocity. At velocity 0.5,
        // sensitivity 1 gives 0.25, 0.5 gives 0.625 and 0 gives 1, each times gain.
        v.velocityGain = (a * velocity * velocity + 1.0f - a) * gain;
        v.crossfadeGain = picker[c].gain;
        v.velocity = velocity;
        v.pitch = startPitch;
        v.targetPitch = (float) note;
        v.channel = lastChannel;
        v.startOrder = ++startCounter;
        const int ch = juce::jlimit (0, 16, v.channel);
        // The channel's latest values are taken over at the start, so a bend sent ahead of the
        // note is heard from its first sample.
        v.bend = channelBend[(size_t) ch];
        v.pressure = channelPressure[(size_t) ch];
        v.timbre = channelTimbre[(size_t) ch];
        modulation.start (params, v);
        // Milliseconds become a fraction of the sample's length: 50 ms into 96000 frames at 48 kHz
        // is 2400 frames, or 0.025.
        if (startOffsetMs > 0.0f)
            v.startOffset += startOffsetMs * 0.001 * v.sample->sampleRate / std::max (1, v.sample->getNumFrames());
        if (params.routeCount > 0)
            modulation.applyRoutes (params, v, 0);
        modulation.setUpTouch (params, v, lastRawVelocity);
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

// Returns how many voices were moved; 0 tells the caller to start a new voice instead.
int SamplerEngine::retuneMonoVoices (const EngineParams& params, int note, int v127, bool rangeTest) noexcept
{
    int retuned = 0;
    for (auto& v : voices)
    {
        if (! v.active || ! v.mono || v.fading() || v.releasing)
            continue;
        // A voice can only slide to a key its own zone covers at this velocity; otherwise the new
        // key may belong to another sound and needs a voice of its own.
        if (rangeTest && (v.zone->source || note < v.zone->keyLow || note > v.zone->keyHigh || v127 < v.zone->velocityLow || v127 > v.zone->velocityHigh))
            continue;
        v.note = note;
        v.targetPitch = (float) note;
        // Without glide the pitch jumps to the target. With glide it stays where it is and only
        // the target moves.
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
    setup.changed();
    const float v = curved (velocity, params.velocityCurve);
    const int v127 = to127 (v);
    if (note >= 0 && note < 128)
    {
        // Kept for noteOff, which needs the time held and the curved velocity to set the level of
        // a release sound.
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

    // A key pressed again moves to the top instead of standing in the stack twice. When 32 keys
    // are held, the oldest is forgotten to make room.
    auto* end = std::remove_if (held.begin(), held.begin() + heldCount, [note] (const Held& h) { return h.note == note; });
    heldCount = (int) (end - held.begin());
    if (heldCount == maxHeld)
    {
        std::move (held.begin() + 1, held.end(), held.begin());
        --heldCount;
    }
    held[(size_t) heldCount++] = { note, v };

    // The new key is already on the stack, so 2 means that another key is still held beneath it.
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
    // The fade comes before the start, because the new voice is mono too and would otherwise be
    // faded with the rest.
    fadeMonoVoices();
    const float from = params.glide >= 1.0f && lastNote >= 0 ? (float) lastNote : (float) note;
    startVoice (params, note, v, v127, true, from, false, 1.0f, 0.0f);
    lastNote = note;
}

void SamplerEngine::noteOff (const EngineParams& params, int note) noexcept
{
    setup.changed();
    if (currentSnapshot != nullptr && note >= 0 && note < 128)
    {
        const bool anyRelease = std::any_of (currentSnapshot->zones.begin(), currentSnapshot->zones.end(),
                                             [note] (const Zone& z) { return z.onRelease && note >= z.keyLow && note <= z.keyHigh; });
        if (anyRelease)
        {
            const float v = noteOnVelocity[(size_t) note];
            const double t = (double) (sampleCounter - noteOnTime[(size_t) note]) / std::max (sampleRate, 1.0);
            // The longer the key was held, the softer the release sound: the factor is 1 at once,
            // about 0.59 after 1.5 s, and nears 0.35 for long notes.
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
            // With the pedal down the voice is only marked, and setSustain releases it later.
            // One-shot voices are marked too, but setSustain lets them play on.
            if (sustain)
                v.sustained = true;
            else if (! v.oneShot)
                v.enterRelease();
        }
        return;
    }

    if (heldCount == 0)
        return;
    // A key that is not on top isn't the one sounding, so it only leaves the stack.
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
    // Going back to an older key keeps the voice whatever its zone's range, so the velocity of 0
    // passed here is not looked at.
    if (params.legato && retuneMonoVoices (params, top.note, 0, false) > 0)
    {
        lastNote = top.note;
        return;
    }
    fadeMonoVoices();
    // With 60 and 64 held and 64 let go, a glide runs from 64 back down to 60. The stored velocity
    // has been through the curve already and is not curved again.
    const float from = params.glide >= 1.0f ? (float) note : (float) top.note;
    startVoice (params, top.note, top.velocity, to127 (top.velocity), true, from, false, 1.0f, 0.0f);
    lastNote = top.note;
}

void SamplerEngine::setSustain (bool down) noexcept
{
    setup.changed();
    sustain = down;
    if (down)
        return;
    // Voices whose key is still down are left alone; their own key-up will end them.
    for (auto& v : voices)
        if (v.active && v.sustained && ! v.keyDown)
        {
            v.sustained = false;
            if (! v.oneShot)
                v.enterRelease();
        }
}

void SamplerEngine::setChannelValue (int channel, float value, std::array<float, 17>& last, float SamplerVoice::*field) noexcept
{
    // The table has 17 places so that channels 1 to 16 index it directly. Another channel number
    // is not remembered, which keeps the write inside the array.
    if (channel >= 1 && channel <= 16)
        last[(size_t) channel] = value;
    forEachVoice ([=] (SamplerVoice& v)
    {
        if (v.active && v.channel == channel)
            v.*field = value;
    });
    setup.changed();
}

void SamplerEngine::setChannelBend (int channel, int value14) noexcept
{
    // The centre value 8192 gives 0, 12288 gives +24 semitones and 0 gives -48. The top value
    // 16383 stops just short of +48.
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

// Voices stay active until their fades end, so their slots and zone list remain in use for that
// time. The channels' bend, pressure and timbre are kept.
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
        stretchers.release (v);
        v.active = false;
    });
    stretchers.freeAll();
    heldCount = 0;
    lastNote = -1;
    sustain = false;
}

// A held key or the pedal alone prevents quiet even when nothing sounds, as does a voice in the
// last moments of its fade.
bool SamplerEngine::isQuiet() const noexcept
{
    auto on = [] (const SamplerVoice& v) { return v.active; };
    return std::none_of (voices.begin(), voices.end(), on)
           && std::none_of (auditions.voices().begin(), auditions.voices().end(), on) && heldCount == 0 && ! sustain
           && auditions.allTaken();
}

// Counts fading voices as well, so it can exceed the polyphony limit; auditions are left out.
int SamplerEngine::activeVoices() const noexcept
{
    return (int) std::count_if (voices.begin(), voices.end(), [] (const SamplerVoice& v) { return v.active; });
}
} // namespace qv::sampler
