#pragma once

// The chord texts the chord/style player's window shows, from parameter values: a chord name
// spelled for the sounding key, its degree, the key line and the chord-mode line. The panel's
// readout and the keys drawer both write chords this way.
//
// Threading: any thread; pure functions of their arguments.

#include "chords/Progression.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::styleplayer::text
{
/** "transpose" 0..24 as -12..+12 semitones (truncated and clamped first). */
int transposeSemitones (float transposeValue) noexcept;

/** With chords in the key (modes 2, 3 and 4) and a key root of 0 or more: the name spelled with
    the key's sharps or flats; otherwise the name as it is. */
juce::String spellChordForKey (const juce::String& chordName, int chordMode, int keyRoot);

/** "D MAJOR (PLAY C)": the sounding key, and the key played when it is transposed. */
juce::String keyText (int chordKey, int chordScale, int shift);

/** The mode line under the chord readout; empty with chords off and nothing transposed. */
juce::String chordModeStatus (int chordMode, int chordType, int chordKey, int chordScale, int shift,
                              const juce::String& progressionName);

/** A key card's note of a step's length: nothing for the usual 4 beats, else "  .  2 beats",
    "  .  1 beat", "  .  1.5 beats" (three decimals at most, trailing zeros cut). */
juce::String stepLengthNote (double beats);

/** One sounding step of a progression as the window shows it: its chord's name in the key (the
    key's sharps or flats), the chord's degree in the key's major scale, the white key that plays
    it on the keys ("C" .. "B", empty past the seventh) and the note of its length. */
struct ChordCard
{
    juce::String name, degree, whiteKey, lengthNote;
};
/** The first `most` steps with notes (rests are passed over), in the key (root, any int). */
std::vector<ChordCard> chordCards (const std::vector<chords::prog::Step>& steps, int key, size_t most);

/** The flat name of a pitch class (any int, wrapped into 0..11). */
juce::String flatName (int pitch);
} // namespace qv::styleplayer::text
