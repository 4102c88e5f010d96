#pragma once

// Steps out as a standard MIDI file: the chain once through, the shown pattern, or one row of it,
// with exactly the notes playback would sound from the start of the timeline (chance, feel,
// swing, rolls and flams). The owner supplies what it alone knows: the tempo, the base of the file
// name (its kit's or a sound's name) and the folders.
//
// Threading: message thread. Step words are read whole, so an edit made meanwhile gives each step
// its old or its new value.

#include "steps/StepPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace qv::steps
{
inline constexpr int midiTicksPerQuarter = 960;

/** "chain" (with a chain), "row" (that store row of the shown pattern, whatever its mute and
    solo) or anything else (the shown pattern). Type 1, one track, 960 ticks per quarter. */
juce::MidiFile buildStepsMidi (const StepPlayer& player, const juce::String& what, int row, double tempo);

/** base + " chain ABAC" or " pattern A", trimmed, made a legal file name, with ".mid". */
juce::String stepsMidiFileName (const StepPlayer& player, const juce::String& what, const juce::String& base);

/** Writes the file into folder (made when missing), replacing an earlier one of the same name;
    the file's full path, or empty when it could not be written. */
juce::String writeStepsMidi (const StepPlayer& player, const juce::String& what, int row, double tempo,
                             const juce::String& base, const juce::File& folder);

struct MidiExportResult
{
    juce::String path;   // the copy's full path; empty when nothing was saved
    juce::String status; // what to tell the user; empty when nothing is to be said
};

/** Copies a written file into the target folder under a name not yet taken there. */
MidiExportResult exportStepsMidi (const juce::String& writtenPath, const juce::File& targetFolder, bool withDaw);
} // namespace qv::steps
