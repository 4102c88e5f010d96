#pragma once

// The built-in progression library: 13 genres, each with the rhythm its progressions strike in
// the "Chops" feel, 133 written-out progressions and up to two passing-chord variants of each,
// 358 in all.
//
// Threading: the genre list and the library are built once on the message thread (the player
// builds them when it is constructed) and never change. The rhythm rows are constant data that
// the step renderer reads from the audio thread (rhythmRow is audio-safe even on first use).

#include "chords/Progression.h"

#include <vector>

namespace qv::chords::prog
{
/** The rhythm of one genre: the beats of a 4-beat bar the chords strike on, and how long each
    struck chord sounds (beats). */
struct GenreRhythm
{
    const char* name;
    float hits[8];
    int count;
    float noteLength;
};

inline constexpr int numRhythms = 13;

const juce::StringArray& genreNames();
const std::vector<GenreRhythm>& genreRhythms();
/** Row of the rhythm table; a negative index gives the first row, one past the end the last. */
const GenreRhythm& rhythmRow (int index) noexcept;
/** Genres whose variants use plain dominant sevenths; the others use ninths and tritone steps. */
const juce::StringArray& plainSeventhGenres();

/** The written-out library, before its variants are added. */
std::vector<Progression> baseLibrary();
/** Each progression followed by its " 1" variant (a passing chord back to the start) and its
    " 2" variant (another one before the middle step), where those can be made. */
std::vector<Progression> addPassingChordVariants (const std::vector<Progression>& base);
const std::vector<Progression>& factoryLibrary();
} // namespace qv::chords::prog
