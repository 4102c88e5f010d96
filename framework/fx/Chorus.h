#pragma once

// Chorus, ensemble and flanger over up to three stereo pairs (the sampler's main mix and its two
// send buses) that share one set of LFOs and one smoothed amount. Owned by a processor and run on
// its audio thread only; prepare runs while no audio is processed.

#include "framework/audio/DelayLine.h"

#include <array>

namespace qv::fx
{
class Chorus
{
public:
    enum Type
    {
        chorus = 0,
        ensemble = 1,
        flanger = 2
    };

    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    Chorus() { prepare (48000.0); }

    /** Sizes the six delay lines for the rate and clears everything. */
    void prepare (double sampleRate, int maxBlock = 256);

    /** Clears lines and states and forgets the amount and type, as after prepare. */
    void reset() noexcept;

    /** In place on up to three pairs; a pair whose left or right pointer is null is skipped.
        amount 0..1 (0 leaves the audio untouched once the fade has settled), rateHz the slow
        LFO (held within 0.05..10 Hz), type 0 Chorus, 1 Ensemble, 2 Flanger. A type change fades
        the effect out, switches and fades it back in. */
    void process (float* const left[3], float* const right[3], int n, float amount, float rateHz,
                  int type) noexcept;

    /** The silent counterpart of process: the amount glides and both LFOs run over n samples
        (with a type change carried out at once), but no line is read or written. */
    void advance (int n, float amount, float rateHz, int type) noexcept;

private:
    void clearLines() noexcept;

    double rate = 48000.0;
    std::array<DelayLine, 6> lines; // pair p: left 2p, right 2p + 1
    float lowPassCoef = 0.0f;
    float lowPassState[3][2] {};
    float flangerFeedback[3][2] {};
    double slowPhase = 0.0, vibratoPhase = 0.0;
    float smoothedAmount = -1.0f;
    int typeInUse = -1;
    float amountGlide = 0.0f;
};
} // namespace qv::fx
