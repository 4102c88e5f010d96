#pragma once

// One signal's meters: sample peak, true peak (4x oversampled), RMS, VU, BS.1770 momentary,
// short-term and integrated loudness, loudness range and stereo correlation.
//
// Threading contract:
// - prepare, process and the reset they run belong to the audio thread (prepare is called from
//   the processor's prepareToPlay, never while process runs).
// - The sixteen readings are the only members other threads read. The audio thread stores them
//   (relaxed atomics; the two maxima only rise, through compare-and-swap). A reader may set
//   samplePeakMax back to -200 by exchange when it takes it.
// - resetRequest: any thread ORs request bits into it; the audio thread takes it (exchange) at
//   the start of its next process call (or when the processor calls serviceResetRequest in its
//   silent path). resetLoudness restarts integrated loudness and range, resetTruePeak the
//   true-peak max; any other non-zero value restarts both.
// - vuRef is an input: the processor stores it on the audio thread before every block.
// Everything else is the audio thread's own. process allocates nothing: the up-sampler's filters
// and buffers are made in prepare.

#include "meters/dsp/LoudnessHistogram.h"
#include "meters/dsp/SampleLoops.h"
#include "meters/dsp/TruePeakUpsampler.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <limits>

namespace qv::meters
{
/** 20 log10 (a), or -200 at or below 1e-10. */
double amplitudeToDb (double amplitude) noexcept;
/** 10 log10 (p), or -200 at or below 1e-20. */
double powerToDb (double meanSquare) noexcept;

class MeterAnalyser
{
public:
    enum Reading
    {
        peakLeftIndex, peakRightIndex, truePeakLeftIndex, truePeakRightIndex, truePeakMaxIndex,
        samplePeakMaxIndex, rmsLeftIndex, rmsRightIndex, vuLeftIndex, vuRightIndex, momentaryIndex,
        shortTermIndex, integratedIndex, rangeIndex, correlationIndex, vuRefIndex, numReadings
    };

    MeterAnalyser();
    ~MeterAnalyser();

    /** vectorLoops false runs the baseline loops everywhere (the ones a processor without the
        vector units runs), for tests that hold the two kinds together. */
    void prepare (double sampleRate, int maxBlockSize, bool vectorLoops = true);

    /** Measures one block; right null means mono (left stands for both sides, loudness sums one
        channel). Blocks longer than the prepared size are fine.
        sameInput: an analyser, prepared alike and run on the same thread, that has just measured
        this very block and had the same signal as this one for at least truePeakMemory() samples
        before it; the sample and true peaks are then taken from it rather than worked out again
        (the result is the same). */
    void process (const float* left, const float* right, int numSamples, const MeterAnalyser* sameInput = nullptr) noexcept;

    /** How many samples back the true peak of a block depends on: the up-sampler's filters and
        the short-block samples held for it. */
    int truePeakMemory() const noexcept { return upsampler.tapsOfStage (0) + upsampler.tapsOfStage (1) + truePeakRun; }

    /** For tests: the largest up-sampled magnitude of the last process call on one channel (0
        when no run reached the up-sampler), and the calls since prepare that took it from a
        sameInput analyser. */
    float lastTruePeak (int channel) const noexcept { return blockTruePeak[channel & 1]; }
    int truePeaksFollowed() const noexcept { return followed; }

    /** Integrated loudness, range and the true-peak max start again (audio thread). */
    void reset() noexcept;

    /** Carries out a pending reset request, if any (audio thread). */
    void serviceResetRequest() noexcept;

    /** Request bits for resetRequest (fetch_or them in). */
    static constexpr int resetLoudness = 2;
    static constexpr int resetTruePeak = 4;
    static constexpr int resetAll = 1;

    std::atomic<float>& reading (int index) noexcept { return readings[(size_t) index]; }
    const std::atomic<float>& reading (int index) const noexcept { return readings[(size_t) index]; }

    // Published readings: dB (dBFS, dBTP, dB re vuRef, LUFS, LU); -200 for nothing or silence.
    std::array<std::atomic<float>, numReadings> readings;
    std::atomic<float>& peakLeft = readings[peakLeftIndex];
    std::atomic<float>& peakRight = readings[peakRightIndex];
    std::atomic<float>& truePeakLeft = readings[truePeakLeftIndex];
    std::atomic<float>& truePeakRight = readings[truePeakRightIndex];
    std::atomic<float>& truePeakMax = readings[truePeakMaxIndex];
    std::atomic<float>& samplePeakMax = readings[samplePeakMaxIndex];
    std::atomic<float>& rmsLeft = readings[rmsLeftIndex];
    std::atomic<float>& rmsRight = readings[rmsRightIndex];
    std::atomic<float>& vuLeft = readings[vuLeftIndex];
    std::atomic<float>& vuRight = readings[vuRightIndex];
    std::atomic<float>& momentary = readings[momentaryIndex];
    std::atomic<float>& shortTerm = readings[shortTermIndex];
    std::atomic<float>& integrated = readings[integratedIndex];
    std::atomic<float>& range = readings[rangeIndex];
    std::atomic<float>& correlation = readings[correlationIndex]; // -2: both sides silent
    std::atomic<float>& vuRef = readings[vuRefIndex];              // input: dBFS that reads 0 VU

    std::atomic<int> resetRequest { 0 };

    double sampleRate() const noexcept { return fs; }
    const KWeighting& weighting() const noexcept { return loop.k; }
    const LoudnessHistogram& momentaryHistogram() const noexcept { return momentaryValues; }

    static constexpr int ringBlocks = 30;   // 100 ms blocks in the 3 s short-term window
    static constexpr int rmsSubBlocks = 30; // 10 ms sub-blocks in the 300 ms RMS window
    static constexpr int publishEvery = 64; // samples between two publications of the readings

private:
    template <bool stereo>
    void measure (const float* left, const float* right, int numSamples) noexcept;
    void closeRmsSubBlock() noexcept;
    void closeLoudnessBlock() noexcept;
    void measureTruePeak (const float* left, const float* right, int numSamples) noexcept;
    void upsampleForTruePeak (const float* left, const float* right, int numSamples) noexcept;
    bool followTruePeak (const MeterAnalyser& other) noexcept;
    void raiseTruePeak (const float (&highest)[2]) noexcept;
    void publishReadings() noexcept;
    void clearFilters() noexcept;
    void restartLoudness() noexcept;

    // Peak windows: the current and previous 50 ms maxima of |sample| and of the 4x signal.
    float peakNow[2] {}, peakBefore[2] {}, truePeakNow[2] {}, truePeakBefore[2] {};
    int windowCount = 0;
    int windowLength = 2400;
    // Samples since the readings were last published, and the maxima not yet raised.
    int sincePublish = 0;
    float pendingSamplePeak = 0.0f, pendingTruePeak = 0.0f;
    // The held peaks stay put over most publications: their logarithms are worked out again only
    // when they moved (a NaN never equals itself, so it is always worked out). So is the VU
    // reference when vuRef moved.
    struct HeldDb
    {
        float amplitude = -1.0f;
        double db = -200.0;
        double of (float a) noexcept
        {
            if (a != amplitude)
            {
                amplitude = a;
                db = amplitudeToDb (a);
            }
            return db;
        }
    };
    HeldDb heldDb[4]; // peak left, right; true peak left, right
    // The sample and true peak maxima last raised (amplitude and the float dB raised with).
    HeldDb heldMaxima[2];
    void raiseMaximum (std::atomic<float>& target, float amplitude, HeldDb& raised) noexcept;
    float vuRefSeen = std::numeric_limits<float>::quiet_NaN();
    double vuReference = 1.0;

    double fs = 48000.0;

    LoopSettings loop;
    RunningState running;
    bool pairedLoops = true;

    TruePeakUpsampler upsampler;
    // Samples of short blocks waiting for the up-sampler (see measureTruePeak).
    static constexpr int truePeakRun = 64;
    std::array<std::array<float, truePeakRun>, 2> heldSamples {};
    int held = 0;
    bool prepared = false;
    // The largest up-sampled and sample magnitudes per channel of the last process call, and how
    // many calls took their true peak from another analyser.
    float blockTruePeak[2] {}, blockSamplePeak[2] {};
    bool blockUpsampled = false; // whether the last process call ran the up-sampler at all
    int followed = 0;

    // 100 ms loudness blocks.
    int blockLength = 4800;
    double blockSum = 0.0;
    int blockCount = 0;
    std::array<double, ringBlocks> blockRing {};
    int ringPosition = 0;
    int blocksSinceReset = 0;

    LoudnessHistogram momentaryValues, shortTermValues;

    // RMS over 30 sub-blocks of 10 ms.
    int rmsLength = 480;
    double rmsSum[2] {};
    int rmsCount = 0;
    std::array<double, rmsSubBlocks> rmsRing[2] {};
    int rmsPosition = 0;
    double rmsMeanSquare[2] {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterAnalyser)
};
} // namespace qv::meters
