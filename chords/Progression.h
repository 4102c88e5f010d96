#pragma once

// Progressions: named lists of steps, each a chord (or a rest) with a length in beats; the chord
// builders from a root and a library suffix, the text form steps are stored in, the passing-chord
// rule the library's variants are made with, and the sounding spans the timeline draws.
//
// Message thread only: everything here is plain data and allocates. The player copies a
// progression into a fixed table of its own before the audio thread plays it.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::chords::prog
{
/** Notes are semitone offsets from the key's tonic, lowest first for chords built here; none is a
    rest. The length is in beats (4 is a bar of 4/4). */
struct Step
{
    std::vector<int> notes;
    double length = 4.0;

    bool isRest() const noexcept { return notes.empty(); }
    bool operator== (const Step& o) const { return notes == o.notes && length == o.length; }
    bool operator!= (const Step& o) const { return ! (*this == o); }
};

struct Progression
{
    juce::String genre;  // a library genre, or "Yours"
    juce::String name;
    std::vector<Step> steps;
    juce::String style;  // the genre whose rhythm it plays with; empty for its own
    juce::String source; // how a user progression was made: "take", "midi", "edit", "caught", "import"
    juce::String folder;

    /** The rhythm table's row for the style (else the genre), by exact name; 0 when none matches. */
    int rhythmIndex() const;
};

struct StepSpan
{
    double start = 0.0; // beats from the progression's start
    double length = 0.0;
    int index = 0;
};

/** Limits of text read from storage. */
inline constexpr int maxSteps = 64;
inline constexpr int maxNotesPerStep = 32;
inline constexpr int lowestStoredNote = -24;
inline constexpr int highestStoredNote = 36;
// Wider than an octave, so every note has a place of its own pitch class inside: moving notes in
// by octaves never needs a clamp, and a chord keeps what it is.
static_assert (highestStoredNote - lowestStoredNote >= 11);
inline constexpr double shortestStep = 0.125;
inline constexpr double longestStep = 32.0;

/** A chord of a library suffix ("M", "m7", "69" ...) on a root pitch class; roots G..B sit below C.
    An unknown suffix gives a rest. */
Step makeStep (int root, const char* suffix, double length);
/** The same chord over the bass pitch class, the bass placed below the chord. */
Step makeSlashStep (int root, const char* suffix, int bassPc, double length);

/** The note moved by the fewest whole octaves that bring it within lowestStoredNote..highestStoredNote
    (unchanged when it lies there): its pitch class is kept. */
int storedNote (int note) noexcept;
/** Every note of a chord moved into the stored range as storedNote moves it, in place and in its
    order; a note the move makes equal to another of the chord is dropped as a doubled note. */
void keepInStoredRange (std::vector<int>& notes);

/** "4:0,4,7;2:r;2:-5,-1,2,5": length, ":", then "r" or the notes, steps joined by ";". */
juce::String stepsToText (const std::vector<Step>& steps);
/** Reads the text form leniently: unreadable parts are left out, lengths rounded to eighths and
    kept within 0.125..32, a part without ":" its notes for 4 beats, notes moved into -24..36 by
    octaves (keepInStoredRange), at most 32 notes a step and 64 steps. */
std::vector<Step> stepsFromText (const juce::String& text);
/** The same, with a short sentence in problem when parts were left out or cut (empty when not). */
std::vector<Step> stepsFromText (const juce::String& text, juce::String& problem);

/** Puts a dominant (or a semitone-above ninth) in front of steps[index], taking its time from the
    step before; false, with the steps unchanged, when it cannot. Callers pass nested = false. */
bool insertPassingChord (std::vector<Step>& steps, int index, bool ninths, bool nested = false);

/** A span for every step that sounds; rests only move the start. */
std::vector<StepSpan> stepSpans (const std::vector<Step>& steps);
} // namespace qv::chords::prog
