#pragma once

// A headless clipper for the tests: construct, set parameters by their plain values, prepare,
// render a buffer block by block, read what came out.

#include "clipper/dsp/ClipCurves.h"
#include "clipper/processor/RazzekParameters.h"
#include "clipper/processor/RazzekProcessor.h"
#include "testing/Measure.h"
#include "testing/Signals.h"
#include "testing/TestSupport.h"

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace qv::clipper::cliptest
{
using Settings = std::initializer_list<std::pair<const char*, float>>;

struct Rig
{
    explicit Rig (double sampleRate = 48000.0, int block = 512, Settings settings = {})
        : rate (sampleRate), blockSize (block)
    {
        set (settings);
        processor->prepareToPlay (rate, blockSize);
    }

    void set (Settings settings)
    {
        for (const auto& [id, value] : settings)
            processor->setParameterValue (id, value);
    }

    float value (const char* id) const { return processor->plainValue (id); }

    /** Renders the input through processBlock in blocks of `block` samples (default: prepared). */
    juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, int block = 0)
    {
        if (block <= 0)
            block = blockSize;
        juce::AudioBuffer<float> out (input.getNumChannels(), input.getNumSamples());
        juce::MidiBuffer midi;
        for (int pos = 0; pos < input.getNumSamples(); pos += block)
        {
            const int n = std::min (block, input.getNumSamples() - pos);
            juce::AudioBuffer<float> io (input.getNumChannels(), n);
            for (int c = 0; c < input.getNumChannels(); ++c)
                io.copyFrom (c, 0, input, c, pos, n);
            processor->processBlock (io, midi);
            for (int c = 0; c < input.getNumChannels(); ++c)
                out.copyFrom (c, pos, io, c, 0, n);
        }
        return out;
    }

    std::vector<float> renderMono (const std::vector<float>& mono, int block = 0)
    {
        return qtest::channel (render (qtest::toBuffer (mono, 2), block), 0);
    }

    double rate;
    int blockSize;
    std::unique_ptr<RazzekProcessor> processor = std::make_unique<RazzekProcessor>();
};

/** Total harmonic distortion of a steady tone: the rms of harmonics 2..10 over the fundamental. */
inline double thd (const std::vector<float>& x, double hz, double sampleRate, int start, int end = -1)
{
    const double f = qtest::toneAmplitude (x, hz, sampleRate, start, end);
    double sum = 0.0;
    for (int k = 2; k <= 10 && k * hz < sampleRate * 0.45; ++k)
    {
        const double a = qtest::toneAmplitude (x, k * hz, sampleRate, start, end);
        sum += a * a;
    }
    return std::sqrt (sum) / std::max (1.0e-12, f);
}
} // namespace qv::clipper::cliptest
