#pragma once

// The first voice path of the sampler: each note plays the zones under its key and velocity at
// the pitch the key asks (resampled by linear interpolation), with a linear attack, decay to a
// sustain level and a release, the zone's gain, pan and choke group, and its loop while held.
// It stands where the full voice engine will: the processor hands it the block's settings and
// its notes, and it takes the zone list through the mailbox, so replacing it touches neither.
//
// Threading contract: audio thread only after prepare (message thread, not while processing).
// The zone list arrives through ZoneMailbox::take (lock-free); the snapshot played before goes
// back through ZoneMailbox::retire, so nothing is freed here. Voices point into the snapshot
// they play; a new snapshot re-binds them by zone id (same id, same sample), and the others fade
// out in 5 ms on the old snapshot, which is retired once none of them sounds (or at once when yet
// another list arrives first). Nothing here allocates, locks or waits.

#include "sampler/dsp/ZoneList.h"

#include <array>

namespace qv::sampler
{
/** What a block plays with: plain values in the parameters' own units. */
struct SimpleVoiceParams
{
    float attackMs = 2.0f, decayMs = 600.0f, sustain = 1.0f, releaseMs = 250.0f;
    float velocitySense = 0.6f;
    float tuneSemitones = 0.0f; // the kit's tune and transpose together
    float bendSemitones = 0.0f; // the wheel's current bend
    float speed = 1.0f;         // playback rate factor
    int kitMode = 1;            // 0 beats, 1 melodic, 2 voice, 3 classic
    int maxVoices = 32;
};

class SimpleVoices
{
public:
    static constexpr int numVoices = 32;

    void prepare (double sampleRate) noexcept;
    /** Silences every voice at once and forgets held keys (the snapshot stays). */
    void reset() noexcept;

    /** Takes a newly published zone list, if any, re-binding the voices (audio thread). */
    void update (ZoneMailbox& mailbox) noexcept;
    /** The snapshot being played, null before the first one. */
    const ZoneSnapshot* current() const noexcept { return snapshot; }
    /** Retires the snapshot being played (the processor's release, before the mailbox goes). */
    void letGo (ZoneMailbox& mailbox) noexcept;

    void noteOn (int key, int velocity, const SimpleVoiceParams& params) noexcept;
    void noteOff (int key, const SimpleVoiceParams& params) noexcept;
    void setSustainPedal (bool down, const SimpleVoiceParams& params) noexcept;
    /** Every sounding voice fades out in 5 ms. */
    void stopAll() noexcept;

    /** Adds the voices into left and right for n samples. */
    void render (float* left, float* right, int n, const SimpleVoiceParams& params) noexcept;

    int activeVoices() const noexcept;

private:
    enum class Stage
    {
        idle,
        attack,
        decay,
        sustain,
        release,
        fade
    };

    struct Voice
    {
        Stage stage = Stage::idle;
        const Zone* zone = nullptr;
        const Sample* sample = nullptr;
        bool onPrevious = false; // playing out on the snapshot before the current one
        int32_t zoneId = 0;
        int key = 60;
        double position = 0.0, end = 0.0, loopStart = 0.0, loopEnd = 0.0, increment = 1.0;
        float level = 0.0f, gainLeft = 1.0f, gainRight = 1.0f, velocityGain = 1.0f, fadeStep = 0.0f;
        bool held = false, sustained = false, toTheEnd = false, looping = false;
        juce::uint32 age = 0;
    };

    Voice* freeVoice (int maxVoices) noexcept;
    void start (Voice& v, const Zone& z, int key, int velocity, const SimpleVoiceParams& params) noexcept;
    void release (Voice& v, const SimpleVoiceParams& params) noexcept;
    double pitchRatio (const Voice& v, const SimpleVoiceParams& params) const noexcept;

    double rate = 48000.0;
    ZoneSnapshot* snapshot = nullptr;
    ZoneSnapshot* previous = nullptr;
    std::array<Voice, numVoices> voices {};
    juce::uint32 ages = 0;
    bool pedal = false;
};
} // namespace qv::sampler
