#pragma once

// The compressor's three-band mode: each channel split into low, mid and high by a pair of
// fourth-order Linkwitz-Riley crossovers (fx::StereoSplit), each band compressed by its own
// detector and gain computer, the bands summed again. The side chain, when it keys the
// compressor, runs through a crossover of its own so that each band follows the key's energy in
// that band. Audio thread only (prepare while audio is stopped).

#include "compressor/dsp/Settings.h"
#include "framework/fx/StereoSplit.h"

#include <array>

namespace qv::compressor
{
/** What the single-band chunk set-up hands to the band mode. */
struct ChunkCommon
{
    float threshDb = -12.0f, rangeDb = 40.0f;
    float detectorCoef = 0.0f, riseCoef = 0.0f, fallCoef = 0.0f, autoGainCoef = 0.0f;
    bool autoGainOn = true;
};

class ThreeBand
{
public:
    /** Clears the bands and forgets the crossover design; the next band chunk designs it. */
    void prepare (double sampleRate, const Settings& s) noexcept;

    /** A single-band chunk ran: the next band chunk starts from clean crossover states. */
    void leave() noexcept { splitReady = false; }

    /** Compresses samples start .. start + count - 1 of io in place, writing the recombined,
        soloed bands to dry (from index 0). Makeup m (dB) comes from the caller's smoother,
        one value per sample. Returns the chunk's largest reduction. */
    template <typename MakeupSource>
    float process (float* const* io, float* const* dry, int start, int count, int channels,
                   const Settings& s, const ChunkCommon& common, const Key& key, MakeupSource&& nextMakeup) noexcept;

    bool isSettled (const Settings& s) const noexcept;

    float autoGainDb (int band) const noexcept { return bandAutoGain[(size_t) band]; }
    float reductionDb (int band) const noexcept { return bandPeak[(size_t) band]; }
    float largestAutoGain() const noexcept;
    double designedLow() const noexcept { return splitLow; }
    double designedHigh() const noexcept { return splitHigh; }

private:
    void setUp (const Settings& s, const ChunkCommon& common) noexcept;
    static float soloTarget (int solo, int band) noexcept;

    double rate = 44100.0;
    fx::StereoSplit mainSplit, keySplit;
    float splitLow = 0.0f, splitHigh = 0.0f;
    bool splitReady = false;
    std::array<float, 3> bandMs {}, bandEnv {}, bandEnvSlow {}, bandAutoGain {};
    std::array<float, 3> soloGain { 1.0f, 1.0f, 1.0f }, bandOnGain { 1.0f, 1.0f, 1.0f }, bandMakeup {};

    // The chunk's set-up.
    std::array<float, 3> thr {}, slope {}, att {}, rel {}, makeupTarget {}, solo {}, kneeMs {};
    std::array<bool, 3> on {}, autoRelease {};
    std::array<float, 3> bandPeak {};
    float makeupCoef = 0.0f, rampStep = 0.0f;
};
} // namespace qv::compressor

#include "compressor/dsp/ThreeBandProcess.h"
