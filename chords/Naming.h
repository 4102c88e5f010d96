#pragma once

// Chord names from played notes (Cm7, Ab/C, Gsus4), note and chord spelling for a key, and the
// root of a chord name read back as a pitch class.
//
// The recognition itself (bestChordMatch, matchNotes) works on plain arrays and fixed results and
// is audio-safe; the String functions format those results and are for the message thread.

#include "chords/Vocabulary.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::chords
{
/** The flat name ("C", "Db" .. "B") of any integer's pitch class. */
const char* flatNoteName (int note) noexcept;
/** The sharp name ("C", "C#" .. "B") of any integer's pitch class. */
const char* sharpNoteName (int note) noexcept;
juce::String noteName (int note);

/** A named chord: root pitch class, row of the naming table, and the bass as given; the name is
    written with "/" and the bass when the root differs from the bass (a bass of -1 is written as
    the name of pitch class 11, a form the bass retry of matchNotes relies on). */
struct ChordMatch
{
    int root = -1;
    int type = -1;
    int bass = -1;

    bool valid() const noexcept { return type >= 0; }
    const char* suffix() const noexcept;
    bool hasSlash() const noexcept { return valid() && root != bass; }
    /** Characters of the written name. */
    int textLength() const noexcept;
};

/** The best-scoring row for the pitch classes (in the caller's order) over the bass pitch class,
    or -1 for none; an invalid match when no row fits. Audio-safe. */
ChordMatch bestChordMatch (const int* pitchClasses, int count, int bassPc) noexcept;
juce::String chordMatchText (const ChordMatch& match);
juce::String bestChordName (const std::vector<int>& pitchClasses, int bassPc);

/** What a set of played notes is called: nothing, one note name, a chord, or (when no chord fits)
    the list of its pitch classes. */
struct NotesMatch
{
    enum Kind
    {
        empty,
        singleNote,
        chord,
        noteList
    };

    Kind kind = empty;
    ChordMatch match;        // for chord
    int pitchClasses[12] {}; // distinct classes, in the order of their lowest notes
    int count = 0;
};

/** Names played MIDI notes in any order, repeats allowed. Audio-safe. */
NotesMatch matchNotes (const int* notes, int count) noexcept;
juce::String notesMatchText (const NotesMatch& match);
juce::String nameNotes (std::vector<int> notes);

/** The pitch class of the root a note or chord name starts with, or -1 ("Cb", lower case: -1). */
int pitchClassOfName (const juce::String& name);
/** Flat names rewritten as sharps, roots and basses alike, in the keys D, E, G, A and B. */
juce::String spellForKey (const juce::String& name, int keyRoot);
/** The chord's root spelled with the letter of its scale step; roots outside the scale, or ones
    that would need a double accidental, fall back to spellForKey. */
juce::String spellChordInKey (const juce::String& chord, int keyRoot, int scale);
} // namespace qv::chords
