/*
 * Drives the ducker directly, without a plugin host, so that tests can feed it signals and compare
 * the samples that come back. The constructor picks a bus layout and prepares the processor; after
 * that, parameters may be set and audio rendered any number of times on the same processor, whose
 * state carries over from one call to the next. A decaying sine burst repeated at a fixed period
 * serves as the kick.
 */
#pragma once

// A prepared NebbitProcessor driven in-process: bass on the main bus, kick on the side chain,
// blocks of a chosen size, the output collected per channel.

#include "ducker/processor/NebbitParameters.h"
#include "ducker/processor/NebbitProcessor.h"
#include "testing/Measure.h"
#include "testing/Signals.h"
#include "testing/TestSupport.h"

#include <functional>
#include <memory>
#include <vector>

namespace qv::ducker::ntest
{
struct Rig
{
    explicit Rig (double rate = 48000.0, int block = 512, int mainChannels = 2, int sideChannels = 2)
        : sampleRate (rate), blockSize (block)
    {
        p = std::make_unique<NebbitProcessor>();
        juce::AudioProcessor::BusesLayout layout;
        const auto set = [] (int n) { return n == 0 ? juce::AudioChannelSet::disabled()
                                                    : n == 1 ? juce::AudioChannelSet::mono()
                                                             : juce::AudioChannelSet::stereo(); };
        layout.inputBuses.add (set (mainChannels));
        layout.inputBuses.add (set (sideChannels));
        layout.outputBuses.add (set (mainChannels));
        // A refused layout does not stop the constructor; the result is kept in ok for the test to
        // look at.
        ok = p->setBusesLayout (layout);
        p->prepareToPlay (rate, block);
    }

    void set (const char* id, float plain) { p->setParameterValue (id, plain); }

    /** Runs bass (every main channel) and kick (every side-chain channel; empty: silent) through
        in blocks; before (samplePosition) may change things first. Returns the output channels. */
    std::vector<std::vector<float>> render (const std::vector<float>& bass, const std::vector<float>& kick = {},
                                            const std::function<void (int)>& before = {})
    {
        const int n = (int) bass.size();
        const int mainCh = p->getMainBusNumInputChannels();
        // Processing is in place, so the buffer needs the larger of the input and output counts.
        // Stereo main with a stereo side chain gives max (4, 2) = 4.
        const int total = std::max (p->getTotalNumInputChannels(), p->getTotalNumOutputChannels());
        std::vector<std::vector<float>> out ((size_t) mainCh, std::vector<float> ((size_t) n));
        juce::AudioBuffer<float> io (std::max (1, total), blockSize);
        juce::MidiBuffer midi;
        for (int pos = 0; pos < n; pos += blockSize)
        {
            const int len = std::min (blockSize, n - pos);
            if (before)
                before (pos);
            juce::AudioBuffer<float> view (io.getArrayOfWritePointers(), io.getNumChannels(), len);
            // Wipes the previous block's output, which would otherwise enter the side chain when
            // no kick is given.
            view.clear();
            for (int c = 0; c < mainCh; ++c)
                view.copyFrom (c, 0, bass.data() + pos, len);
            // A kick that is not empty must be at least as long as the bass, because it is read at
            // the same positions.
            for (int c = mainCh; c < p->getTotalNumInputChannels(); ++c)
                if (! kick.empty())
                    view.copyFrom (c, 0, kick.data() + pos, len);
            p->processBlock (view, midi);
            for (int c = 0; c < mainCh; ++c)
                std::copy (view.getReadPointer (c), view.getReadPointer (c) + len, out[(size_t) c].begin() + pos);
        }
        return out;
    }

    double sampleRate;
    int blockSize;
    bool ok = false;
    std::unique_ptr<NebbitProcessor> p;
};

inline std::vector<float> kickTrack (int numSamples, double rate, int period, float amplitude = 0.8f)
{
    std::vector<float> k ((size_t) numSamples, 0.0f);
    // The period must be above zero for the loop to advance. A burst lasts 0.25 s, 12000 samples
    // at 48 kHz, and has decayed to about 0.2 % by then. With a shorter period the next burst
    // overwrites the tail instead of adding to it.
    for (int start = 0; start < numSamples; start += period)
        for (int i = 0; i < (int) (0.25 * rate) && start + i < numSamples; ++i)
            k[(size_t) (start + i)] = amplitude * (float) (std::exp (-i / (0.04 * rate))
                                                          * std::sin (juce::MathConstants<double>::twoPi * 55.0 * i / rate));
    return k;
}
} // namespace qv::ducker::ntest
