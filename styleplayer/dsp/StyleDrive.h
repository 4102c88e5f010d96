#pragma once

// The style synthesizer's drive: a biased tanh shaper run at twice the rate, its level matched to
// the input's power, faded in over 15 ms from the dry signal when it starts. At 0 it costs nothing
// and adds no delay. Audio thread only; prepare builds the oversamplers.

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace qv::styleplayer
{
class Drive
{
public:
    Drive();
    ~Drive();

    /** Builds two 2x oversamplers (one polyphase IIR stage, two channels) for blocks of up to
        max (maxBlock, 512) and clears every state. */
    void prepare (double sampleRate, int maxBlock);
    void reset() noexcept;

    /** In place; amount 0..1. */
    void process (float* left, float* right, int n, float amount) noexcept;

    /** The shaped path's delay in samples while the drive is on. */
    int latency() const noexcept;

private:
    void processPiece (float* left, float* right, int n, float amount) noexcept;

    double rate = 48000.0;
    int capacity = 512;
    std::unique_ptr<juce::dsp::Oversampling<float>> shaped, delayed;
    juce::AudioBuffer<float> dry, dryDelayed;
    float amount = 0.0f, fade = 0.0f;
    float lowPass[2] {};
    float inPower = 0.0f, outPower = 0.0f, outGain = 1.0f;
    float amountGlide = 0.0f, powerGlide = 0.0f, gainGlide = 0.0f, fadeStep = 0.0f;
};
} // namespace qv::styleplayer
