#pragma once

// A headless Squoval for the tests: construct, set parameters by their plain values, prepare,
// render buffers block by block, read what came out and what the engine holds.

#include "compressor/processor/SquovalParameters.h"
#include "compressor/processor/SquovalProcessor.h"
#include "testing/Measure.h"
#include "testing/Signals.h"
#include "testing/TestSupport.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace qv::compressor::sqtest
{
using Values = std::initializer_list<std::pair<const char*, float>>;

/** Only the compressor: no warmth, no clip, no automatic makeup. */
inline constexpr std::pair<const char*, float> plain[] = { { "warmth", 0.0f }, { "softclip", 0.0f }, { "autogain", 0.0f } };

struct Rig
{
    explicit Rig (double sampleRate = 48000.0, int block = 512, Values values = {}, bool plainStages = true)
        : rate (sampleRate), blockSize (block)
    {
        if (plainStages)
            for (const auto& [id, v] : plain)
                processor->setParameterValue (id, v);
        set (values);
        processor->prepareToPlay (rate, blockSize);
    }

    void set (Values values)
    {
        for (const auto& [id, v] : values)
            processor->setParameterValue (id, v);
    }

    /** Renders in blocks of `block` samples (default: prepared); before each block,
        beforeBlock (first sample of the block) may change things. */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int block = 0,
                                     const std::function<void (int)>& beforeBlock = {})
    {
        if (block <= 0)
            block = blockSize;
        juce::AudioBuffer<float> out (input.getNumChannels(), input.getNumSamples());
        juce::AudioBuffer<float> io (input.getNumChannels(), block);
        juce::MidiBuffer midi;
        for (int pos = 0; pos < input.getNumSamples(); pos += block)
        {
            if (beforeBlock)
                beforeBlock (pos);
            const int n = std::min (block, input.getNumSamples() - pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), input.getNumChannels(), n);
            for (int c = 0; c < input.getNumChannels(); ++c)
                view.copyFrom (c, 0, input, c, pos, n);
            processor->processBlock (view, midi);
            for (int c = 0; c < input.getNumChannels(); ++c)
                out.copyFrom (c, pos, view, c, 0, n);
        }
        return out;
    }

    std::vector<float> renderMono (const std::vector<float>& mono, int block = 0,
                                   const std::function<void (int)>& beforeBlock = {})
    {
        return qtest::channel (render (qtest::toBuffer (mono, 2), block, beforeBlock), 0);
    }

    double rate;
    int blockSize;
    std::unique_ptr<SquovalProcessor> processor = std::make_unique<SquovalProcessor>();
};

/** A sine whose mean square reads `levelDb` on the detector (its rms level). */
inline std::vector<float> toneAtLevel (double levelDb, double hz, double rate, int n)
{
    return qtest::sine (hz, rate, n, std::sqrt (2.0) * qtest::dbToGain (levelDb));
}

inline std::vector<float> concat (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace qv::compressor::sqtest
