#pragma once

// An Ovlander processor played in-process: notes at sample times, blocks of a fixed size, the
// output per channel and the MIDI it sends, with their times in the whole run.

#include "styleplayer/processor/OvlanderProcessor.h"

#include <memory>
#include <vector>

namespace qv::styleplayer::otest
{
constexpr double rate = 48000.0;

struct Event
{
    int sample;
    juce::MidiMessage message;
};

inline Event on (double seconds, int note, int velocity = 100)
{
    return { (int) (seconds * rate), juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) };
}
inline Event off (double seconds, int note) { return { (int) (seconds * rate), juce::MidiMessage::noteOff (1, note) }; }

struct Run
{
    std::vector<float> left, right;
    std::vector<Event> sent; // the processor's MIDI out, timed in the run
};

inline juce::RangedAudioParameter& param (OvlanderProcessor& p, const juce::String& id)
{
    auto* found = p.parameters().getParameter (id);
    if (found == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *found;
}

inline float plain (OvlanderProcessor& p, const juce::String& id)
{
    auto& q = param (p, id);
    return q.convertFrom0to1 (q.getValue());
}

/** Plays the events block by block; before block b, beforeBlock (b) may change things. */
inline Run play (OvlanderProcessor& p, double seconds, const std::vector<Event>& events, int block = 256,
                 int channels = 2, const std::function<void (int)>& beforeBlock = {})
{
    Run run;
    const int total = (int) (seconds * rate);
    juce::AudioBuffer<float> buffer (channels, block);
    juce::MidiBuffer midi;
    int index = 0;
    for (int pos = 0; pos < total; pos += block, ++index)
    {
        if (beforeBlock)
            beforeBlock (index);
        const int n = std::min (block, total - pos);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), channels, n);
        view.clear();
        midi.clear();
        for (const auto& e : events)
            if (e.sample >= pos && e.sample < pos + n)
                midi.addEvent (e.message, e.sample - pos);
        p.processBlock (view, midi);
        for (const auto m : midi)
            run.sent.push_back ({ pos + m.samplePosition, m.getMessage() });
        for (int i = 0; i < n; ++i)
        {
            run.left.push_back (view.getSample (0, i));
            run.right.push_back (view.getSample (channels > 1 ? 1 : 0, i));
        }
    }
    return run;
}

/** A fresh processor prepared at 48 kHz. */
inline std::unique_ptr<OvlanderProcessor> prepared (int block = 256, bool mono = false)
{
    auto p = std::make_unique<OvlanderProcessor>();
    if (mono)
    {
        auto layout = p->getBusesLayout();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        p->setBusesLayout (layout);
    }
    p->setRateAndBufferSizeDetails (rate, block);
    p->prepareToPlay (rate, block);
    return p;
}
} // namespace qv::styleplayer::otest
