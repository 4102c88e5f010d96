#pragma once

// The chord texts the chord/style player's window shows, from parameter values: a chord name
// spelled for the sounding key, its degree, the key line and the chord-mode line. The panel's
// readout and the keys drawer both write chords this way.
//
// Threading: any thread; pure functions of their arguments.

#include <juce_core/juce_core.h>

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

/** The flat name of a pitch class (any int, wrapped into 0..11). */
juce::String flatName (int pitch);
} // namespace qv::styleplayer::text
