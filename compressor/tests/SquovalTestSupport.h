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

/** An impulse with nothing above a quarter of the sample rate (a Blackman-windowed sinc centred
    on `at`), so that its delay through the 2x filters is the delay the audio band sees, not the
    ringing of the filters near Nyquist. */
inline std::vector<float> bandLimitedImpulse (int n, int at, float amplitude = 0.5f)
{
    std::vector<float> x ((size_t) n, 0.0f);
    const int half = 32;
    for (int k = -half; k <= half; ++k)
    {
        const double t = k * 0.5; // cutoff at fs / 4
        const double sinc = k == 0 ? 1.0 : std::sin (juce::MathConstants<double>::pi * t) / (juce::MathConstants<double>::pi * t);
        const double w = 0.42 + 0.5 * std::cos (juce::MathConstants<double>::pi * k / half)
                         + 0.08 * std::cos (2.0 * juce::MathConstants<double>::pi * k / half);
        if (at + k >= 0 && at + k < n)
            x[(size_t) (at + k)] = (float) (amplitude * sinc * w);
    }
    return x;
}

inline int loudestIndex (const std::vector<float>& x)
{
    return (int) (std::max_element (x.begin(), x.end(), [] (float a, float b) { return std::abs (a) < std::abs (b); }) - x.begin());
}

inline std::vector<float> concat (std::vector<float> a, const std::vector<float>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}
} // namespace qv::compressor::sqtest
