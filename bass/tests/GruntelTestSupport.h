#pragma once

// A Gruntel processor played in-process: notes at sample times, blocks of a fixed size, the
// output collected per channel.

#include "bass/processor/GruntelProcessor.h"
#include "testing/Play.h"

#include <utility>
#include <vector>

namespace qv::bass::gtest
{
constexpr double rate = 48000.0;

using Event = qtest::Event;

inline Event on (double seconds, int note, int velocity = 100)
{
    return { (int) (seconds * rate), juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity) };
}
inline Event off (double seconds, int note) { return { (int) (seconds * rate), juce::MidiMessage::noteOff (1, note) }; }

using Output = qtest::Played;

/** Plain value by id, with host notification. */
inline void set (GruntelProcessor& p, const juce::String& id, float plain) { p.setPlain (id, plain); }

inline Output play (GruntelProcessor& p, double seconds, const std::vector<Event>& events, int block = 256,
                    int channels = 2)
{
    qtest::PlayOptions options;
    options.block = block;
    options.channels = channels;
    return qtest::play (p, (int) (seconds * rate), events, options);
}

/** A fresh processor prepared for 48 kHz with a plain sine on oscillator 1 alone. */
inline std::unique_ptr<GruntelProcessor> sineSynth (int block = 256)
{
    auto p = std::make_unique<GruntelProcessor>();
    p->setRateAndBufferSizeDetails (rate, block); // as a host does before preparing
    p->prepareToPlay (rate, block);
    set (*p, "o1wave", 6.0f);
    set (*p, "o2level", 0.0f);
    set (*p, "drive", 0.0f);
    set (*p, "cutoff", 18000.0f);
    set (*p, "contour", 0.0f);
    return p;
}
} // namespace qv::bass::gtest
