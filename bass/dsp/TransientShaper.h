#pragma once

// Raises or lowers the start ("Punch") and the decay ("Tail") of each note of the dry mono voice
// signal. A 20 ms peak hold feeds a fast follower (rising in about 15 ms, falling at once) and a
// slow one (rising at once, falling in about 250 ms): how far the peak runs ahead of the fast one
// marks a note start, how far the slow one lies above the peak marks a decay. Each drives up to
// 12 dB of boost or cut.
//
// Threading: audio thread only, after prepare.

#include <array>

namespace qv::bass
{
class TransientShaper
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    /** In place on one mono buffer; attack and sustain in -1..1. */
    void process (float attack, float sustain, float* x, int n) noexcept;

private:
    float peakOf (float x) noexcept;

    double rate = 48000.0;
    std::array<float, 20> ring {};
    int ringIndex = 0, windowLength = 48, counter = 0;
    float windowMax = 0.0f, ringMax = 0.0f;
    float fast = 0.0f, slow = 0.0f;
    float attackDb = 0.0f, sustainDb = 0.0f, sumDb = 0.0f;
};
} // namespace qv::bass
