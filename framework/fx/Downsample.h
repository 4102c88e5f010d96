#pragma once

// Sample-rate reduction: the signal is low-passed, sampled and held at a lower rate, low-passed
// again and mixed with the dry signal. Owned by a processor and run in place on its audio thread.

#include "framework/fx/Filters.h"

namespace qv::fx
{
class Downsample
{
public:
    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    Downsample() { prepare (48000.0); }

    /** Stores the rate, puts the hold phase at 1, the held rate at 48000 Hz and the mix at 0, and
        clears the filter stages. */
    void prepare (double sampleRate, int maxBlock = 256);
    void reset() noexcept;

    /** In place on a stereo pair; amount 0..1 holds at 48000 x 2^(-6.6 x amount) Hz (amount 1:
        about 495 Hz) with the effect faded in up to amount 0.05. Below 0.0001 the unit is off and,
        once its mix has faded out, leaves the audio untouched. */
    void process (float* left, float* right, int n, float amount) noexcept;

    /** The silent counterpart of process: rate and mix glide and the hold runs, with zeros held,
        but no audio is read or written. */
    void advance (int n, float amount) noexcept;

private:
    void design() noexcept;
    void clearStages() noexcept;

    double rate = 48000.0;
    double holdPhase = 1.0;
    float held[2] {};
    float targetRate = 48000.0f, mix = 0.0f;
    float designedRate = -1.0f;
    int counter = 0;
    SvfCoeffs pre[3], post[2];
    SvfState preState[2][3], postState[2][2];
    float glide20 = 0.0f;
};
} // namespace qv::fx
