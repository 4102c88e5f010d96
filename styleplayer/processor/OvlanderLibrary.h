#pragma once

// The chord and style player's progression library: the user's own progressions, favourites and
// folders in "Progressions.txt" beside the presets (shared with other instances and read by the
// sampler: chords/player/UserProgressions), and the current progression as a state or preset
// file carries it.
//
// Threading: message thread only.

#include "chords/Progression.h"

#include <juce_data_structures/juce_data_structures.h>

namespace qv::styleplayer
{
/** "Progressions.txt" in the presets folder; no file when there is no documents folder. */
juce::File progressionsFile();

/** The progression a tree's "progGenre", "progName", "progSteps" and "progFeel" describe, its
    texts without tabs or line breaks and cut to the length the library keeps, its steps read
    leniently (they may come out empty). */
chords::prog::Progression progressionFromProperties (const juce::ValueTree& tree);
/** Sets those four properties from the progression, in that order (a host state and a full
    preset carry them alike). */
void progressionToProperties (const chords::prog::Progression& p, juce::ValueTree& tree);
} // namespace qv::styleplayer
