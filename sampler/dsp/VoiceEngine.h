#pragma once

// The sampler's voice engine: notes in, sounding voices out. It owns 64 voices with the voice
// allocation and note handling (the mono note stack, release triggers, chokes and polyphony), the
// audio thread's end of the zone hand-over, and the render loop that reads and shapes every voice
// (VoiceRender.cpp). Its parts, each owned by value: the zones a key plays (ZonePicker), the
// per-voice setup from a zone and the block's settings (VoiceSetup), the per-voice modulation
// (VoiceModulation), the stretcher pool (StretcherPool), the editor's auditions (Auditions) and the
// sounds' own compressors (SoundCompressors).
//
// Threading contract
// - prepare(), setStretchers() and prepareStretchers() run on the message thread while no audio
//   is processed.
// - assignCompressorSlots() and makeCompressorSlot() run on the message thread, before the
//   snapshot that uses a slot is published (SoundCompressors.h).
// - playZonePart(), setZonePartRange() and stopZonePart() run on the message thread; the audio
//   thread takes the requests once per block (Auditions.h).
// - peakReduction() of a compressor and auditionSounding are read by an editor's timer: relaxed
//   atomics; takeReduction() is the message thread's (SoundCompressors.h). The playheads reach
//   the editor through the processor's published copy.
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

#include "sampler/dsp/Auditions.h"
#include "sampler/dsp/SoundCompressors.h"
#include "sampler/dsp/StretcherPool.h"
#include "sampler/dsp/Voice.h"
#include "sampler/dsp/VoiceModulation.h"
#include "sampler/dsp/VoiceSetup.h"
#include "sampler/dsp/VoiceStretcher.h"
#include "sampler/dsp/ZonePicker.h"

#include <atomic>
#include <memory>
#include <vector>

namespace qv::sampler
{
class SamplerEngine
{
public:
    static constexpr int numVoices = 64;
    static constexpr int maxCandidates = ZonePicker::maxCandidates;
    static constexpr int maxHeld = 32;
    static constexpr int maxStretchers = StretcherPool::maxStretchers;
    static constexpr int maxPiece = StretcherPool::maxPiece;
    static constexpr int maxStretchInput = StretcherPool::maxStretchInput;
    static constexpr int numAuditions = Auditions::count;
    static constexpr int maxCompressors = SoundCompressors::maxSlots;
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

    /** Message thread: plays the part from..to (fractions of the sound, either order) of the
        sound with this id on an audition voice, once or looped; the voice that played before
        fades out in 5 ms. */
    void playZonePart (int32_t zoneId, float from, float to, bool loop) noexcept { auditions.play (zoneId, from, to, loop); }
    /** Message thread: moves the part the sounding audition plays. */
    void setZonePartRange (float from, float to) noexcept { auditions.setRange (from, to); }
    /** Message thread: the audition fades out in 5 ms. */
    void stopZonePart() noexcept { auditions.stop(); }
    const SamplerVoice& auditionVoice (int index) const noexcept { return auditions.voices()[(size_t) index]; }

    /** Message thread, before a snapshot is published: gives each of its sounds that compresses
        on its own a slot of this engine's (CompressorSlots::assign with makeCompressorSlot). */
    void assignCompressorSlots (ZoneSnapshot& snapshot) { compressors.assign (snapshot); }
    /** Message thread, from CompressorSlots::assign: builds compressor slot index (at most 128). */
    void makeCompressorSlot (int index) { compressors.make (index); }
    int compressorCount() const noexcept { return compressors.count(); }
    /** The slot's largest gain reduction in dB so far (any thread; 0 for no slot). */
    float peakReduction (int slot) const noexcept { return compressors.peakReduction (slot); }
    /** Message thread: the largest gain reduction in dB of the compressor serving the sound with
        this id since the last take, and 0 from now on; 0 when no slot serves it. */
    float takeReduction (int32_t zoneId) noexcept { return compressors.takeReduction (zoneId); }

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
    struct Held
    {
        int note = 0;
        float velocity = 0.0f;
    };

    void fadeMonoVoices() noexcept;
    int retuneMonoVoices (const EngineParams& params, int note, int velocity127, bool rangeTest) noexcept;
    SamplerVoice& freeSlot() noexcept;
    /** Takes a free stretcher for the voice, when it wants one and one is free. */
    void takeStretcher (const EngineParams& params, SamplerVoice& v) noexcept;
    /** A sounding voice goes on in another slot, on the zone's new copy of its sample, from the
        point it is heard at now, fading in while the voice itself fades out (VoiceCarry.cpp). */
    void carryOnto (const SamplerVoice& v, const Zone& zone) noexcept;
    void renderResampled (const EngineParams& params, SamplerVoice& v, int n) noexcept;
    void renderStretched (const EngineParams& params, SamplerVoice& v, int n) noexcept;
    void renderChunk (const EngineParams& params, float* left, float* right, int n, const Sends& sends,
                      const OutputBuses* buses, float* sub) noexcept;
    void renderInto (const EngineParams& params, SamplerVoice& v, float* left, float* right, int offset, int n,
                     int chunk, const Sends& sends, const OutputBuses* buses, float* sub) noexcept;
    bool anyVoiceOn (const ZoneSnapshot* s) const noexcept;
    template <typename Fn>
    void forEachVoice (Fn&& fn) noexcept
    {
        for (auto& v : voices)
            fn (v);
        for (auto& v : auditions.voices())
            fn (v);
    }

    double sampleRate = 48000.0;
    std::array<SamplerVoice, numVoices> voices {};
    std::array<Held, maxHeld> held {};
    int heldCount = 0, lastNote = -1;
    std::array<int64_t, 128> noteOnTime {};
    std::array<float, 128> noteOnVelocity {};
    int64_t sampleCounter = 0, startCounter = 0;
    float lastRawVelocity = 0.8f;
    int lastChannel = 1;
    bool sustain = false;
    // The tempo settings of the last render: a voice carried onto a new copy between blocks
    // asks them whether it still needs a stretcher.
    float tempoSeen = 120.0f;
    bool followSeen = false;
    /** Keeps a channel's latest value for its next notes and gives it to the voices sounding on it. */
    void setChannelValue (int channel, float value, std::array<float, 17>& last, float SamplerVoice::*field) noexcept;
    std::array<float, 17> channelBend {}, channelPressure {}, channelTimbre {};

    ZoneSnapshot* currentSnapshot = nullptr;
    ZoneSnapshot* retiring = nullptr;

    ZonePicker picker;
    VoiceSetup setup;
    VoiceModulation modulation;
    StretcherPool stretchers;
    Auditions auditions;
    SoundCompressors compressors;
};
} // namespace qv::sampler
