/*
 * Names a set of played notes and respells chord names to suit a key. Notes are first reduced to
 * distinct pitch classes ordered by their lowest note, then each class is tried as the root
 * against the naming table, and the best score gives a root, a row and a bass. A second attempt
 * without the bass note may replace that result with a simpler chord over the same bass. Text is
 * made only in a last step from those numbers. Names are built with flats throughout; the
 * key-dependent spelling works afterwards on the finished text and does not alter the match.
 */
#include "chords/Naming.h"

#include <algorithm>
#include <cstring>

namespace qv::chords
{
namespace
{
constexpr const char* flatNames[12] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
constexpr const char* sharpNames[12] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
constexpr const char* letters = "CDEFGAB";
constexpr int letterPcs[7] = { 0, 2, 4, 5, 7, 9, 11 };

int nameLength (int pc) noexcept { return (int) std::strlen (flatNames[pitchClass (pc)]); }

// How many characters a chord name's root takes: one, or two with a "b" or "#".
int rootTextLength (const juce::String& name)
{
    if (name.length() > 1 && (name[1] == 'b' || name[1] == '#'))
        return 2;
    return 1;
}
} // namespace

const char* flatNoteName (int note) noexcept { return flatNames[pitchClass (note)]; }
const char* sharpNoteName (int note) noexcept { return sharpNames[pitchClass (note)]; }
juce::String noteName (int note) { return flatNoteName (note); }

const char* ChordMatch::suffix() const noexcept { return valid() ? namingRows()[type].suffix : ""; }

int ChordMatch::textLength() const noexcept
{
    if (! valid())
        return 0;
    return nameLength (root) + (int) std::strlen (suffix()) + (hasSlash() ? 1 + nameLength (bass) : 0);
}

// Tries each class as the root and turns the others into a bit set of distances above it: 0, 4, 7
// seen from 0 gives bits 0, 4 and 7. A row fits only if it contains every played distance, so an
// extra note rules it out.
ChordMatch bestChordMatch (const int* pitchClasses, int count, int bassPc) noexcept
{
    ChordMatch result;
    int best = -1000;
    const ChordType* rows = namingRows();
    for (int c = 0; c < count; ++c)
    {
        const int r = pitchClass (pitchClasses[c]);
        unsigned rel = 0;
        for (int i = 0; i < count; ++i)
            rel |= 1u << pitchClass (pitchClasses[i] - r);
        const int bonus = r == bassPc ? 3 : 0;

        for (int t = 0; t < numNamingRows; ++t)
        {
            const auto& row = rows[t];
            if ((rel & ~row.mask) != 0)
                continue;
            const unsigned missing = row.mask & ~rel;
            // Only the fifth may be left out, and a triad or power chord must be complete.
            if ((missing & ~(1u << 7)) != 0 || (missing != 0 && row.count < 4))
                continue;
            // A complete chord earns 4 and a root in the bass 3, while larger rows lose a little.
            // For a four-note row that makes 6 when complete on its root, 3 when complete but
            // inverted, and 2 on its root without the fifth, so a complete inversion beats an
            // incomplete root position.
            const int score = (missing == 0 ? 4 : 0) + bonus - row.count / 3;
            // Strictly greater, so on a tie the earlier class in the caller's order wins, then the
            // earlier table row. Reordering either can change names.
            if (score > best)
            {
                best = score;
                result = { r, t, bassPc };
            }
        }
    }
    return result;
}

juce::String chordMatchText (const ChordMatch& match)
{
    if (! match.valid())
        return {};
    juce::String s (flatNoteName (match.root));
    s << match.suffix();
    if (match.hasSlash())
        s << "/" << flatNoteName (match.bass);
    return s;
}

juce::String bestChordName (const std::vector<int>& pitchClasses, int bassPc)
{
    return chordMatchText (bestChordMatch (pitchClasses.data(), (int) pitchClasses.size(), bassPc));
}

NotesMatch matchNotes (const int* notes, int count) noexcept
{
    NotesMatch result;
    if (count <= 0)
        return result;

    // Distinct classes in the order of the sorted notes: each class sorts by its lowest note.
    int lowest[12];
    bool seen[12] {};
    int bassNote = notes[0];
    for (int i = 0; i < count; ++i)
    {
        const int pc = pitchClass (notes[i]);
        if (! seen[pc] || notes[i] < lowest[pc])
            lowest[pc] = notes[i];
        seen[pc] = true;
        bassNote = std::min (bassNote, notes[i]);
    }
    for (int pc = 0; pc < 12; ++pc)
    {
        if (! seen[pc])
            continue;
        int at = result.count++;
        // Insertion sort by lowest note: 64, 67, 72 gives the classes 4, 7, 0. The order matters
        // because it settles ties in bestChordMatch.
        while (at > 0 && lowest[result.pitchClasses[at - 1]] > lowest[pc])
        {
            result.pitchClasses[at] = result.pitchClasses[at - 1];
            --at;
        }
        result.pitchClasses[at] = pc;
    }
    const int bass = pitchClass (bassNote);

    if (result.count == 1)
    {
        result.kind = NotesMatch::singleNote;
        return result;
    }

    ChordMatch name = bestChordMatch (result.pitchClasses, result.count, bass);
    // Counts the bass class in every octave, so 48 with 60 counts as two and the chord keeps its
    // first name.
    int bassCount = 0;
    for (int i = 0; i < count; ++i)
        bassCount += pitchClass (notes[i]) == bass ? 1 : 0;

    // The upper notes without the bass, named over no bass (their written name ends "/B").
    const auto upperMatch = [&]
    {
        int upper[12];
        int n = 0;
        for (int i = 0; i < result.count; ++i)
            if (result.pitchClasses[i] != bass)
                upper[n++] = result.pitchClasses[i];
        return bestChordMatch (upper, n, -1);
    };

    // A bass played once under four or more classes may be a slash under a simpler chord. The
    // 6/9 suffixes hold a "/" of their own, so only the part before the first "/" is compared.
    if (name.hasSlash() && bassCount == 1 && result.count >= 4)
    {
        const auto alt = upperMatch();
        const char* suffix = name.suffix();
        const char* slashInSuffix = std::strchr (suffix, '/');
        const int beforeSlash = nameLength (name.root) + (slashInSuffix != nullptr ? (int) (slashInSuffix - suffix) : (int) std::strlen (suffix));
        // With a bass of -1 the alternative's length includes two characters for "/B". It
        // therefore replaces the first name only when its own root and suffix are at least three
        // characters shorter than the part being compared.
        if (alt.valid() && alt.textLength() < beforeSlash)
            name = { alt.root, alt.type, bass };
    }
    else if (! name.valid() && result.count >= 3)
    {
        // Nothing fitted the full set, so any chord found above the bass is better than a list of
        // notes, whatever its length.
        const auto alt = upperMatch();
        if (alt.valid())
            name = { alt.root, alt.type, bass };
    }

    result.match = name;
    result.kind = name.valid() ? NotesMatch::chord : NotesMatch::noteList;
    return result;
}

juce::String notesMatchText (const NotesMatch& match)
{
    switch (match.kind)
    {
        case NotesMatch::empty:
            return {};
        case NotesMatch::singleNote:
            return noteName (match.pitchClasses[0]);
        case NotesMatch::chord:
            return chordMatchText (match.match);
        case NotesMatch::noteList:
            break;
    }
    juce::StringArray names;
    for (int i = 0; i < match.count; ++i)
        names.add (flatNoteName (match.pitchClasses[i]));
    return names.joinIntoString (" ");
}

juce::String nameNotes (std::vector<int> notes) { return notesMatchText (matchNotes (notes.data(), (int) notes.size())); }

int pitchClassOfName (const juce::String& name)
{
    if (name.isEmpty())
        return -1;
    const auto root = name.substring (0, rootTextLength (name));
    for (int i = 0; i < 12; ++i)
        if (root == flatNames[i] || root == sharpNames[i])
            return i;
    return -1;
}

juce::String spellForKey (const juce::String& name, int keyRoot)
{
    switch (pitchClass (keyRoot))
    {
        case 2: case 4: case 7: case 9: case 11:
            return name.replace ("Db", "C#").replace ("Eb", "D#").replace ("Gb", "F#").replace ("Ab", "G#").replace ("Bb", "A#");
        default:
            return name;
    }
}

// Takes the letter by counting scale steps from the key's letter, then adds the accidental that
// reaches the pitch. In a major scale on 6 (Gb), the chord "B" is five semitones up, step 3: from
// G that is the letter C, one semitone too high, so the result is "Cb".
juce::String spellChordInKey (const juce::String& chord, int keyRoot, int scale)
{
    const int r = pitchClassOfName (chord);
    if (r < 0)
        return spellForKey (chord, keyRoot);

    const int* q = chordScaleNotes (scale);
    const int degree = pitchClass (r - keyRoot);
    int step = -1;
    for (int s = 0; s < 7 && step < 0; ++s)
        if (q[s] == degree)
            step = s;
    if (step < 0)
        return spellForKey (chord, keyRoot);

    const auto keyName = spellForKey (flatNoteName (keyRoot), keyRoot);
    const int k = (int) (std::strchr (letters, (char) keyName[0]) - letters);
    const int letter = (k + step) % 7;
    // Adding 6 before the wrap and taking it off after gives the signed distance in -6..5, so 11
    // against 0 counts as -1 and not as 11.
    const int diff = pitchClass (r - letterPcs[letter] + 6) - 6;
    if (diff < -1 || diff > 1)
        return spellForKey (chord, keyRoot);

    juce::String rootText = juce::String::charToString (letters[letter]);
    if (diff == -1)
        rootText << "b";
    else if (diff == 1)
        rootText << "#";

    auto rest = chord.substring (rootTextLength (chord));
    // Only the root follows the scale letter; a bass after the slash gets the plain sharp or flat
    // spelling of the key.
    if (rest.containsChar ('/'))
        rest = spellForKey (rest, keyRoot);
    return rootText + rest;
}
} // namespace qv::chords
