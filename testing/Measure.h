#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Measurements on rendered audio. Ranges are [start, end) in samples; end < 0 means to the end.

namespace qv::qtest
{
double peak (const float* x, int n);
double peak (const std::vector<float>& x, int start = 0, int end = -1);
double rms (const std::vector<float>& x, int start = 0, int end = -1);
double rmsDb (const std::vector<float>& x, int start = 0, int end = -1);
bool allFinite (const float* x, int n);
bool allFinite (const juce::AudioBuffer<float>& buffer);

/** Frequency from the mean interval between rising zero crossings (linear interpolation). */
double zeroCrossingHz (const std::vector<float>& x, double sampleRate, int start = 0, int end = -1);

/** Rising zero-crossing instants in samples (fractional), for pitch-over-time measurements. */
std::vector<double> risingCrossings (const std::vector<float>& x, int start = 0, int end = -1);

/** Level of one frequency by the Goertzel algorithm, as an amplitude (a sine of amplitude a reads a). */
double toneAmplitude (const std::vector<float>& x, double hz, double sampleRate, int start = 0, int end = -1);

/** The lag (0..maxLag) at which b best matches a (b[i] ~ a[i - lag]), by cross-correlation. */
int bestLag (const std::vector<float>& a, const std::vector<float>& b, int maxLag);

/** The first index whose magnitude reaches the threshold, or -1. */
int firstAbove (const std::vector<float>& x, double threshold, int start = 0);

/** The largest |a[i] - b[i]| (over every channel of a buffer); infinity when the sizes differ or
    either side holds a value that is not finite. */
double maxDifference (const std::vector<float>& a, const std::vector<float>& b);
double maxDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

/** Channel c of a buffer as a vector. */
std::vector<float> channel (const juce::AudioBuffer<float>& buffer, int c);
} // namespace qv::qtest
