#pragma once

// The preview player: a sample file heard before it becomes a sound. Its thread ("Tembrix
// preview") decodes the file, converts it to the output rate and streams it into a lock-free
// ring; the audio thread mixes the ring into the main output at a fixed gain, with 5 ms fades
// whenever the audition starts, stops or changes, once 4096 frames are waiting (or the whole of a
// shorter file).
//
// Threading contract:
// - Message thread: play, stop, isPlaying and setOutputRate; never waits for the other threads.
// - The critical section guards only the path; the audio thread never takes it.
// - requested, acknowledged, streamed, audible, busy, hasFile and the output rate are atomics.
//   Every play or stop raises requested; the audio thread fades out, waits until the thread is
//   not busy, empties the ring and acknowledges; only then does the thread write for that
//   request. So the ring's writer (the thread) and the one who empties it (the audio thread)
//   never work on it at once, and the ring itself is single-producer single-consumer.
// - An audition plays from its request until the audio thread has pulled its last frame: the
//   thread names the request it has written whole (streamed) only after its last frame is in the
//   ring, so once that is seen an empty ring means every frame has gone to the audio thread.
// - Audio thread: isActive and mixInto (and pull); no decoding, allocation or lock there.
// - The thread waits on its event at most 50 ms at a time, so a stop is seen at once.
// - What the thread touches is shared with the player (State), so that a thread still held in a
//   read when the player goes (a stalled network folder) ends on its own later (platform::Worker);
//   the thread is never killed.

#include "platform/Worker.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>
#include <memory>

namespace qv::sampler
{
class Preview
{
public:
    static constexpr float gain = 0.7f;
    static constexpr int ringFrames = 131072;
    static constexpr int preRollFrames = 4096;
    static constexpr int readFrames = 4096;
    static constexpr int chunkFrames = 256;
    static constexpr double fadeSeconds = 0.005;
    static constexpr int idleWaitMs = 50;
    static constexpr int stopTimeoutMs = 4000;

    Preview();
    ~Preview();

    /** Message thread: audition this file, replacing any other (empty: stop). */
    void play (const juce::String& path);
    /** Message thread: end the audition. */
    void stop();
    /** Message thread: whether to show the audition as playing (from the request until the audio
        thread has pulled its last frame, or it is stopped). */
    bool isPlaying() const;
    /** Message thread, while no audio runs (the processor's prepare, after stop). */
    void setOutputRate (double rate) noexcept;

    /** Audio thread: the audition still needs blocks rendered (sounding, or about to). */
    bool isActive() const noexcept;
    /** Any thread: the audio thread has taken the latest play or stop (a block that comes while
        the preview thread looks at a request leaves it to the next block). */
    bool isAcknowledged() const noexcept { return state->acknowledged.load() == state->requested.load(); }
    /** Any thread: the thread has written the whole of the latest audition into the ring (or
        found nothing in it to play). */
    bool isStreamed() const noexcept { return state->streamed.load() == state->requested.load(); }
    /** Any thread: frames decoded and waiting for the audio thread. */
    int framesWaiting() const noexcept { return state->ring.getNumReady(); }
    /** Audio thread: adds the audition to the output, after all other processing, each result
        clamped to -1..1; right null: a mono output, which takes the mean of the two sides. */
    void mixInto (float* left, float* right, int numFrames) noexcept;
    /** Audio thread: up to n ring frames times the gain and the fade into left and right (the
        rest 0), the fade moving by direction (+1 in, -1 out) over 5 ms. */
    void pull (float* left, float* right, int n, float direction) noexcept;

    /** The audition's level (0..1, gain until the user moves the browser's "hear level"): set
        on the message thread, read once per block by the audio thread. */
    std::atomic<float> level { gain };

private:
    /** Everything the thread touches. */
    struct State
    {
        State();
        void run (const platform::Worker::Control& control);
        void stream (juce::AudioFormatReader& reader, int request, const platform::Worker::Control& control);
        bool writeToRing (const float* left, const float* right, int n, int request, const platform::Worker::Control& control);
        bool superseded (int request, const platform::Worker::Control& control) const noexcept;
        /** The latest request still has frames to come or to be pulled. */
        bool unplayed() const noexcept;

        juce::AudioFormatManager formats;
        mutable juce::CriticalSection lock;
        juce::String path;

        // streamed: the request whose file the thread has written whole; a bare flag would let a
        // thread that ends one file mark the next one done before it has begun.
        std::atomic<int> requested { 0 }, acknowledged { 0 }, streamed { 0 };
        std::atomic<double> outputRate { 48000.0 };
        std::atomic<bool> audible { false }, busy { false }, hasFile { false };

        juce::AbstractFifo ring { ringFrames };
        juce::AudioBuffer<float> ringAudio { 2, ringFrames };
    };
    void mixChunk (float* left, float* right, int n) noexcept;

    std::shared_ptr<State> state { std::make_shared<State>() };
    platform::Worker worker { "Tembrix preview", stopTimeoutMs };

    // Audio thread.
    int seen = 0;
    bool primed = false;
    float fade = 0.0f;
    float scratch[2][chunkFrames] {};

    JUCE_DECLARE_NON_COPYABLE (Preview)
};
} // namespace qv::sampler
