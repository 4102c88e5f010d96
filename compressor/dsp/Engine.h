#pragma once

// Squoval's engine: an RMS compressor (single band, or three bands), then warmth and a soft
// clip at twice the rate (a plain delay while both are off, see Character.h), a DC blocker and
// output clip, the parallel mix with a dry copy lined up through the same filters or delay, and
// the output gain. A change of the band mode fades the whole output out over 4 ms, switches at
// silence, and fades back in over 4 ms.
//
// Threading: prepare runs while audio is stopped; process and isSettled on the audio thread.
// Nothing here allocates, locks or waits after prepare. The only shared state is the Published
// fields it raises (see Published.h).

#include "compressor/dsp/Character.h"
#include "compressor/dsp/Published.h"
#include "compressor/dsp/Settings.h"
#include "compressor/dsp/ThreeBand.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

namespace qv::compressor
{
class Engine
{
public:
    static constexpr int maxChannels = 2;

    /** Builds the oversamplers and clears every state; chunks are at most maxBlock long. */
    void prepare (double sampleRate, int maxBlock, int channels, const Settings& s);

    /** The oversamplers' delay in whole samples: the plug-in's latency. */
    int getLatency() const noexcept { return latency; }
    int getChannels() const noexcept { return preparedChannels; }

    /** In place over the first channels channels (at most the prepared ones), n samples of any
        length: longer stretches run in chunks of the prepared size. */
    void process (float* const* io, int channels, int n, const Settings& s, const Key& key, Published& out) noexcept;

    /** Every envelope, smoother and fade at rest on what the settings ask: silence in gives
        exact silence out, so the caller may skip the engine. */
    bool isSettled (const Settings& s) const noexcept;

    /** Nothing moves but the single band's envelopes, which silence alone lets fall: then a
        silent stretch may skip the engine if skipSilence carries them on. */
    bool canSkipSilence (const Settings& s) const noexcept;

    /** n samples of silent input without processing them: the envelopes and filter states move
        on as processing silence would move them (in steps of 64 samples), the output is zero. */
    void skipSilence (int n, const Settings& s, Published& out) noexcept;

    bool inBandMode() const noexcept { return bandMode; }
    float gainReductionDb() const noexcept { return gainReduction; }
    float autoGainDb() const noexcept { return autoGain; }
    const ThreeBand& bands() const noexcept { return threeBand; }

private:
    void processChunk (float* const* io, int start, int count, int channels, const Settings& s, const Key& key,
                       Published& out) noexcept;
    float compressSingle (float* const* io, int start, int count, int channels, const Settings& s, const Key& key,
                          const ChunkCommon& common) noexcept;
    static float outputGainFor (float outputDb) noexcept;
    /** outputGainFor, worked out again only when the level moves. */
    float outputGain (float outputDb) const noexcept;
    bool isMoving (const Settings& s) const noexcept;

    double rate = 44100.0;
    int preparedChannels = 1;
    int latency = 0;
    int chunkSize = 512;
    Character character;
    juce::AudioBuffer<float> dryBuffer;
    std::vector<float> steps; // a chunk's detector levels, then reductions, then gains

    bool bandMode = false;
    float switchFade = 1.0f;
    int switchFadeDir = 0;

    juce::SmoothedValue<float> makeupSmooth, mixSmooth, outputSmooth;
    int skipCarry = 0; // skipped samples not yet a whole step
    float detectorMs = 0.0f, grEnv = 0.0f, grEnvSlow = 0.0f, gainReduction = 0.0f, autoGain = 0.0f;
    float hpfX1[maxChannels] {}, hpfY1[maxChannels] {};
    float dcX1[maxChannels] {}, dcY1[maxChannels] {};

    ThreeBand threeBand;

    // What a chunk needs that moves with the rate or a setting only: short host blocks would
    // otherwise pay their exponentials and powers every block.
    float detectorCoef = 0.0f, riseCoef = 0.0f, fallCoef = 0.0f, autoGainCoef = 0.0f;
    int attackIndex = -1, releaseIndex = -1;
    float attackCoef = 0.0f, releaseCoef = 0.0f;
    float kneeThreshDb = 0.0f, kneeMs = 0.0f;
    bool kneeKnown = false;
    mutable float gainDb = 0.0f, gainOfDb = 0.0f;
    mutable bool gainKnown = false;
};
} // namespace qv::compressor
