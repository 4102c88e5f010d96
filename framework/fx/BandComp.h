#pragma once

// The three-band compressor: the stereo signal is split into low, mid and top bands, each band
// compressed with its own threshold, ratio, attack, release and makeup (soft knee, optional
// automatic release, partial automatic makeup), and the bands summed again.
//
// Threading: prepare and process run on the audio thread (prepare while no audio is processed).
// `reductionMeter` is the only shared state: meter maxima (framework/shell/Maximum.h). The audio
// thread raises each value to the largest reduction of its block by compare-exchange; the editor
// takes it from its timer with exchange (0), so every peak is seen exactly once.

#include "framework/fx/StereoSplit.h"
#include "framework/shell/Maximum.h"

#include <array>
#include <atomic>
#include <cstddef>

namespace qv::fx
{
/** Filled by the caller each block. Indices select entries of fx::ratioNames, fx::attackNames and
    fx::releaseNames (release 6 = "auto") and are clamped into their tables. */
struct BandCompParams
{
    bool on = false;
    float lowSplit = 120.0f;
    float highSplit = 1500.0f;          // used at least 1.5 x the low split
    bool bandOn[3] = { true, true, true };
    int solo = 0;                       // 0 off, 1 low, 2 mid, 3 high
    float threshold[3] = { -12.0f, -12.0f, -12.0f };
    float makeup[3] = { 0.0f, 0.0f, 0.0f };
    int ratio[3] = { 1, 1, 1 };
    int attack[3] = { 5, 5, 5 };
    int release[3] = { 6, 6, 6 };
};

class BandComp
{
public:
    /** The largest gain reduction in dB per band (low, mid, top) since the reader last took it. */
    std::array<std::atomic<float>, 3> reductionMeter {};

    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    BandComp() { prepare (48000.0); }

    /** Stores the rate, clears the crossover and forgets its design; the next block that is on
        starts from clean bands. */
    void prepare (double sampleRate, int maxBlock = 256);
    void reset() noexcept;

    /** In place on a stereo pair. Off (and faded out) leaves the audio untouched; switching on or
        off crossfades over 10 ms, as do the band switches. */
    void process (float* left, float* right, int n, const BandCompParams& params) noexcept;

    /** Reads and resets one band's meter (editor side). */
    float takeReduction (int band) noexcept { return shell::takeMax (reductionMeter[(std::size_t) band]); }

private:
    struct Band
    {
        float reduction = 0.0f, follower = 0.0f, autoMakeup = 0.0f, meanSquare = 0.0f, fade = 0.0f;
    };

    double rate = 48000.0;
    StereoSplit split;
    float designedLow = -1.0f, designedHigh = -1.0f;
    bool active = false;
    float onFade = 0.0f;
    std::array<Band, 3> bands;
    float detectorCoef = 0.0f, riseCoef = 0.0f, fallCoef = 0.0f, makeupCoef = 0.0f, fadeStep = 0.0f;
};
} // namespace qv::fx
