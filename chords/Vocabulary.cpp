/*
 * Holds the scale, chord-type and naming tables and turns one played key into the notes of a chord
 * mode. chordForMode is the entry for a played key: it reads a fixed chord row, stacks thirds
 * through keyChord, or moves the note into the scale, then drops what lies outside the MIDI range.
 * That path uses constexpr arrays and a caller-owned NoteList, so it does not allocate. The name
 * lists and vectors are built from the same arrays on first use, which keeps their indices in step
 * with the rows.
 */
#include "chords/Vocabulary.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace qv::chords
{
namespace
{
// A row's position is its scale index, and the last field is such an index too, so inserting or
// reordering rows means updating that field. It must point to a seven-note row, because readers of
// the chord scale take seven offsets without looking at count.
constexpr Scale scales[numScales] = {
    { "Major", 7, { 0, 2, 4, 5, 7, 9, 11 }, 0 },
    { "Minor", 7, { 0, 2, 3, 5, 7, 8, 10 }, 1 },
    { "Dorian", 7, { 0, 2, 3, 5, 7, 9, 10 }, 2 },
    { "Harmonic Minor", 7, { 0, 2, 3, 5, 7, 8, 11 }, 3 },
    { "Melodic Minor", 7, { 0, 2, 3, 5, 7, 9, 11 }, 4 },
    { "Phrygian", 7, { 0, 1, 3, 5, 7, 8, 10 }, 5 },
    { "Lydian", 7, { 0, 2, 4, 6, 7, 9, 11 }, 6 },
    { "Mixolydian", 7, { 0, 2, 4, 5, 7, 9, 10 }, 7 },
    { "Locrian", 7, { 0, 1, 3, 5, 6, 8, 10 }, 8 },
    { "Pentatonic Major", 5, { 0, 2, 4, 7, 9 }, 0 },
    { "Pentatonic Minor", 5, { 0, 3, 5, 7, 10 }, 1 },
    { "Blues", 6, { 0, 3, 5, 6, 7, 10 }, 1 },
};

// The chord-type choice as plain data, so that a played key never reaches a vector.
struct TypeRow
{
    const char* name;
    int count;
    // Loops must stop at count: the unused entries are 0 and would read as extra roots.
    int intervals[6];
};

// The position is the chord-type index, shared by chordTypeNames and chordTypeIntervals. Intervals
// may pass the octave here (a ninth is 14), unlike in the naming table, where it is 2.
constexpr TypeRow typeRows[numChordTypes] = {
    { "Major", 3, { 0, 4, 7 } },
    { "Minor", 3, { 0, 3, 7 } },
    { "Major 7", 4, { 0, 4, 7, 11 } },
    { "Minor 7", 4, { 0, 3, 7, 10 } },
    { "7", 4, { 0, 4, 7, 10 } },
    { "Major 9", 5, { 0, 4, 7, 11, 14 } },
    { "Minor 9", 5, { 0, 3, 7, 10, 14 } },
    { "9", 5, { 0, 4, 7, 10, 14 } },
    { "Minor 11", 6, { 0, 3, 7, 10, 14, 17 } },
    { "9sus4", 5, { 0, 7, 10, 14, 17 } }, // the fourth sits an octave up, and there is no 5
    { "13", 5, { 0, 4, 10, 14, 21 } },    // no fifth
    { "6/9", 5, { 0, 4, 7, 9, 14 } },
    { "Sus 2", 3, { 0, 2, 7 } },
    { "Sus 4", 3, { 0, 5, 7 } },
};

// Builds a naming row at compile time, deriving count and mask from the one interval list so that
// they cannot disagree. { 0, 4, 7 } gives count 3 and mask 1 + 16 + 128 = 145. In a constexpr
// table a seventh interval is a compile error, not an overrun.
constexpr ChordType row (std::initializer_list<int> intervals, const char* suffix)
{
    ChordType t { {}, 0, suffix, 0u };
    for (const int i : intervals)
    {
        t.intervals[t.count++] = i;
        t.mask |= 1u << i;
    }
    return t;
}

// Keep numNamingRows equal to the number of rows: one too many does not compile, but one too few
// leaves an empty row with a null suffix. Suffixes are not unique, as "13" has two rows, so a
// suffix cannot serve as a key.
constexpr ChordType namingTable[numNamingRows] = {
    row ({ 0, 4, 7 }, ""),
    row ({ 0, 3, 7 }, "m"),
    row ({ 0, 3, 6 }, "dim"),
    row ({ 0, 4, 8 }, "aug"),
    row ({ 0, 2, 7 }, "sus2"),
    row ({ 0, 5, 7 }, "sus4"),
    row ({ 0, 7 }, "5"),
    row ({ 0, 4, 7, 10 }, "7"),
    row ({ 0, 4, 7, 11 }, "maj7"),
    row ({ 0, 3, 7, 10 }, "m7"),
    row ({ 0, 3, 6, 10 }, "m7b5"),
    row ({ 0, 3, 6, 9 }, "dim7"),
    row ({ 0, 3, 7, 11 }, "m(maj7)"),
    row ({ 0, 4, 7, 9 }, "6"),
    row ({ 0, 3, 7, 9 }, "m6"),
    row ({ 0, 5, 7, 10 }, "7sus4"),
    row ({ 0, 2, 4, 7 }, "add9"),
    row ({ 0, 2, 3, 7 }, "m(add9)"),
    row ({ 0, 2, 4, 7, 10 }, "9"),
    row ({ 0, 2, 4, 7, 11 }, "maj9"),
    row ({ 0, 2, 3, 7, 10 }, "m9"),
    row ({ 0, 2, 4, 7, 9 }, "6/9"),
    row ({ 0, 2, 3, 7, 9 }, "m6/9"),
    row ({ 0, 1, 4, 7, 10 }, "7b9"),
    row ({ 0, 3, 4, 7, 10 }, "7#9"),
    row ({ 0, 4, 6, 7, 11 }, "maj7#11"),
    row ({ 0, 2, 5, 7, 10 }, "9sus4"),
    row ({ 0, 2, 3, 5, 7, 10 }, "m11"),
    row ({ 0, 2, 4, 5, 7, 10 }, "11"),
    row ({ 0, 2, 4, 7, 9, 10 }, "13"),
    row ({ 0, 2, 4, 7, 9, 11 }, "maj13"),
    row ({ 0, 2, 3, 7, 9, 10 }, "m13"),
    row ({ 0, 2, 4, 6, 7, 11 }, "maj9#11"),
    row ({ 0, 4, 7, 9, 10 }, "13"), // the thirteenth without its ninth
    row ({ 0, 4, 8, 11 }, "maj7#5"),
    row ({ 0, 2, 4, 8, 11 }, "maj9#5"),
    row ({ 0, 2, 3, 7, 11 }, "m(maj9)"),
    row ({ 0, 2, 3, 6, 10 }, "m9b5"),
    row ({ 0, 2, 4, 6, 7, 10 }, "9#11"),
    row ({ 0, 4, 6, 7, 10 }, "7#11"),
    row ({ 0, 2, 3, 5, 7, 11 }, "m11(maj7)"),
    row ({ 0, 3, 5, 6, 10 }, "m11b5"),
};

const TypeRow& typeAt (int type) noexcept { return typeRows[std::clamp (type, 0, numChordTypes - 1)]; }

// The nearest note of the scale itself; of two equally near notes the lower wins.
int stayInKey (int keyRoot, int scale, int note) noexcept
{
    const auto& s = scaleAt (scale);
    const int degree = pitchClass (note - keyRoot);
    int best = 0;
    bool found = false;
    for (int i = 0; i < s.count; ++i)
    {
        // The neighbouring octaves count as well, so a note near the top can rise to the next
        // root: in C Pentatonic Major, B is 1 below C but 2 above A, and becomes C.
        for (const int shift : { -12, 0, 12 })
        {
            const int d = shift + s.offsets[i] - degree;
            // The last test settles ties whatever the order of the loops: in C major, C# is 1 from
            // both C and D, and the negative distance wins, giving C.
            if (! found || std::abs (d) < std::abs (best) || (std::abs (d) == std::abs (best) && d < 0))
            {
                best = d;
                found = true;
            }
        }
    }
    return note + best;
}
} // namespace

const Scale& scaleAt (int index) noexcept { return scales[std::clamp (index, 0, numScales - 1)]; }

const juce::StringArray& scaleNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray a;
        for (const auto& s : scales)
            a.add (s.name);
        return a;
    }();
    return names;
}

// Two lookups: the scale's own row names its chord scale, and that row supplies the offsets. Blues
// (11) leads to row 1, Minor.
const int* chordScaleNotes (int scale) noexcept { return scaleAt (scaleAt (scale).chordScale).offsets; }

const juce::StringArray& chordTypeNames()
{
    static const juce::StringArray names = []
    {
        juce::StringArray a;
        for (const auto& t : typeRows)
            a.add (t.name);
        return a;
    }();
    return names;
}

const std::vector<int>& chordTypeIntervals (int type)
{
    static const auto lists = []
    {
        std::array<std::vector<int>, numChordTypes> a;
        for (int i = 0; i < numChordTypes; ++i)
            a[(size_t) i].assign (typeRows[i].intervals, typeRows[i].intervals + typeRows[i].count);
        return a;
    }();
    // The lists are static, so the returned reference stays valid after the call.
    return lists[(size_t) std::clamp (type, 0, numChordTypes - 1)];
}

const juce::StringArray& chordSizeNames()
{
    // The position is the size keyChord takes, which stacks size + 3 notes.
    static const juce::StringArray names { "Triad", "7th", "9th", "11th" };
    return names;
}

// Finds the scale step at or below the note, then takes every second note of the chord scale from
// there. With C major, size 1 and note 67, the step is G and the result is 67, 71, 74, 77.
void keyChord (int keyRoot, int scale, int size, int note, NoteList& out) noexcept
{
    out.clear();
    const int* q = chordScaleNotes (scale);
    const int degree = pitchClass (note - keyRoot);

    // A note outside the scale takes the chord of the step just below it.
    int l = 0;
    // Offsets ascend from 0, so the last match is the nearest step below and one is found for any
    // degree. In C major, C# falls to step 0 and gets the chord of C.
    for (int k = 0; k < 7; ++k)
        if (q[k] <= degree)
            l = k;
    const int h = q[l];

    // Sizes outside 0..3 are brought to the nearest end: 3 notes below, 6 above.
    int count = size < 0 ? 3 : (size <= 3 ? size + 3 : 6);
    // A minor ninth above the root is kept out: such steps stop at their seventh.
    if (count > 4 && (q[(l + 1) % 7] - h + 12) % 12 == 1)
        count = 4;

    int tones[6] {};
    // note - degree is the key's root at or below the note. Steps past the seventh wrap to the
    // start of the scale, and the division adds the octave: step 8 is q[1] + 12.
    for (int i = 0; i < count; ++i)
        tones[i] = (note - degree) + q[(l + 2 * i) % 7] + 12 * ((l + 2 * i) / 7);

    // A major third under a perfect eleventh clashes; the third goes.
    const bool dropThird = count == 6 && tones[1] - tones[0] == 4 && tones[5] - tones[0] == 17;
    // On C in C major an eleventh loses its E and leaves 60, 67, 71, 74, 77. The other tones keep
    // their ascending order.
    for (int i = 0; i < count; ++i)
        if (! (dropThird && i == 1) && tones[i] >= 0 && tones[i] <= 127)
            out.add (tones[i]);
}

std::vector<int> keyChordNotes (int keyRoot, int scale, int size, int note)
{
    NoteList list;
    keyChord (keyRoot, scale, size, note, list);
    return { list.begin(), list.end() };
}

void chordForMode (int mode, int chordType, int keyRoot, int scale, int size, int note, NoteList& out) noexcept
{
    out.clear();
    switch (mode)
    {
        case modeOneChord:
        {
            const auto& t = typeAt (chordType);
            for (int i = 0; i < t.count; ++i)
                out.add (note + t.intervals[i]);
            break;
        }
        case modeKeyChords:
            keyChord (keyRoot, scale, size, note, out);
            break;
        case modeStayInKey:
            out.add (stayInKey (keyRoot, scale, note));
            break;
        default:
            // modeOff, modeProgression and unknown modes pass the played note through unchanged.
            out.add (note);
            break;
    }

    // Out-of-range notes are dropped, never clamped: a clamped tone would not belong to the chord.
    int kept = 0;
    // Compacts in place: kept never runs ahead of i, so no unread note is overwritten, and the
    // order stays.
    for (int i = 0; i < out.count; ++i)
        if (out.notes[i] >= 0 && out.notes[i] <= 127)
            out.notes[kept++] = out.notes[i];
    out.count = kept;
}

const ChordType* namingRows() noexcept { return namingTable; }

const std::vector<ChordType>& chordTypeTable()
{
    static const std::vector<ChordType> table (std::begin (namingTable), std::end (namingTable));
    return table;
}

const std::vector<std::pair<const char*, const char*>>& suffixDisplayTable()
{
    // The left entry is the library's spelling and the right one the display form, so "M" shows
    // nothing after the root and "69" shows as "6/9".
    static const std::vector<std::pair<const char*, const char*>> table {
        { "M", "" },         { "m", "m" },         { "7", "7" },       { "M7", "maj7" },   { "m7", "m7" },
        { "6", "6" },        { "69", "6/9" },      { "add9", "add9" }, { "9", "9" },       { "M9", "maj9" },
        { "m9", "m9" },      { "m11", "m11" },     { "13", "13" },     { "M13", "maj13" }, { "7#9", "7#9" },
        { "sus2", "sus2" },  { "sus4", "sus4" },   { "9sus4", "9sus4" }, { "m7b5", "m7b5" }, { "dim7", "dim7" },
    };
    return table;
}
} // namespace qv::chords
