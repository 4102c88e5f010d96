#pragma once

// The property every product state owes its host: whatever bytes a fresh processor was given, its
// next save restores, in another fresh processor, to a save of the very same bytes; and one block
// rendered in between stays finite.

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <string>

namespace qv::fuzz
{
/** One block of 512 samples at 48 kHz, with a note-on at its start for a processor that takes
    MIDI. Empty when every output sample is finite, else what went wrong. */
std::string renderOneBlock (juce::AudioProcessor& processor);

/** first: a fresh processor already given the input (restored, or a preset loaded). Renders one
    block and saves; restores that save into first and into make()'s fresh processor, saving each
    again, and requires both to be the first save's bytes. */
std::string checkStableSave (juce::AudioProcessor& first, const std::function<std::unique_ptr<juce::AudioProcessor>()>& make);

/** The usual row: fresh processor, restore the bytes, then checkStableSave. */
template <typename Processor>
std::string stateRoundTrip (const std::uint8_t* data, std::size_t size)
{
    auto make = [] { return std::unique_ptr<juce::AudioProcessor> (std::make_unique<Processor>()); };
    auto first = make();
    first->setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));
    return checkStableSave (*first, make);
}
} // namespace qv::fuzz
