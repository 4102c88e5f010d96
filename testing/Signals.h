#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

// Test signals, generated in the test rather than stored, so each case says what it feeds in.

namespace qv::qtest
{
std::vector<float> sine (double hz, double sampleRate, int numSamples, double amplitude = 1.0,
                         double phaseRadians = 0.0);
std::vector<float> noise (int numSamples, double amplitude = 1.0, juce::int64 seed = 1);
std::vector<float> impulse (int numSamples, int at = 0, float value = 1.0f);
std::vector<float> silence (int numSamples);

/** A buffer with the same signal on every channel. */
juce::AudioBuffer<float> toBuffer (const std::vector<float>& mono, int numChannels = 2);

double dbToGain (double db);
double gainToDb (double gain);
} // namespace qv::qtest
