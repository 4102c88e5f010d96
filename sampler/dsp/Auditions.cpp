/*
 * Turns the editor's play, range and stop requests into fades and starts of two audition voices.
 * The message thread writes a request into atomics and raises a counter; take compares the
 * counters with the values it saw last, fades what sounds and fills the next voice from the
 * snapshot. Stops are handled before plays, so a voice started in a call is not faded by it.
 */
#include "sampler/dsp/Auditions.h"

namespace qv::sampler
{
void Auditions::play (int32_t zoneId, float from, float to, bool loop) noexcept
{
    auditionStart.store (juce::jlimit (0.0f, 1.0f, std::min (from, to)), std::memory_order_relaxed);
    auditionEnd.store (juce::jlimit (0.0f, 1.0f, std::max (from, to)), std::memory_order_relaxed);
    auditionLoop.store (loop, std::memory_order_relaxed);
    auditionZoneId.store (zoneId, std::memory_order_relaxed);
    // Raised last, with release: once take sees the new count through its acquire load, the four
    // values stored above are visible to it too.
    playCount.fetch_add (1, std::memory_order_release);
}

void Auditions::setRange (float from, float to) noexcept
{
    auditionStart.store (juce::jlimit (0.0f, 1.0f, std::min (from, to)), std::memory_order_relaxed);
    auditionEnd.store (juce::jlimit (0.0f, 1.0f, std::max (from, to)), std::memory_order_relaxed);
}

void Auditions::stop() noexcept
{
    stopCount.fetch_add (1, std::memory_order_release);
}

void Auditions::take (const ZoneSnapshot* currentSnapshot, double sampleRate, int64_t& startCounter, StretcherPool& pool) noexcept
{
    auto fadeAuditions = [this, sampleRate]
    {
        for (auto& a : audition)
            if (a.active && ! a.fading())
                a.startFade (sampleRate);
    };
    const int stops = stopCount.load (std::memory_order_acquire);
    if (stops != seenStop)
    {
        seenStop = stops;
        fadeAuditions();
    }
    const int plays = playCount.load (std::memory_order_acquire);
    if (plays == seenPlay)
        return;
    // Marked as seen before the checks below, so a play with an unknown id or a sound under 8
    // frames is dropped, not tried again.
    seenPlay = plays;
    fadeAuditions();
    if (currentSnapshot == nullptr)
        return;
    const int32_t id = auditionZoneId.load (std::memory_order_relaxed);
    const Zone* zone = nullptr;
    for (const auto& z : currentSnapshot->zones)
        if (z.id == id)
            zone = &z;
    const Sample* sample = zone == nullptr ? nullptr : zone->rendered != nullptr ? zone->rendered.get() : zone->sample.get();
    if (sample == nullptr || sample->getNumFrames() < 8)
        return;

    auto& a = audition[(size_t) nextAudition];
    nextAudition ^= 1;
    // The pool gets the voice before the reset below wipes what it held.
    pool.release (a);
    a = SamplerVoice {};
    a.active = true;
    a.isAudition = true;
    a.auditionLoop = auditionLoop.load (std::memory_order_relaxed);
    a.snapshot = currentSnapshot;
    a.zone = zone;
    a.sample = sample;
    a.zoneId = zone->id;
    a.note = zone->root;
    a.pitch = a.targetPitch = (float) zone->root;
    a.oneShot = true;
    a.velocityGain = 0.9f;
    a.velocity = 0.9f;
    a.mode = zone->mode == PlayMode::beats ? PlayMode::beats : PlayMode::melodic;
    a.startOrder = ++startCounter;
    a.envStage = 0;
}
} // namespace qv::sampler
