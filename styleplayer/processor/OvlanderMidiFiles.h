#pragma once

// Progressions as standard MIDI files and back: one track at 960 ticks per quarter note on
// channel 1, rendered as the playback plays them (the processor's progressionToMidiFile), and
// chords read from a file or from timed notes into progression steps. The chord grouping is the
// shared chord library's (chords/player/MidiFiles).
//
// Threading: message thread only.

#include "chords/player/ProgressionPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace qv::styleplayer
{
/** The chords of every track but the drum channel, as steps in the key of keyRoot, moved by
    whole octaves so that the first chord starts within -5..6 of the key; foundCount, when given,
    receives the number of chords found (before the cut at 64). */
std::vector<chords::prog::Step> stepsFromMidiFile (const juce::MidiFile& file, int keyRoot, int* foundCount);

/** Timed notes grouped into chord steps (notes as offsets from keyRoot + 60). */
std::vector<chords::prog::Step> stepsFromTimedNotes (std::vector<chords::prog::TimedNote> notes, int keyRoot, int* foundCount);

/** Writes the file whole or not at all: an empty text, or the sentence to show. */
juce::String writeMidiFile (const juce::MidiFile& file, const juce::File& target);
} // namespace qv::styleplayer
