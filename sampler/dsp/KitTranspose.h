#pragma once

// The key arithmetic the kit edits share: where a sound sits (its home key), where a new sound
// can go (the first free key), and moving the whole kit along the keyboard. Pure functions over
// a zone list; the processor installs what they make.
//
// A sound is on the keys when it is neither a hidden source nor the browsing sound. A short
// sound spans fewer than 24 keys; longer ones (a melodic sound across the keyboard) never block
// a key in the free-key search.
//
// Threading: plain functions over values, called on the message thread.

#include "sampler/dsp/Zone.h"

#include <vector>

namespace qv::sampler::keys
{
inline bool onKeys (const Zone& z) noexcept { return ! z.source && ! z.preview; }
inline bool isShort (const Zone& z) noexcept { return z.keyHigh - z.keyLow < 24; }

/** The root clamped into the sound's key range. */
int homeKey (const Zone& z) noexcept;

/** Sharps and the octave number with key 60 written "C3"; empty outside 0..127. */
juce::String noteName (int key);

/** The lowest low key of the sounds on the keys, -1 when there is none. */
int lowestKey (const std::vector<Zone>& zones) noexcept;

/** The first key from key (kept to 21..108) that no short sound but a hidden one covers; the
    start key when every key up to 108 is taken. */
int findFreeKey (int key, const std::vector<Zone>& zones) noexcept;

/** The first free key above the highest home key of the short sounds on the keys; from 36 when
    there is none. */
int nextFreeKey (const std::vector<Zone>& zones) noexcept;

/** "an octave", "a semitone", "13 semitones", "2 octaves": the size of a move of n semitones. */
juce::String amountInWords (int semitones);

struct Move
{
    enum class Result { moved, nothingToMove, tooFar, none };
    Result result = Result::none;
    std::vector<Zone> zones; // the moved kit, when moved
    int lastKey = 60, nextSoundKey = 36;
    juce::String status; // the sentence for the status line; empty for a move by 0
};

/** The whole kit moved by n semitones: keys and roots (and a root still to be settled) of the
    sounds on the keys, the first slice key of every sound (1..127), and the two remembered keys.
    Refused without a sound on the keys or when a sound would fall off the keyboard. */
Move transpose (const std::vector<Zone>& zones, int semitones, int lastKey, int nextSoundKey);
} // namespace qv::sampler::keys
