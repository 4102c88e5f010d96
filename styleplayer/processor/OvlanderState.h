#pragma once

// The text forms inside the chord and style player's host state and preset files, and the
// conversion of trees saved before the rate parameter changed direction.
//
// Threading: free functions without state; any thread but the audio thread (they allocate).

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

namespace qv::styleplayer
{
/** Every value with exactly 6 decimals, joined by single spaces ("0.500000 1.000000"). */
juce::String floatsToText (const std::vector<float>& values);
/** Split at every space: an empty piece, or one that is not a number, reads as 0; an empty text
    gives no values. */
std::vector<float> floatsFromText (const juce::String& text);

/** Chords as their notes joined by " ", the chords joined by "|" ("60 64 67|62 65 69"). */
juce::String caughtToText (const std::vector<std::vector<int>>& chords);
/** Empty pieces skipped, notes clamped to 0..127, chords of fewer than 2 notes dropped. */
std::vector<std::vector<int>> caughtFromText (const juce::String& text);

/** A tree without "rateUp" has its "rate" entry turned round (1 - value); then the tree carries
    "rateUp" either way, so it is converted only once. */
void migrateRateUp (juce::ValueTree& tree);

/** The order the first parameter layout listed its parameters in: the creation order. States
    without "paramLayout" keep their edit-guard lists in it. */
juce::StringArray legacyParamIds();

/** The parameters the edit guard leaves out of its comparisons (and its lists out of the remap
    of older states): the level, bypass, the chord settings, transpose and MPE. */
juce::StringArray editGuardLeftOutIds();

/** The layout version every state is saved with. */
inline constexpr int paramLayoutVersion = 2;
} // namespace qv::styleplayer
