#pragma once

// ClipCore, the sound of the clipper: drive, 4x up-sampling, an optional band split so that only
// a middle band is shaped, soft knee / hard clip / peak limiter, density, the untouched bands added
// back, down-sampling, a full-scale bound and the volume; and the measurements the panel shows.
//
// Threading: prepare() on the message thread while no audio runs (it allocates everything the
// stage needs); every other call on the audio thread, noexcept, allocation- and lock-free. The
// results go out through clipper::Published (see its contract).

#include "framework/fx/Crossovers.h"
#include "clipper/dsp/Published.h"
#include "framework/fx/FirOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

namespace qv::clipper
{
/** The parameter values one call runs with, read once per call by the owner. */
struct Settings
{
    float driveDb = 0.0f;
    bool hard = false;
    bool limit = false;
    float releaseMs = 60.0f;
    float densityPercent = 0.0f;
    float bandLoHz = 20.0f;
    float bandHiHz = 20000.0f;
};

/** An edge counts only inside these limits; at the ends of the range it is off. */
inline constexpr float bandLowOffHz = 20.5f;
inline constexpr float bandHighOffHz = 19500.0f;

class ClipCore
{
public:
    static constexpr int factor = 4;
    static constexpr int maxShapedChannels = 8;

    ClipCore();
    ~ClipCore();

    /** Builds the oversampler (two half-band equiripple FIR stages, normal quality, integer
        latency), sizes every array for blocks of up to maxBlock samples and clears all state. */
    void prepare (double sampleRate, int maxBlock, int numChannels);

    /** The oversampler's latency in whole host-rate samples: the plug-in's latency. */
    int getLatency() const noexcept { return latency; }
    int getColumnLength() const noexcept { return columnLength; }

    /** Oversampler, crossovers and limiter back to rest (when the processor leaves bypass). */
    void resetFilters() noexcept;

    /** Ramp lengths are 20 ms; these set where they head (linear gains, above 0). */
    void setRampTargets (float driveGain, float volumeGain) noexcept;
    /** Both ramps at these gains at once, no ramp. */
    void jumpRamps (float driveGain, float volumeGain) noexcept;

    /** The limiter at rest, both ramps arrived and heading for exactly these gains. */
    bool isSettled (float driveGain, float volumeGain) const noexcept;

    /** Processes samples start .. start + length - 1 of the first min(buffer channels, prepared
        channels) channels in place; length is at most the prepared block size. */
    void process (juce::AudioBuffer<float>& buffer, int start, int length, const Settings& settings,
                  Published& out) noexcept;

    // For tests: the state of the limiter and the shaped 4x signal of the last call (valid until
    // the next call or prepare).
    float getLimiterGain() const noexcept { return limiterGain; }
    int getLimiterHold() const noexcept { return limiterHold; }
    const juce::dsp::AudioBlock<float>& lastOversampled() const noexcept { return shapedBlock; }

private:
    void updateCrossovers (bool lowOn, bool highOn, float lo, float hi) noexcept;
    void runLimiter (int count, int shaped, float releaseMs) noexcept;
    void shape (float* x, const float* rest, int count, const Settings& s, bool split) noexcept;
    void finishColumn (Published& out) noexcept;

    // The same filters and latency as juce::dsp::Oversampling's equiripple stages, a block at a time.
    fx::FirOversampler oversampler;
    juce::dsp::AudioBlock<float> shapedBlock;
    double oversampledRate = 176400.0;
    int maxBlock = 512, channels = 2, latency = 0;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> driveRamp, volumeRamp;

    fx::Crossovers crossovers;
    float lowCutoff = -1.0f, highCutoff = -1.0f;

    float limiterGain = 1.0f;
    float limiterDistance = 0.0f; // 1 - limiterGain, the state the release works on
    int limiterHold = 0;

    // Rings of latency + 1 values sharing one position: the drive gain and the input peaks are
    // delayed by exactly the latency so they meet the processed output of the same sample.
    std::vector<float> ringGain, ringPos, ringNeg;
    int ringPosition = 0;
    std::vector<float> alignedGain, alignedPos, alignedNeg;

    // Per oversampled sample: the bands left unshaped (per channel) and the limiter gain.
    std::array<std::vector<float>, maxShapedChannels> restBands;
    std::array<float*, maxShapedChannels> restPointers {};
    std::vector<float> limiterGains;
    std::vector<float*> channelPointers;

    float colInPos = 0.0f, colInNeg = 0.0f, colOutPos = 0.0f, colOutNeg = 0.0f;
    int columnCount = 0, columnLength = 353;

    JUCE_DECLARE_NON_COPYABLE (ClipCore)
};
} // namespace qv::clipper
