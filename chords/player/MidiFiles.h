#pragma once

// Chords and progressions as one-track MIDI files at 960 ticks per quarter note, for dragging
// out of the plug-in. Message thread only.

#include "chords/player/ProgressionPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace qv::chords
{
/** Chord i fills the bar from tick i x 3840, every note at velocity 100 on channel 1. */
juce::MidiFile chordsToMidiFile (const std::vector<std::vector<int>>& chords, double bpm, const juce::String& trackName);

namespace prog
{
/** The progression rendered as the player would play it, with its key, transpose, feel and bass. */
juce::MidiFile progressionToMidiFile (const ProgressionPlayer& player, const Progression& progression);
} // namespace prog
} // namespace qv::chords
