#pragma once

// What kind of drum a sound is: read from the words of its file name and folders, else from its
// sound (zero crossings and length). The kinds order the sounds of a drop on the keys and send a
// kit's sounds to the extra outputs.
//
// Threading: plain functions, any thread.

#include "sampler/dsp/Zone.h"

#include <juce_core/juce_core.h>

namespace qv::sampler::soundinfo
{
enum Kind
{
    none = -1,
    kick = 0,
    snare = 1, // with claps, rims and snaps
    closedHat = 2,
    openHat = 3,
    cymbal = 4,
    tom = 5,
    percussion = 6,
    other = 7 // effects, voices, noises
};

/** Lower-case words: cut where letters meet digits, before an upper-case letter that follows a
    lower-case one, and at everything that is neither ("OpenHat_02": open, hat, 02). */
juce::StringArray splitWords (const juce::String& text);

/** The kind the words name, none when they name no drum. */
int classifyWords (const juce::StringArray& words);

/** The kind a path or a display name names: the file first, then its folders from the nearest
    out; a file with "open" in a folder of hats is an open hat. Both separators are read. */
int kindFromName (const juce::String& pathOrName);

/** The kind a sound's zero-crossing rate and length suggest (never a tom). */
int kindFromSound (const Sample& sample);

/** "kick", "snares", ...; kinds outside 0..7 read as the nearest. */
const char* kindName (int kind, bool plural);

/** The drum kind (0..7) of a kit sound: its shown name, else the path of a sound that is not
    built in, else its sound; "other" when none of them names one. Step rows and grooves match
    sounds by it. */
int zoneDrumKind (const Zone& zone);

/** The extra output a sound goes to by its kind (from its path, else its sample): kicks 1,
    snares 2, hats and cymbals 3, toms 4, percussion 5, the rest 6. */
int outputForKind (const Zone& zone);
} // namespace qv::sampler::soundinfo
