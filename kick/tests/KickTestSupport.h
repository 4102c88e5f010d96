#pragma once

// A headless kick: construct, prepare, feed MIDI at chosen samples, render, read channel 0.

#include "kick/processor/ThumporaProcessor.h"
#include "testing/Measure.h"
#include "testing/Play.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qv::kick::kicktest
{
constexpr double rate = 48000.0;
constexpr int block = 512;

using Event = qtest::Event;

inline Event noteOn (int at, int note, int velocity = 127) { return { at, juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) }; }
inline Event noteOff (int at, int note) { return { at, juce::MidiMessage::noteOff (1, note) }; }
inline Event controller (int at, int cc, int value = 0) { return { at, juce::MidiMessage::controllerEvent (1, cc, value) }; }

/** Until the processor's message-thread work is done: the calls it posted delivered and its undo
    history's delayed commit made. Waits for that, not for a time; false after the time-out. */
inline bool settled (ThumporaProcessor& p)
{
    return qtest::settle (10000) && qtest::pumpUntil ([&p] { return ! p.history().isPending(); }, 10000)
           && qtest::settle (10000);
}

class Kick
{
public:
    Kick() : processor (std::make_unique<ThumporaProcessor>()) { prepare (rate); }

    void prepare (double sr, int maxBlock = block)
    {
        processor->setRateAndBufferSizeDetails (sr, maxBlock);
        processor->prepareToPlay (sr, maxBlock);
        sampleRate = sr;
    }

    /** Renders silence until the processor's one-off reactions to construction (the click
        repair armed by the first program's parameter writes) have passed. */
    void settle() { render (4 * block); }

    void set (const juce::String& id, float plain)
    {
        auto* p = processor->parameters().getParameter (id);
        ASSERT_NE (p, nullptr) << id;
        p->setValueNotifyingHost (p->convertTo0to1 (plain));
    }

    float get (const juce::String& id) const { return processor->parameters().getRawParameterValue (id)->load(); }

    /** Renders n samples in blocks of blockSize with the events at their sample positions;
        returns channel 0 (and keeps channel 1 in `right`). */
    std::vector<float> render (int n, const std::vector<Event>& events = {}, int blockSize = block)
    {
        qtest::PlayOptions options;
        options.block = blockSize;
        auto played = qtest::play (*processor, n, events, options);
        right = std::move (played.right);
        return std::move (played.left);
    }

    int latency() const { return processor->getLatencySamples(); }

    std::unique_ptr<ThumporaProcessor> processor;
    std::vector<float> right;
    double sampleRate = rate;
};

/** The index of the last sample whose magnitude is above threshold, or -1. */
inline int lastAbove (const std::vector<float>& x, double threshold)
{
    for (int i = (int) x.size() - 1; i >= 0; --i)
        if (std::abs (x[(size_t) i]) > threshold)
            return i;
    return -1;
}

/** The instantaneous pitch from consecutive rising zero crossings: one entry per cycle with the
    cycle's middle (in samples) and its frequency. */
struct Cycle
{
    double middle;
    double startSample, endSample;
    double hz;
};

inline std::vector<Cycle> cycles (const std::vector<float>& x, double sr, int start = 0, int end = -1)
{
    const auto crossings = qtest::risingCrossings (x, start, end);
    std::vector<Cycle> result;
    for (size_t i = 1; i < crossings.size(); ++i)
        result.push_back ({ 0.5 * (crossings[i - 1] + crossings[i]), crossings[i - 1], crossings[i],
                            sr / (crossings[i] - crossings[i - 1]) });
    return result;
}

/** The cycle whose span holds the sample, or nullptr. */
inline const Cycle* cycleAt (const std::vector<Cycle>& all, double sample)
{
    for (const auto& c : all)
        if (c.startSample <= sample && sample < c.endSample)
            return &c;
    return nullptr;
}
} // namespace qv::kick::kicktest
