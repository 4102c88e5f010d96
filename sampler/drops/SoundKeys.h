#pragma once

// The notes and musical keys that sounds' names carry, and the key a sound's analysis found,
// remembered per file. Note names in file names are read with C3 = 48; the sampler shows notes
// with C3 = 60 (noteNameOf).
//
// Threading: the name readers are plain functions (any thread); the key cache is the message
// thread's alone.

#include "sampler/dsp/Zone.h"

#include <juce_core/juce_core.h>

#include <map>

namespace qv::sampler::soundinfo
{
/** A sound's musical key: pitch class 0..11 (-1 none), minor, and whether a name said it. */
struct SoundKey
{
    int pitchClass = -1;
    bool minor = false;
    bool named = false;
    bool operator== (const SoundKey& o) const noexcept
    {
        return pitchClass == o.pitchClass && minor == o.minor && named == o.named;
    }
};

/** The note a sound's name gives, -1 when none. A note with its octave ("Piano C3") moves an
    octave to meet a detected pitch (pitch above 0) within a semitone; a key word ("Am", "F#
    minor", "key of D") gives the note of that letter nearest the pitch (or 60). */
int noteFromName (const juce::String& name, float pitch);

/** The pitch class of an upper-case note letter A..G, -1 for any other character. */
int pitchClassOfLetter (juce::juce_wchar upper);

/** The pitch class of a note letter and its accidental at the start of word ("C#", "Eb",
    "Fsharp", "Cs3"), -1 when the word begins with none; used = the characters read. */
int parseNoteLetter (const juce::String& word, int& used);

/** The note of pitch class pc nearest pitch (60 when pitch is not above 0), whole semitones
    counted, the lower one on a tie. */
int nearestOctave (float pitch, int pitchClass);

/** root and cents from a detected pitch: cents only when 3 or more off. */
void rootFromPitch (Zone& zone, float pitch);

/** The key a name states ("Am", "F# minor", "in the key of D", "CM"); none when it states none. */
SoundKey keyFromName (const juce::String& name);

/** "A MIN", or with the relative "A MINOR . REL C MAJOR"; empty for no key. */
juce::String keyLabel (SoundKey key, bool withRelative);

/** How well a typed key word fits key: 2 the same, 1 its relative, 0 neither. */
int keyFit (SoundKey key, const juce::String& word);

/** The key of a file: its name's, else the one its analysis left in the cache. */
SoundKey keyOfFile (const juce::String& path);

/** Message thread: the analysed key of a file, replacing an older one. */
void rememberKey (const juce::String& path, SoundKey key);
std::map<juce::String, SoundKey> keyCacheCopy();

/** The name a sound's note and key are read from: its shown name for a built-in sound or one
    without a path, else its file's name without the extension. */
juce::String nameOfSound (const Zone& zone);

/** The sampler's note name: sharps, 60 = C3; the note is kept within 0..127. */
juce::String noteNameOf (int note);
} // namespace qv::sampler::soundinfo
