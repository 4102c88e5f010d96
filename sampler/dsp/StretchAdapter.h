#pragma once

// The sampler's one door to its time-stretch library, the Rubber Band Library, its R3 "finer"
// engine by default. Its R2 "faster" engine may be asked for (the benchmarks weigh the two). The
// offline renders use it; the voices stretch in real time with our own GrainStretcher, since
// eight Voice-mode notes through either engine take most of a core (and in real time R2 grows
// its buffers on the calling thread when the ratio moves). Two modes:
// - real time: a stretcher behind the VoiceStretcher interface, kept so that the benchmarks can
//   set the library's engines beside ours under the same voices. It is built and configured
//   off the audio thread; from then on setTimeRatio, outputSeek, process and reset run on the
//   audio thread and neither allocate, lock, wait nor log: every buffer is sized when it is
//   configured, the library runs on the caller's thread and its messages go nowhere. The
//   transposition stays 1 there: the library makes a resampling filter for every other factor
//   it meets, which is an allocation.
// - offline: stretchWhole turns a whole sound into a given number of frames, on the renderer's
//   thread; it allocates freely and may be abandoned between chunks.
//
// Threading contract: one thread at a time per adapter. configure (and the presets) may only be
// called while no other thread uses the adapter.
//
// Timing (real time): tell the time ratio first (setTimeRatio); outputSeek then takes the first
// frames of the sound, and the first output frame of the next process call is the first of those
// frames. To deliver its first output at once the library needs, ahead of the output position,
// getInputLatency() x (input frames per output frame) + getOutputLatency() input frames: feed
// outputSeek that many. Fewer leave the first output frames silent (the sound then starts that
// much late; getMissedFrames counts them). After the last input frame as much is still inside,
// so a voice that ends renders on zeros for getInputLatency() + getOutputLatency() x (output
// frames per input frame) output frames to hear its end.

#include "sampler/dsp/VoiceStretcher.h"

#include <functional>
#include <memory>
#include <vector>

namespace RubberBand
{
class RubberBandStretcher;
}

namespace qv::sampler
{
class StretchAdapter final : public VoiceStretcher
{
public:
    enum class Mode
    {
        realTime,
        offline
    };

    /** The library's engines: R2, cheap enough for many voices at once, and R3, smoother. */
    enum class Engine
    {
        faster,
        finer
    };
    static constexpr Engine defaultEngine = Engine::finer;

    /** The most input frames one library call takes; larger process calls are split. */
    static constexpr int maxProcessFrames = 4096;

    /** sampleRate: the rate of the audio it stretches. The seed names the render: the library
        is deterministic, so one seed and one input always give the same output. Not yet
        configured: call a preset or configure before use. */
    StretchAdapter (Mode mode, double sampleRate, int seed);
    StretchAdapter (Mode mode, double sampleRate, int seed, Engine engine);
    ~StretchAdapter() override;

    /** The everyday setting: a block of 0.12 s and an interval of 0.03 s. */
    void presetDefault (int channels);
    /** Less work per second: a block of 0.1 s and an interval of 0.04 s. */
    void presetCheaper (int channels);
    /** channels 1 or 2; block and interval in samples of the adapter's rate. A block under
        0.1 s takes the library's short window (less delay, less smooth). Drops what it held. */
    void configure (int channels, int blockSamples, int intervalSamples);

    Mode getMode() const noexcept { return mode; }
    Engine getEngine() const noexcept { return engine; }
    int getSeed() const noexcept { return seed; }
    int getChannels() const noexcept { return channels; }
    int getBlockSamples() const noexcept { return blockSamples; }
    int getIntervalSamples() const noexcept { return intervalSamples; }
    double getSampleRate() const noexcept { return rate; }
    double getTransposeFactor() const noexcept { return transpose; }

    // Real time (VoiceStretcher). Outside real-time mode these do nothing (process gives silence).
    void setTimeRatio (double ratio) noexcept override;
    void setTransposeFactor (double factor) noexcept override;
    int getInputLatency() const noexcept override;
    int getOutputLatency() const noexcept override;
    void outputSeek (const float* const* input, int frames) noexcept override;
    void process (const float* const* input, int inFrames, float* const* output, int outFrames) noexcept override;
    void reset() noexcept override;

    /** Output frames that process had to leave silent since the last seek or reset because the
        library had not produced them yet (too short a seek). */
    int getMissedFrames() const noexcept { return missed; }

    /** Offline: the whole input (inFrames per channel) stretched into exactly outFrames frames
        per channel, pitch kept (times the transpose factor). shouldStop, asked between chunks,
        abandons the work: false then, and the output is incomplete. Real-time mode: false. */
    bool stretchWhole (const float* const* input, int inFrames, float* const* output, int outFrames,
                       const std::function<bool()>& shouldStop = {});

private:
    int optionsFor (Mode m) const noexcept;
    void feed (const float* const* input, int frames, int offset) noexcept;
    void feedSilence (int frames) noexcept;
    void discardPending() noexcept;
    void startIfNeeded (double timeRatio) noexcept;

    const Mode mode;
    const Engine engine;
    const double rate;
    const int seed;
    int channels = 0, blockSamples = 0, intervalSamples = 0;
    double transpose = 1.0;

    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher;
    int startPad = 0, startDelay = 0;

    // Real-time state, all sized by configure.
    std::vector<std::vector<float>> silence, scratch;
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
    bool started = false, ratioTold = false;
    int toDiscard = 0;
    double timeRatio = 1.0;
    int missed = 0;
};
} // namespace qv::sampler
