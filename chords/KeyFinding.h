#pragma once

// Estimates the key of what is played: from caught chords (the key whose scale fits them best)
// and from a melody's timed notes (correlation with key profiles, with the relative key and a
// close runner-up). Message thread: the results are allocated.

#include "chords/ChordCatcher.h"

#include <vector>

namespace qv::chords
{
struct KeyGuess
{
    int root = 0;          // pitch class
    int scale = 0;         // 0 major, 1 minor
    double score = 0.0;    // correlation, -1..1
    bool relative = false; // added as the relative key of the best guess
};

/** The key profiles, indexed by semitones above the tonic. */
const double* majorKeyProfile() noexcept;
const double* minorKeyProfile() noexcept;

/** Pearson correlation of weights[(root + i) mod 12] with profile[i]; 0 without variance. */
double keyProfileCorrelation (const double weights[12], const double profile[12], int root) noexcept;

/** False for no chords; otherwise the best key (root 0..11, scale 0 major or 1 minor). Ties keep
    the earlier key, C major .. B major, then C minor .. B minor. */
bool keyOfChords (const std::vector<std::vector<int>>& chords, int& root, int& scale);

/** Best first: empty when too little was played, else the best key, its relative key, and a
    runner-up when one scores within 0.15 of the best. Held notes count up to nowMs. */
std::vector<KeyGuess> rankKeys (const std::vector<NoteEvent>& notes, double nowMs);
} // namespace qv::chords
