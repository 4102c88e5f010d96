#pragma once

// The finishing dynamics of the kick: a peak-hold compressor that sees 5 ms ahead, an automatic
// make-up, and a clip stage that works relative to the signal's own recent peak. Audio thread
// only; prepare() (which sizes the look-ahead line) runs from prepareToPlay.

#include <array>
#include <vector>

namespace qv::kick
{
struct DynamicsSettings
{
    float amount = 0.0f;     // "compamt"
    float attackMs = 3.0f;
    float releaseMs = 60.0f;
    float ratio = 4.0f;
    float clip = 0.0f;
    double sampleRate = 44100.0;
    float attackCoef = 1.0f, releaseCoef = 1.0f, levelCoef = 1.0f;
    // What the release and the level's fall do over one step of silence skipped (see
    // KickDynamics::skipSilence).
    float releaseStep = 1.0f, levelStep = 1.0f;

    /** Fills the coefficients from the times and the sample rate. */
    void derive() noexcept;
};

/** The ratio of a "compratio" index (clamped to 0..2): 2, 4 or 10. */
float ratioForIndex (int index) noexcept;

struct KickDynamics
{
    float peak = 0.0f;
    float peakRelease = 1.0f;
    float correctionCoef = 1.0f;
    float corr3 = 0.0f;
    float safetyGain = 1.0f;
    float safetyDownCoef = 1.0f, safetyUpCoef = 1.0f;
    float clipAmount = 0.0f;
    float clipAmountCoef = 1.0f;
    float gainReductionDb = 0.0f;
    float corr1 = 0.0f, corr2 = 0.0f;
    float levelDb = -60.0f;
    float makeupDb = 0.0f;
    std::vector<float> lookahead; // lround(sr x 0.005) + 1 samples
    int writeIndex = 0;
    std::array<float, 25> holdPeaks {};
    float currentPeak = 0.0f, holdMax = 0.0f;
    int sampleInSlice = 0, holdIndex = 0;
    int sliceLength = 44; // one millisecond of samples
    float peakStep = 1.0f, safetyUpStep = 1.0f, clipAmountStep = 1.0f, makeupStep = 1.0f; // per skipStep

    // The clip curve's constants depend on clipAmount only, which settles within 10 ms of a
    // change: they are recomputed when it moves.
    float curveAmount = -1.0f, curveDrive = 1.0f, curveBias = 0.0f, curveOffset = 0.0f, curveNorm = 1.0f, curveFade = 0.0f;

    /** Sizes the look-ahead line for the rate, resets, and computes the per-rate coefficients. */
    void prepare (double sampleRate);

    /** Every state and the look-ahead line to 0; level -60 dB, safety gain 1, counters 0. */
    void reset() noexcept;

    float process (const DynamicsSettings& settings, float x) noexcept;

    /** Samples of silence skipSilence carries on at once: per-block work over many short blocks
        of silence costs next to nothing that way. */
    static constexpr int skipStep = 64;

    /** Whether silence alone moves what is left: the look-ahead line and the peak memory hold
        nothing and the clip's correction has died away. Then skipSilence may stand in for
        processing zeros. */
    bool canSkipSilence() const noexcept;

    /** n samples of silent input without processing them: the counters move on exactly, the
        envelopes as processing zeros would move them, in steps of skipStep samples and
        one for the rest. */
    void skipSilence (const DynamicsSettings& settings, int n) noexcept;

private:
    /** What each envelope keeps of its distance to where silence takes it, over one step. */
    struct SilenceStep
    {
        float release, level, makeup, peak, clipAmount, safetyUp;
    };
    void carrySilence (const DynamicsSettings& settings, const SilenceStep& step) noexcept;

    SilenceStep rest {}; // the last shorter step: its length and the times it was made for
    int restLength = -1;
    float restReleaseCoef = 0.0f, restLevelCoef = 0.0f;

public:
};
} // namespace qv::kick
