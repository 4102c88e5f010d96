#pragma once

// The sampler's voice engine: notes in, sounding voices out. It owns 64 voices, two audition
// voices that play part of one sound for the editor, the mono note stack, the per-note
// round-robin and release-trigger bookkeeping, the per-sound compressors and the audio thread's
// end of the zone hand-over; each voice is read and shaped by the render (VoiceRender.cpp, with
// the settings of each call in VoiceSetup.cpp), modulated per voice (VoiceModulation.cpp), and
// the compressors, auditions and stretcher pool are in VoiceCompressor.cpp, VoiceAudition.cpp and
// VoiceStretchers.cpp.
//
// Threading contract
// - prepare() and setStretchers() run on the message thread while no audio is processed.
// - makeCompressorSlot() runs on the message thread (from CompressorSlots::assign, before the
//   snapshot that uses the slot is published): it builds the slot, then publishes the count with
//   a release store; the audio thread reads the count with an acquire load and touches only
//   slots below it.
// - playZonePart(), setZonePartRange() and stopZonePart() run on the message thread: atomic
//   stores of the request, then an atomic increment of a counter the audio thread watches once
//   per block (takeSnapshot).
// - peakReduction() of a compressor and auditionSounding are read by an editor's timer: relaxed
//   atomics. The audio thread only raises a compressor's published reduction, so the editor's
//   takeReduction() (an exchange with 0, message thread: it looks the slot up) sees every
//   maximum once (framework/shell/Maximum.h). The playheads reach the editor through the
//   processor's published copy.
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

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

namespace qv::sampler
{
/** One sound's own compressor: the 256-sample buffers its voices render into and its envelope. */
struct SoundCompressor
{
    static constexpr int size = 256;
    float left[size] {}, right[size] {};
    int32_t envZoneId = 0;
    float envelope = 0.0f; // dB of gain reduction
    float releaseCoef = 0.999f;
    bool used = false, hasSends = false;
    const Zone* zone = nullptr;
    std::atomic<float> peakReduction { 0.0f }; // the largest reduction seen, for the editor's meter
};

class SamplerEngine
{
public:
    static constexpr int numVoices = 64;
    static constexpr int maxCandidates = 64;
    static constexpr int maxHeld = 32;
    static constexpr int maxStretchers = 32;
    static constexpr int maxPiece = 256;
    static constexpr int maxStretchInput = 4096;
    static constexpr int numAuditions = 2;
    static constexpr int maxCompressors = 128;
    static constexpr int routePiece = 32;

    SamplerEngine();

    /** Message thread, not while processing: the output rate; every voice is freed. */
    void prepare (double sampleRate) noexcept;
    /** Message thread, not while processing: the stretchers Voice-mode voices may use (at most
        32; none means Voice mode resamples). Sizes the priming scratch for them. */
    void setStretchers (std::vector<std::unique_ptr<VoiceStretcher>> pool);
    /** Message thread, not while processing (the prepare step): when the pool was built for
        another rate, builds it again: 32 real-time grain stretchers (GrainStretcher) for two
        channels at the rate. Every voice is freed. */
    void prepareStretchers (double sampleRate);

    /** Takes a newly published zone list, re-binding or fading the voices (once per block). */
    void takeSnapshot (ZoneMailbox& mailbox) noexcept;
    /** Retires every list this engine holds (before the mailbox goes); all voices are freed. */
    void letGo (ZoneMailbox& mailbox) noexcept;
    const ZoneSnapshot* current() const noexcept { return currentSnapshot; }

    void noteOn (const EngineParams& params, int note, float velocity, int channel = 1) noexcept;
    void noteOff (const EngineParams& params, int note) noexcept;
    void setSustain (bool down) noexcept;
    /** MPE, for a member channel (the caller has checked that MPE is on and the channel is not
        the manager channel): pitch bend (14-bit value), channel pressure and controller 74
        (0..127) on every active voice of that channel. The channel's last values also start the
        notes that follow on it, as MPE senders send them ahead of the note. */
    void setChannelBend (int channel, int value14) noexcept;
    void setChannelPressure (int channel, int value) noexcept;
    void setChannelTimbre (int channel, int value) noexcept;
    /** Controllers 120 and 123: every voice fades out in 5 ms and the held notes are forgotten. */
    void fadeAll() noexcept;
    /** Reset and bypass: every voice is free at once, without a fade. */
    void allVoicesOff() noexcept;

    /** The "repeat" retrigger (ModulationRepeat.cpp): every held voice fades out in 5 ms and
        the first 16 distinct keys among them start again with their velocities. */
    void repeatHeld (const EngineParams& params) noexcept;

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

    /** Recomputes a voice's modulation sums from the routes, then moves its own LFOs on by n. */
    void applyVoiceRoutes (const EngineParams& params, SamplerVoice& voice, int n) noexcept;

    /** Message thread: plays the part from..to (fractions of the sound, either order) of the
        sound with this id on an audition voice, once or looped; the voice that played before
        fades out in 5 ms. */
    void playZonePart (int32_t zoneId, float from, float to, bool loop) noexcept;
    /** Message thread: moves the part the sounding audition plays. */
    void setZonePartRange (float from, float to) noexcept;
    /** Message thread: the audition fades out in 5 ms. */
    void stopZonePart() noexcept;
    const SamplerVoice& auditionVoice (int index) const noexcept { return audition[(size_t) index]; }

    /** Message thread, before a snapshot is published: gives each of its sounds that compresses
        on its own a slot of this engine's (CompressorSlots::assign with makeCompressorSlot). */
    void assignCompressorSlots (ZoneSnapshot& snapshot);
    /** Message thread, from CompressorSlots::assign: builds compressor slot index (at most 128). */
    void makeCompressorSlot (int index);
    int compressorCount() const noexcept { return compressorsMade.load (std::memory_order_acquire); }
    /** The slot's largest gain reduction in dB so far (any thread; 0 for no slot). */
    float peakReduction (int slot) const noexcept;
    /** Message thread: the largest gain reduction in dB of the compressor serving the sound with
        this id since the last take, and 0 from now on; 0 when no slot serves it. */
    float takeReduction (int32_t zoneId) noexcept;

    /** Nothing sounds or waits: no voice or audition, no held note, the pedal up, no audition
        request unseen. (The caller adds its own mailbox and preview to decide whether to sleep.) */
    bool isQuiet() const noexcept;

    int activeVoices() const noexcept;
    const SamplerVoice& voice (int index) const noexcept { return voices[(size_t) index]; }
    double getSampleRate() const noexcept { return sampleRate; }

    int lastZoneId = 0;
    std::array<float, 128> playheads {};
    int recentZoneId = -1;
    float recentPlayhead = -1.0f;
    std::atomic<bool> auditionSounding { false }; // read by an editor's timer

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
    /** Takes a free stretcher for the voice, when it wants one and one is free. */
    void takeStretcher (const EngineParams& params, SamplerVoice& v) noexcept;
    /** A sounding voice goes on in another slot, on the zone's new copy of its sample, from the
        point it is heard at now, fading in while the voice itself fades out (VoiceCarry.cpp). */
    void carryOnto (const SamplerVoice& v, const Zone& zone) noexcept;
    void setUpCall (const EngineParams& params, SamplerVoice& v, float* left, float* right, const Sends& sends,
                    float* sub) noexcept;
    double semitoneOffset (const EngineParams& params, const SamplerVoice& v) const noexcept;
    double speedOf (const EngineParams& params, const SamplerVoice& v) const noexcept;
    double incrementFor (const EngineParams& params, const SamplerVoice& v, bool forStretch) const noexcept;
    void renderResampled (const EngineParams& params, SamplerVoice& v, int n) noexcept;
    void renderStretched (const EngineParams& params, SamplerVoice& v, int n) noexcept;
    void renderChunk (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                      const OutputBuses* buses, float* sub) noexcept;
    void renderInto (const EngineParams& params, SamplerVoice& v, float* left, float* right, int offset, int n,
                     int chunk, const Sends& sends, const OutputBuses* buses, float* sub) noexcept;
    void runCompressors (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                         const OutputBuses* buses) noexcept;
    void takeAuditionRequests() noexcept;
    bool anyVoiceOn (const ZoneSnapshot* s) const noexcept;
    void startModulation (const EngineParams& params, SamplerVoice& v) noexcept;
    void setUpTouch (const EngineParams& params, SamplerVoice& v) noexcept;
    void setUpTempo (SamplerVoice& v) const noexcept;
    double stretchTimeRatio (const EngineParams& params, const SamplerVoice& v, double pitchRatio) const noexcept;
    bool wantsStretcher (const EngineParams& params, const SamplerVoice& v) const noexcept;
    template <typename Fn>
    void forEachVoice (Fn&& fn) noexcept
    {
        for (auto& v : voices)
            fn (v);
        for (auto& v : audition)
            fn (v);
    }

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
    // Counts what can change a voice's coefficients (notes, channel values, a new zone list, the
    // settings up to their LFOs); a voice works its own out again only after a change.
    uint64_t setupEpoch = 1;
    std::array<unsigned char, offsetof (EngineParams, lfo)> setupParams {};
    void settingsMayHaveChanged (const EngineParams& params) noexcept;
    float lastRawVelocity = 0.8f;
    int lastChannel = 1;
    bool sustain = false;
    uint32_t voiceRandom = 0x9E3779B9u;
    // The tempo settings of the last render: a voice carried onto a new copy between blocks
    // asks them whether it still needs a stretcher.
    float tempoSeen = 120.0f;
    bool followSeen = false;
    /** Keeps a channel's latest value for its next notes and gives it to the voices sounding on it. */
    void setChannelValue (int channel, float value, std::array<float, 17>& last, float SamplerVoice::*field) noexcept;
    std::array<float, 17> channelBend {}, channelPressure {}, channelTimbre {};

    std::array<SamplerVoice, numAuditions> audition {};
    int nextAudition = 0, seenPlay = 0, seenStop = 0;
    std::atomic<float> auditionStart { 0.0f }, auditionEnd { 1.0f };
    std::atomic<int32_t> auditionZoneId { 0 };
    std::atomic<int> playCount { 0 }, stopCount { 0 };
    std::atomic<bool> auditionLoop { false };

    CompressorSlots compressorSlots; // message thread
    std::array<std::unique_ptr<SoundCompressor>, maxCompressors> compressors;
    std::atomic<int> compressorsMade { 0 };

    ZoneSnapshot* currentSnapshot = nullptr;
    ZoneSnapshot* retiring = nullptr;

    std::vector<std::unique_ptr<VoiceStretcher>> stretchers;
    double stretchRate = 0.0; // the rate prepareStretchers built the pool for
    std::array<bool, maxStretchers> stretcherBusy {};
    std::vector<float> stretchIn[2], stretchOut[2], priming[2];
};
} // namespace qv::sampler
