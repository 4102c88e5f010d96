#pragma once

// A 24 dB per octave high cut and low cut that fade in and out, so switching either never
// clicks. Owned by a processor and run in place on its audio thread only.

#include "framework/fx/Filters.h"

namespace qv::fx
{
class Cuts
{
public:
    /** Ready for 48 kHz, as if prepared, so a unit run before its owner's prepare is safe. */
    Cuts() { prepare (48000.0); }

    void prepare (double sampleRate, int maxBlock = 256);

    /** Clears the stages and fades and marks the next call as the first. */
    void reset() noexcept;

    /** In place on a stereo pair. A high cut at or above 19900 Hz and a low cut at or below
        20.5 Hz are off; with both off and their fades settled the audio is untouched. */
    void process (float* left, float* right, int n, float highCutHz, float lowCutHz) noexcept;

private:
    void design() noexcept;

    double rate = 48000.0;
    float highLog2 = 14.2877f, lowLog2 = 4.3219f; // 20000 and 20 Hz
    float highFade = 0.0f, lowFade = 0.0f;
    SvfCoeffs lp1, lp2, hp1, hp2;
    SvfState lpState[2][2], hpState[2][2]; // [channel][stage]
    float designedHigh = -1.0f, designedLow = -1.0f;
    int counter = 0;
    bool first = true;
    float glide20 = 0.0f;
};
} // namespace qv::fx
