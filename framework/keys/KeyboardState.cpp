/*
 * Queues on-screen key presses for the audio thread and keeps the flags that show which keys are
 * down. noteOn and noteOff queue a timestamped event, then change the flag; mergeInto later
 * empties the queue into a block's MIDI. processIncoming changes flags only, so incoming notes are
 * not queued and played twice. reset clears the flags at once but leaves the queue to mergeInto,
 * its reader.
 */
#include "framework/keys/KeyboardState.h"

namespace qv
{
void KeyboardState::setKey (int channel, int note, bool down) noexcept
{
    if (! juce::isPositiveAndBelow (note, 128) || channel < 1 || channel > 16)
        return;
    // Channel 1 is bit 0, so channel 10 sets 0x0200. The atomic or/and changes that one bit and
    // keeps what another thread did to the rest.
    const auto bit = (std::uint16_t) (1u << (channel - 1));
    if (down)
        noteStates[(size_t) note].fetch_or (bit);
    else
        noteStates[(size_t) note].fetch_and ((std::uint16_t) ~bit);
}

bool KeyboardState::isNoteOn (int midiChannel, int n) const noexcept
{
    return midiChannel >= 1 && midiChannel <= 16 && juce::isPositiveAndBelow (n, 128)
           && (noteStates[(size_t) n].load() & (1u << (midiChannel - 1))) != 0;
}

bool KeyboardState::isNoteOnForChannels (int mask, int n) const noexcept
{
    return juce::isPositiveAndBelow (n, 128) && (noteStates[(size_t) n].load() & mask) != 0;
}

void KeyboardState::push (const juce::MidiMessage& m)
{
    const juce::SpinLock::ScopedLockType hold (producerLock);
    // The scope publishes the slot when it is destroyed, which is after the event is filled and
    // before the lock is released.
    const auto scope = fifo.write (1);
    if (scope.blockSize1 + scope.blockSize2 < 1)
        return;
    auto& e = events[(size_t) (scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)];
    const auto* raw = m.getRawData();
    for (int i = 0; i < 3; ++i)
        e.bytes[i] = i < m.getRawDataSize() ? raw[i] : 0;
    e.timeMs = juce::Time::getMillisecondCounter();
}

void KeyboardState::noteOn (int midiChannel, int note, float velocity)
{
    if (! juce::isPositiveAndBelow (note, 128) || midiChannel < 1 || midiChannel > 16)
        return;
    push (juce::MidiMessage::noteOn (midiChannel, note, velocity));
    setKey (midiChannel, note, true);
}

void KeyboardState::noteOff (int midiChannel, int note, float)
{
    // Only a lit key gives a note off, so a repeated release, or allNotesOff over 128 notes,
    // queues nothing for keys that are up.
    if (! isNoteOn (midiChannel, note))
        return;
    push (juce::MidiMessage::noteOff (midiChannel, note));
    setKey (midiChannel, note, false);
}

void KeyboardState::allNotesOff (int midiChannel)
{
    if (midiChannel <= 0)
    {
        for (int c = 1; c <= 16; ++c)
            allNotesOff (c);
        return;
    }
    for (int n = 0; n < 128; ++n)
        noteOff (midiChannel, n, 0.0f);
}

void KeyboardState::reset()
{
    for (auto& s : noteStates)
        s.store (0);
    dropQueued.store (true);
}

void KeyboardState::processIncoming (const juce::MidiBuffer& buffer) noexcept
{
    for (const auto meta : buffer)
    {
        const auto* d = meta.data;
        if (meta.numBytes < 1)
            continue;
        const int status = d[0] & 0xf0;
        const int channel = (d[0] & 0x0f) + 1;
        if (meta.numBytes >= 3 && status == 0x90)
            setKey (channel, d[1], d[2] > 0);
        else if (meta.numBytes >= 3 && status == 0x80)
            setKey (channel, d[1], false);
        else if (meta.numBytes >= 3 && status == 0xb0 && d[1] == 123)
            for (int n = 0; n < 128; ++n)
                setKey (channel, n, false);
    }
}

void KeyboardState::mergeInto (juce::MidiBuffer& dest, int numSamples) noexcept
{
    // Events pushed after this count is taken stay queued for the next call.
    const int ready = fifo.getNumReady();
    if (dropQueued.exchange (false))
    {
        fifo.finishedRead (ready);
        return;
    }
    if (ready <= 0 || numSamples <= 0)
    {
        fifo.finishedRead (ready);
        return;
    }

    const auto scope = fifo.read (ready);
    const auto at = [&] (int k) -> const Event&
    {
        return events[(size_t) (k < scope.blockSize1 ? scope.startIndex1 + k : scope.startIndex2 + (k - scope.blockSize1))];
    };

    // Events from more than half a second before the newest are stale, as in JUCE's own state.
    const auto newest = at (ready - 1).timeMs;
    // The loop stops at the newest event, so at least one survives. The signed difference holds
    // across the millisecond counter's wrap.
    int first = 0;
    while (first < ready - 1 && (std::int32_t) (newest - at (first).timeMs) > 500)
        ++first;

    const auto firstTime = at (first).timeMs;
    // The + 1 avoids a division by zero when all events share one millisecond. With 480 samples
    // and events at 1000 and 1009 ms the scale is 48, which places them at 0 and 432.
    const double scale = numSamples / (double) ((std::int64_t) (newest - firstTime) + 1);
    for (int k = first; k < ready; ++k)
    {
        const auto& e = at (k);
        const int pos = juce::jlimit (0, numSamples - 1, juce::roundToInt ((double) (e.timeMs - firstTime) * scale));
        dest.addEvent (e.bytes, 3, pos);
    }
}
} // namespace qv
