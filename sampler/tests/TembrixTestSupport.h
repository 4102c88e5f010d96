#pragma once

// A Tembrix processor played in-process: notes at sample times, blocks of a fixed size, the main
// output collected per channel; a scripted transport; and the strongest frequency of a stretch
// of sound.

#include "sampler/processor/TembrixProcessor.h"
#include "testing/Play.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <memory>
#include <vector>

namespace qv::sampler::gtest
{
constexpr double rate = 48000.0;

/** The host's transport as the tests script it: a tempo, and playing from a beat or stopped; the
    test moves `samples` on as it plays. */
struct Transport : juce::AudioPlayHead
{
    double bpm = 120.0, startBeat = 0.0;
    bool playing = false;
    std::int64_t samples = 0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setIsPlaying (playing);
        info.setTimeInSamples (samples);
        info.setPpqPosition (startBeat + samples / rate * bpm / 60.0);
        return info;
    }
};

using Event = qtest::Event;

inline Event on (double seconds, int note, int velocity = 100)
{
    return { (int) (seconds * rate), juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) };
}
inline Event off (double seconds, int note) { return { (int) (seconds * rate), juce::MidiMessage::noteOff (1, note) }; }

using Output = qtest::Played;

inline Output play (TembrixProcessor& p, double seconds, const std::vector<Event>& events, int block = 256)
{
    qtest::PlayOptions options;
    options.block = block;
    return qtest::play (p, (int) (seconds * rate), events, options);
}

/** A fresh processor prepared for 48 kHz, stereo main output. */
inline std::unique_ptr<TembrixProcessor> prepared (int block = 256)
{
    auto p = std::make_unique<TembrixProcessor>();
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}

/** The frequency of the strongest spectrum bin of x[start, start + 2^order), refined between its
    neighbours on the log magnitudes (Hann window). */
inline double spectrumPeakHz (const std::vector<float>& x, int start, int order = 16)
{
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data ((size_t) size * 2, 0.0f);
    for (int i = 0; i < size && start + i < (int) x.size(); ++i)
        data[(size_t) i] = x[(size_t) (start + i)] * (float) (0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * i / size));
    fft.performFrequencyOnlyForwardTransform (data.data());
    int best = 1;
    for (int k = 2; k < size / 2 - 1; ++k)
        if (data[(size_t) k] > data[(size_t) best])
            best = k;
    const double a = std::log (data[(size_t) best - 1] + 1e-20), b = std::log (data[(size_t) best] + 1e-20),
                 c = std::log (data[(size_t) best + 1] + 1e-20);
    const double shift = 0.5 * (a - c) / (a - 2.0 * b + c);
    return (best + shift) * rate / size;
}
} // namespace qv::sampler::gtest
