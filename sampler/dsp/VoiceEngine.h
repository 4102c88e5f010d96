#pragma once

// The sampler's voice engine: notes in, sounding voices out. It owns 64 voices, the mono note
// stack, the per-note round-robin and release-trigger bookkeeping, and the audio thread's end of
// the zone hand-over; each voice is read and shaped by the render (VoiceRender.cpp).
//
// Threading contract
// - prepare() and setStretchers() run on the message thread while no audio is processed.
// - Everything else runs on the audio thread: takeSnapshot() once per block before any note or
//   render call, then noteOn()/noteOff()/setSustain() at event times and render() between them.
// - Zone lists arrive through ZoneMailbox::take (lock-free). The list played before goes back
//   through ZoneMailbox::retire, at once when no voice plays from it, else once the voices that
//   kept it (those whose zone changed and which fade out in 5 ms) have ended; nothing is freed
//   here. A voice survives a new list exactly when its zone id and sample object are unchanged.
// - playheads, lastZoneId, recentZoneId and recentPlayhead are plain values an editor may read
//   from its timer; a torn read only affects a drawing.
// - Nothing on the audio thread allocates, locks or waits: voices, the note tables and the
//   stretch scratch are fixed arrays sized at construction or in setStretchers().

#include "sampler/dsp/Voice.h"
#include "sampler/dsp/VoiceStretcher.h"

#include <memory>
#include <vector>

namespace qv::sampler
{
class SamplerEngine
{
public:
    static constexpr int numVoices = 64;
    static constexpr int maxCandidates = 64;
    static constexpr int maxHeld = 32;
    static constexpr int maxStretchers = 32;
    static constexpr int maxPiece = 256;
    static constexpr int maxStretchInput = 4096;

    SamplerEngine();

    /** Message thread, not while processing: the output rate; every voice is freed. */
    void prepare (double sampleRate) noexcept;
    /** Message thread, not while processing: the stretchers Voice-mode voices may use (at most
        32; none means Voice mode resamples). Sizes the priming scratch for them. */
    void setStretchers (std::vector<std::unique_ptr<VoiceStretcher>> pool);

    /** Takes a newly published zone list, re-binding or fading the voices (once per block). */
    void takeSnapshot (ZoneMailbox& mailbox) noexcept;
    /** Retires every list this engine holds (before the mailbox goes); all voices are freed. */
    void letGo (ZoneMailbox& mailbox) noexcept;
    const ZoneSnapshot* current() const noexcept { return currentSnapshot; }

    void noteOn (const EngineParams& params, int note, float velocity, int channel = 1) noexcept;
    void noteOff (const EngineParams& params, int note) noexcept;
    void setSustain (bool down) noexcept;
    /** Controllers 120 and 123: every voice fades out in 5 ms and the held notes are forgotten. */
    void fadeAll() noexcept;
    /** Reset and bypass: every voice is free at once, without a fade. */
    void allVoicesOff() noexcept;

    /** The common start path of keys, release triggers and retriggers. */
    void startVoice (const EngineParams& params, int note, float velocity, int velocity127, bool mono,
                     float startPitch, bool releaseTrigger, float gain, float startOffsetMs) noexcept;

    /** Adds every voice's output to left and right (which the caller clears); n at most 256.
        buses and sub may be null. */
    void render (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                 const OutputBuses* buses, float* sub) noexcept;

    /** Renders one voice for n samples (at most 256) into the given destination. */
    void renderVoice (const EngineParams& params, SamplerVoice& voice, float* left, float* right, int n,
                      const Sends& sends, float* sub) noexcept;

    /** Equal-power fades at the edges of a key or velocity range: 1 inside, 0 outside. */
    static float rangeGain (float value, float lo, float hi, float fadeLow, float fadeHigh) noexcept;

    int activeVoices() const noexcept;
    const SamplerVoice& voice (int index) const noexcept { return voices[(size_t) index]; }
    double getSampleRate() const noexcept { return sampleRate; }

    int lastZoneId = 0;
    std::array<float, 128> playheads {};
    int recentZoneId = -1;
    float recentPlayhead = -1.0f;

private:
    struct Candidate
    {
        const Zone* zone = nullptr;
        float gain = 0.0f;
    };
    struct Held
    {
        int note = 0;
        float velocity = 0.0f;
    };

    int findCandidates (const EngineParams& params, int note, int velocity127, bool releaseTrigger) noexcept;
    void pickRoundRobin (const EngineParams& params, int note) noexcept;
    void fadeMonoVoices() noexcept;
    int retuneMonoVoices (const EngineParams& params, int note, int velocity127, bool rangeTest) noexcept;
    SamplerVoice& freeSlot() noexcept;
    void releaseStretcher (SamplerVoice& v) noexcept;
    void setUpCall (const EngineParams& params, SamplerVoice& v, float* left, float* right, const Sends& sends,
                    float* sub) noexcept;
    double incrementFor (const EngineParams& params, const SamplerVoice& v, bool forStretch) const noexcept;
    void renderResampled (const EngineParams& params, SamplerVoice& v, int n) noexcept;
    void renderStretched (const EngineParams& params, SamplerVoice& v, int n) noexcept;
    void retireIfIdle (ZoneMailbox& mailbox) noexcept;
    bool anyVoiceOn (const ZoneSnapshot* s) const noexcept;

    double sampleRate = 48000.0;
    std::array<SamplerVoice, numVoices> voices {};
    std::array<Candidate, maxCandidates> candidates {};
    int candidateCount = 0;
    std::array<Held, maxHeld> held {};
    int heldCount = 0, lastNote = -1;
    std::array<int, 128> rrCounter {}, rrLast {};
    uint32_t rrRandom = 0x2468ACEu;
    std::array<int64_t, 128> noteOnTime {};
    std::array<float, 128> noteOnVelocity {};
    int64_t sampleCounter = 0, startCounter = 0;
    float lastRawVelocity = 0.8f;
    int lastChannel = 1;
    bool sustain = false;

    ZoneSnapshot* currentSnapshot = nullptr;
    ZoneSnapshot* retiring = nullptr;

    std::vector<std::unique_ptr<VoiceStretcher>> stretchers;
    std::array<bool, maxStretchers> stretcherBusy {};
    std::vector<float> stretchIn[2], stretchOut[2], priming[2];
};
} // namespace qv::sampler
