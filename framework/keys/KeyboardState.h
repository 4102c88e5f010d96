#pragma once

// The on-screen keys' path into the audio thread, and the lit-key flags they show.
//
// It offers the calls of juce::MidiKeyboardState that the keys drawer and the panel make
// (noteOn, noteOff, allNotesOff, isNoteOn, isNoteOnForChannels), without its critical section:
// juce::MidiKeyboardState merges under a lock that the audio thread would have to take every
// block, and our audio thread takes no locks.
//
// Threading:
// - Key flags: one 16-bit channel mask per note, std::atomic, changed with fetch_or/fetch_and
//   by the audio thread (incoming MIDI) and by the message thread (on-screen keys); read by the
//   drawer's timer.
// - Key events: the message thread (or any non-audio thread: producers are serialised by a spin
//   lock taken on that side only) pushes into a single-producer single-consumer FIFO of fixed
//   size; the audio thread drains it wait-free in mergeInto(). A full FIFO drops the event
//   (its key flag is still set), as a stalled audio thread would have made it stale anyway.
// - Nothing here allocates after construction.

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace qv
{
class KeyboardState
{
public:
    KeyboardState() = default;

    // Message thread (the keys drawer, the panel).
    void noteOn (int midiChannel, int midiNoteNumber, float velocity);
    void noteOff (int midiChannel, int midiNoteNumber, float velocity);
    /** Channel 0 or below: every channel. */
    void allNotesOff (int midiChannel);
    /** Every key up and every queued event forgotten. */
    void reset();

    // Any thread.
    bool isNoteOn (int midiChannel, int midiNoteNumber) const noexcept;
    bool isNoteOnForChannels (int midiChannelMask, int midiNoteNumber) const noexcept;

    // Audio thread.
    /** Key flags follow the block's note on, note off and all-notes-off messages. */
    void processIncoming (const juce::MidiBuffer& buffer) noexcept;

    /** True when key events wait for the audio thread. */
    bool hasQueuedEvents() const noexcept { return fifo.getNumReady() > 0 || dropQueued.load(); }

    /** Adds the queued key events to dest, spread over the block in the order and with the
        spacing they were played (as juce::MidiKeyboardState places them), each at 0..n-1.
        dest must have room reserved for the caller to stay allocation-free. */
    void mergeInto (juce::MidiBuffer& dest, int numSamples) noexcept;

    static constexpr int queueSize = 256;

private:
    struct Event
    {
        std::uint8_t bytes[3] {};
        std::uint32_t timeMs = 0;
    };

    void push (const juce::MidiMessage& m);
    void setKey (int channel, int note, bool down) noexcept;

    std::array<std::atomic<std::uint16_t>, 128> noteStates {};
    juce::AbstractFifo fifo { queueSize + 1 }; // a FIFO of n slots holds n - 1 items
    std::array<Event, queueSize + 1> events {};
    juce::SpinLock producerLock;
    std::atomic<bool> dropQueued { false };
};
} // namespace qv
