#pragma once

// Chords and progressions as one-track MIDI files at 960 ticks per quarter note, for dragging
// out of the plug-in, and played notes (a take, a dropped MIDI file) grouped back into
// progression steps. Message thread only.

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

/** Notes starting within 0.2 beats of a chord's first note join that chord; a chord that repeats
    the one before it lengthens it instead. Each chord lasts until the next one starts (the last
    until its notes end), in eighths of a beat, and the last is stretched to fill its bar. Step
    notes are offsets from key + 60; at most 64 steps. outCount, when given, receives the number
    of chords found (before the cut at 64). */
std::vector<Step> groupTimedNotes (std::vector<TimedNote> notes, int key, int* outCount = nullptr);

/** The chords of every track but the drum channel (10), moved to start at beat 0 and by whole
    octaves so that the first chord sits from the tonic up, a note that this takes out of the
    stored range brought back in by octaves (prog::keepInStoredRange), each chord's notes
    ascending; empty when the file has no such note. Repeats merge as groupTimedNotes merges
    them, once the notes are moved: two chords the move makes equal are one step, as the
    progression's own MIDI file plays them. outCount counts the chords after that merge.
    A file timed in frames is read at one beat per half second. A note lasts until the next
    note-off or note-on of its key and channel, as JUCE's matching pairs them, found in one pass
    (JUCE's matching searches on from every note and inserts one note-off at a time). */
std::vector<Step> stepsFromMidiFile (const juce::MidiFile& file, int* outCount = nullptr);
/** The same with the notes taken as offsets from keyRoot + 60 before the octave move. */
std::vector<Step> stepsFromMidiFile (const juce::MidiFile& file, int keyRoot, int* outCount);

/** The most a MIDI file that is read may hold: far more than a song's worth, far less than what
    holds the reading thread (a 64 MB track took minutes and gigabytes). */
inline constexpr juce::int64 maxMidiFileBytes = 8 << 20;
inline constexpr int maxMidiEvents = 100000;

/** The events JUCE's reader would make of a standard MIDI file's bytes, counted on the raw bytes
    and only up to just past stopAbove; -1 when there is no MIDI header or its time division is
    zero (no timing can be read from it). */
int countMidiEvents (const void* data, size_t size, int stopAbove = maxMidiEvents);

/** Reads a MIDI file within the caps, without JUCE's quadratic note-off matching (the chords are
    paired by stepsFromMidiFile); false with one short lower-case sentence otherwise. */
bool readMidiFile (const juce::File& file, juce::MidiFile& into, juce::String& problem);
} // namespace prog
} // namespace qv::chords
