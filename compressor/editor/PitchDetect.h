#pragma once

// The note the compressor's panel shows: a difference-function pitch detector over the newest
// 170 ms of the input ring, decimated to about 6 kHz, and the note name of a frequency.
//
// Threading: message thread only; the work buffer is the caller's, sized once, so a detection
// allocates nothing.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::compressor
{
/** The samples the detector reads at a rate (0 or below counts as 48 kHz). */
int pitchWindow (double sampleRate);

/** The pitch in Hz of samples[0..n) at rate, 0 when there is none (too quiet, too short or no
    clear period). work is scratch space the detector grows once to what it needs. */
float detectPitch (const float* samples, int n, double sampleRate, std::vector<float>& work);

/** "A4" for 440 Hz: the nearest equal-tempered note and its octave. */
juce::String noteNameOf (float hz);
} // namespace qv::compressor
