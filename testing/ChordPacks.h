#pragma once

// MIDI files of the shape chord packs write, made at test time: one progression a file, four
// chords a bar each on one track, the voicing close from a root in middle C's octave and the
// bass on the chord's root one, two or three octaves under it, in any key, major or minor, as
// triads, sevenths, ninths, suspended or added-note chords, played in one of a few rhythms
// (held, pulsed, stabbed, strummed, pushed ahead of the bar). What each chord sounds is kept
// beside the file, so a test can ask whether an import kept every chord's notes.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace qv::qtest::chordpacks
{
enum class Family
{
    triads,
    sevenths,
    ninths,
    sus,
    added
};

inline const char* familyName (Family f)
{
    switch (f)
    {
        case Family::triads: return "triads";
        case Family::sevenths: return "sevenths";
        case Family::ninths: return "ninths";
        case Family::sus: return "sus";
        case Family::added: return "added";
    }
    return "";
}

inline constexpr Family allFamilies[] = { Family::triads, Family::sevenths, Family::ninths, Family::sus, Family::added };

/** How a chord is played within its bar: hits (start, length in beats), each note of a hit a
    little after the one below it (strum, beats), and every chord after the first moved earlier
    (push, beats), as packs write an anticipation. */
struct Rhythm
{
    const char* name;
    std::vector<std::pair<double, double>> hits;
    double strum = 0.0;
    double push = 0.0;
};

inline const std::vector<Rhythm>& rhythms()
{
    static const std::vector<Rhythm> table {
        { "held", { { 0.0, 4.0 } } },
        { "pulsed", { { 0.0, 1.5 }, { 1.5, 1.0 }, { 2.5, 1.5 } } },
        { "stabbed", { { 0.0, 0.5 }, { 1.0, 0.5 }, { 2.0, 0.5 }, { 3.0, 0.5 } } },
        { "strummed", { { 0.0, 4.0 } }, 0.03 },
        { "pushed", { { 0.0, 4.5 } }, 0.0, 0.5 },
    };
    return table;
}

struct PackFile
{
    juce::String name; // "Bb min ninths 3 strummed x2": key, mode, family, bass octaves, rhythm, doubled root
    juce::String rhythm;
    int key = 0; // the tonic's pitch class
    bool minor = false;
    std::vector<std::vector<int>> chords; // the MIDI notes each chord sounds, bass first
    juce::MidiFile midi;
};

namespace detail
{
inline std::vector<int> intervalsOf (const char* shape)
{
    static const std::vector<std::pair<juce::String, std::vector<int>>> shapes {
        { "M", { 0, 4, 7 } },          { "m", { 0, 3, 7 } },           { "M7", { 0, 4, 7, 11 } },
        { "m7", { 0, 3, 7, 10 } },     { "7", { 0, 4, 7, 10 } },       { "M9", { 0, 4, 7, 11, 14 } },
        { "m9", { 0, 3, 7, 10, 14 } }, { "9", { 0, 4, 7, 10, 14 } },   { "sus2", { 0, 2, 7 } },
        { "sus4", { 0, 5, 7 } },       { "7sus4", { 0, 5, 7, 10 } },   { "add9", { 0, 4, 7, 14 } },
        { "madd9", { 0, 3, 7, 14 } },  { "6", { 0, 4, 7, 9 } },
    };
    for (const auto& s : shapes)
        if (s.first == shape)
            return s.second;
    jassertfalse;
    return {};
}

struct Degree
{
    int root; // semitones above the tonic
    const char* shapes[5]; // one per family, in the order of Family
};

// I V vi IV in major, i VI III VII in minor: the progressions packs are made of.
inline const Degree majorDegrees[] = {
    { 0, { "M", "M7", "M9", "sus2", "add9" } },
    { 7, { "M", "7", "9", "sus4", "6" } },
    { 9, { "m", "m7", "m9", "7sus4", "madd9" } },
    { 5, { "M", "M7", "M9", "sus2", "add9" } },
};
inline const Degree minorDegrees[] = {
    { 0, { "m", "m7", "m9", "sus2", "madd9" } },
    { 8, { "M", "M7", "M9", "sus4", "add9" } },
    { 3, { "M", "M7", "M9", "sus2", "6" } },
    { 10, { "M", "7", "9", "7sus4", "add9" } },
};
} // namespace detail

/** One pack file. The voicing's root lies in 60..71; the bass sits bassOctaves under it; with
    doubledRoot the root is played again an octave above the voicing's root. */
inline PackFile packFile (int key, bool minor, Family family, int bassOctaves, const Rhythm& rhythm, bool doubledRoot = false)
{
    static const char* const keyNames[] = { "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" };
    PackFile file;
    file.key = ((key % 12) + 12) % 12;
    file.minor = minor;
    file.rhythm = rhythm.name;
    file.name << keyNames[file.key] << (minor ? " min " : " maj ") << familyName (family) << " " << bassOctaves << " "
              << rhythm.name << (doubledRoot ? " x2" : "");

    juce::MidiMessageSequence seq;
    seq.addEvent (juce::MidiMessage::textMetaEvent (3, file.name), 0.0);
    seq.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
    seq.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
    const auto& degrees = minor ? detail::minorDegrees : detail::majorDegrees;
    constexpr double ppq = 960.0;
    for (int bar = 0; bar < 4; ++bar)
    {
        const auto& degree = degrees[bar];
        const int root = 60 + (file.key + degree.root) % 12;
        std::vector<int> notes { root - 12 * bassOctaves };
        for (const int i : detail::intervalsOf (degree.shapes[(int) family]))
            notes.push_back (root + i);
        if (doubledRoot)
            notes.push_back (root + 12);
        file.chords.push_back (notes);

        // A push moves every chord but the first earlier; each then lasts until the next one
        // comes, and the last to the end of its bar.
        const double barStart = bar * 4.0 - (bar > 0 ? rhythm.push : 0.0);
        const double barEnd = bar < 3 ? (bar + 1) * 4.0 - rhythm.push : 16.0;
        for (const auto& hit : rhythm.hits)
        {
            const double start = barStart + hit.first;
            const double length = std::min (hit.second, barEnd - start);
            for (size_t n = 0; n < notes.size(); ++n)
            {
                const double on = (start + rhythm.strum * (double) n) * ppq;
                seq.addEvent (juce::MidiMessage::noteOn (1, notes[n], (juce::uint8) 100), on);
                seq.addEvent (juce::MidiMessage::noteOff (1, notes[n]), (start + length) * ppq - 1.0);
            }
        }
    }
    seq.sort();
    seq.updateMatchedPairs();
    file.midi.setTicksPerQuarterNote ((int) ppq);
    file.midi.addTrack (seq);
    return file;
}

/** Every combination, keys outermost. */
inline std::vector<PackFile> packFiles (const std::vector<int>& keys, const std::vector<Family>& families,
                                        const std::vector<int>& bassOctaves, const std::vector<Rhythm>& rhythmList,
                                        const std::vector<bool>& doubledRoots = { false })
{
    std::vector<PackFile> files;
    for (const int key : keys)
        for (const bool minor : { false, true })
            for (const auto family : families)
                for (const int bass : bassOctaves)
                    for (const auto& rhythm : rhythmList)
                        for (const bool doubled : doubledRoots)
                            files.push_back (packFile (key, minor, family, bass, rhythm, doubled));
    return files;
}

/** A table small enough to drive through a product's window: D, F and Bb, major and minor, every
    family, the bass one to three octaves down, the rhythms and the doubled root taken in turn. */
inline std::vector<PackFile> tableOfFiles()
{
    std::vector<PackFile> files;
    int turn = 0;
    for (const int key : { 2, 5, 10 })
        for (const bool minor : { false, true })
            for (const auto family : allFamilies)
                for (const int bass : { 1, 2, 3 })
                {
                    files.push_back (packFile (key, minor, family, bass, rhythms()[(size_t) turn % rhythms().size()], turn % 3 == 2));
                    ++turn;
                }
    return files;
}

inline bool writeMidiFile (const juce::MidiFile& midi, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && midi.writeTo (out);
}

/** The pitch classes of notes raised by shift semitones (a key root for offsets from it). */
inline std::set<int> pitchClasses (const std::vector<int>& notes, int shift = 0)
{
    std::set<int> classes;
    for (const int n : notes)
        classes.insert (((n + shift) % 12 + 12) % 12);
    return classes;
}

/** The notes of each step, in order, as changedChords takes them: any step type with notes. */
template <typename Step>
std::vector<std::vector<int>> notesOfSteps (const std::vector<Step>& steps)
{
    std::vector<std::vector<int>> out;
    for (const auto& s : steps)
        out.push_back (s.notes);
    return out;
}

/** How many of the file's chords came back as other chords: a step whose pitch classes (its
    notes taken from keyRoot) are not its chord's, or a chord that got no step. */
inline int changedChords (const PackFile& file, const std::vector<std::vector<int>>& stepNotes, int keyRoot)
{
    int changed = 0;
    for (size_t i = 0; i < file.chords.size(); ++i)
        if (i >= stepNotes.size() || pitchClasses (stepNotes[i], keyRoot) != pitchClasses (file.chords[i]))
            ++changed;
    return changed;
}
} // namespace qv::qtest::chordpacks
