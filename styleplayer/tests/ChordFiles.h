#pragma once

// MIDI files of plain triads for the progression library's tests.

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

namespace qv::styleplayer::otest
{
/** A MIDI file of `count` triads `apart` beats apart on a channel, written to disk. */
inline void writeChords (const juce::File& f, int count, double apart = 4.0, int channel = 1)
{
    juce::MidiMessageSequence seq;
    for (int i = 0; i < count; ++i)
        for (int n : { 60, 64, 67 })
        {
            const int note = n + i % 5; // neighbours never equal: no merging
            seq.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), i * apart * 960.0);
            seq.addEvent (juce::MidiMessage::noteOff (channel, note), (i + 1) * apart * 960.0 - 1.0);
        }
    seq.sort();
    seq.updateMatchedPairs();
    juce::MidiFile file;
    file.setTicksPerQuarterNote (960);
    file.addTrack (seq);
    f.getParentDirectory().createDirectory();
    f.deleteFile();
    juce::FileOutputStream out (f);
    ASSERT_TRUE (out.openedOk());
    ASSERT_TRUE (file.writeTo (out));
}
} // namespace qv::styleplayer::otest
