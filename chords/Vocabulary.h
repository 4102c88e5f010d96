#pragma once

// The fixed musical vocabulary of the chord features: chord types, scales and chord sizes of the
// chord choices, the rule that turns one played key into chord notes for each chord mode, and the
// tables by which played notes are named and library suffixes are shown.
//
// Pitch conventions: notes are MIDI note numbers (60 = middle C); a pitch class is a note modulo
// 12 brought into 0..11, so -1 has pitch class 11; an interval is semitones above a root.
//
// Threading: every table is constant after a thread-safe one-time construction. Audio-safe (no
// allocation, lock or string work, also on their first call): pitchClass, scaleAt,
// chordScaleNotes, chordForMode, keyChord. Everything returning a vector or a StringArray is for
// the message thread.

#include <juce_core/juce_core.h>

#include <utility>
#include <vector>

namespace qv::chords
{
constexpr int pitchClass (int note) noexcept { return ((note % 12) + 12) % 12; }

/** A fixed list of notes, filled without allocating; appending to a full list does nothing. */
struct NoteList
{
    static constexpr int capacity = 16;
    int notes[capacity] {};
    int count = 0;

    void clear() noexcept { count = 0; }
    void add (int note) noexcept
    {
        if (count < capacity)
            notes[count++] = note;
    }
    const int* begin() const noexcept { return notes; }
    const int* end() const noexcept { return notes + count; }
};

/** One row of the scale table: offsets above the key root, ascending; unused entries are 0.
    chordScale names the 7-note row whose diatonic chords this scale uses. */
struct Scale
{
    const char* name;
    int count;
    int offsets[7];
    int chordScale;
};

inline constexpr int numScales = 12;
inline constexpr int numChordTypes = 14;

/** The row at index; below 0 gives the first row, above 11 the last. */
const Scale& scaleAt (int index) noexcept;
const juce::StringArray& scaleNames();
/** The 7 offsets of the chord scale of the given scale (Major or Minor for the pentatonics and Blues). */
const int* chordScaleNotes (int scale) noexcept;

const juce::StringArray& chordTypeNames();
/** Intervals of a chord type of the chord-type choice; the index is clamped to 0..13. */
const std::vector<int>& chordTypeIntervals (int type);
const juce::StringArray& chordSizeNames();

/** The chord modes of the chord-mode choice. */
enum ChordMode
{
    modeOff = 0,
    modeOneChord = 1,
    modeKeyChords = 2,
    modeStayInKey = 3,
    modeProgression = 4
};

/** The notes one played key produces in a chord mode; notes outside 0..127 are dropped. */
void chordForMode (int mode, int chordType, int keyRoot, int scale, int size, int note, NoteList& out) noexcept;

/** The diatonic chord of the key and scale on the played note (thirds stacked in the chord scale),
    with size 0..3 for triad to eleventh; only notes 0..127 are kept. */
void keyChord (int keyRoot, int scale, int size, int note, NoteList& out) noexcept;
std::vector<int> keyChordNotes (int keyRoot, int scale, int size, int note);

/** One row of the chord-naming table: intervals within one octave, beginning with 0. */
struct ChordType
{
    int intervals[6];
    int count;
    const char* suffix;
    /** Bit i set for interval i. */
    unsigned mask;
};

inline constexpr int numNamingRows = 42;

/** The naming rows in table order (the order decides ties when naming), readable without a
    vector from the audio thread. */
const ChordType* namingRows() noexcept;
const std::vector<ChordType>& chordTypeTable();

/** Library suffix and the suffix shown after the root's name, in the order the editor offers them. */
const std::vector<std::pair<const char*, const char*>>& suffixDisplayTable();
} // namespace qv::chords
