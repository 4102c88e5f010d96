#pragma once

// An Ovlander processor played in-process: notes at sample times, blocks of a fixed size, the
// output per channel and the MIDI it sends, with their times in the whole run.

#include "styleplayer/processor/OvlanderProcessor.h"
#include "testing/Play.h"

#include <memory>
#include <vector>

namespace qv::styleplayer::otest
{
constexpr double rate = 48000.0;

using Event = qtest::Event;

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
    qtest::PlayOptions options;
    options.block = block;
    options.channels = channels;
    if (beforeBlock)
        options.before = [&] (int index, int) { beforeBlock (index); };
    options.after = [&] (int start, const juce::AudioBuffer<float>&, const juce::MidiBuffer& midi) {
        for (const auto m : midi)
            run.sent.push_back ({ start + m.samplePosition, m.getMessage() });
    };
    auto played = qtest::play (p, (int) (seconds * rate), events, options);
    run.left = std::move (played.left);
    run.right = std::move (played.right);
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
