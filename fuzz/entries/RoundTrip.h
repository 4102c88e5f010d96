#pragma once

// The property every product state owes its host: whatever bytes a processor was given, its next
// save restores, in the same processor and in another one, to a save of the very same bytes; and
// one block rendered in between stays finite.
//
// The processors are kept for the whole process (see kept()): building one costs far more than a
// restore, and a restore replaces the whole state anyway, so keeping them is sound, and a state
// that leaks from one input into the next shows as a re-save that changed.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <string>
#include <typeindex>

namespace qv::fuzz
{
/** One short block at 48 kHz, with a note-on at its start and its note-off at its end for a
    processor that takes MIDI; the processor is prepared the first time it plays. Empty when every
    output sample is finite, else what went wrong. */
std::string renderOneBlock (juce::AudioProcessor& processor);

/** first: a processor already given the input (restored, or a preset loaded). Renders one block
    and saves; restores that save into first or into second (which holds another state), as
    the save's bytes pick it, saves again and requires the first save's bytes. */
std::string checkStableSave (juce::AudioProcessor& first, juce::AudioProcessor& second);

/** The processor of that type and slot kept for the whole process, made on first use. */
juce::AudioProcessor* findKept (std::type_index type, int slot);
juce::AudioProcessor& keep (std::type_index type, int slot, std::unique_ptr<juce::AudioProcessor> processor);

template <typename Processor>
Processor& kept (int slot)
{
    if (auto* p = findKept (typeid (Processor), slot))
        return static_cast<Processor&> (*p);
    return static_cast<Processor&> (keep (typeid (Processor), slot, std::make_unique<Processor>()));
}

/** The slot of the other processor for this input: 1 and 2 in turn, so that the other one holds
    an older input's state than first does. */
int otherSlot();

/** Deletes every kept processor: the next input starts on new ones. A test calls it before its
    JUCE state goes; a fuzzing process to retry a fault on new processors. */
void releaseKept();

/** The usual row: restore the bytes into the first kept processor, then checkStableSave against
    the other. */
template <typename Processor>
std::string stateRoundTrip (const std::uint8_t* data, std::size_t size)
{
    auto& first = kept<Processor> (0);
    first.setStateInformation (data, (int) juce::jmin (size, (std::size_t) std::numeric_limits<int>::max()));
    return checkStableSave (first, kept<Processor> (otherSlot()));
}
} // namespace qv::fuzz
