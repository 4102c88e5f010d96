/*
 * Reads notes, loudness, takes and release marks out of file names and lays the files out over
 * keys and velocities. parseSampleName splits a name into words and tries each as a note and then
 * as a tag. mapByNames does this for a whole set and, if enough names carry notes, builds zones
 * for the played notes first and then for the releases, which borrow their key ranges.
 * describeNameMap sums up the finished map in one line. Only the strings are used, and no result
 * is kept between calls.
 */
#include "sampler/drops/SampleNames.h"

#include "sampler/drops/DropWalk.h"
#include "sampler/drops/SoundKeys.h"
#include "sampler/drops/WellFormed.h"

#include <algorithm>
#include <map>

namespace qv::sampler::importer
{
namespace
{
// The empty test is needed because containsOnly also holds for an empty string.
bool allDigits (const juce::String& s) { return s.isNotEmpty() && s.containsOnly ("0123456789"); }

/** An integer written as an optional "-" and digits; false for anything else ("-" alone too). */
bool readSignedInt (const juce::String& s, int& value)
{
    const auto digits = s.startsWithChar ('-') ? s.substring (1) : s;
    // Three digits at most, so getIntValue can't overflow; value is left untouched on failure.
    if (! allDigits (digits) || digits.length() > 3)
        return false;
    value = s.getIntValue();
    return true;
}

// Expects lower case. Two scales share the numbers: "ppp" to "fff" give 0 to 7, and soft, medium,
// hard give 0 to 2. mapByNames uses them only to group and order files, so gaps between them do no
// harm.
int layerOfWord (const juce::String& w)
{
    static const char* const dynamics[] = { "ppp", "pp", "p", "mp", "mf", "f", "ff", "fff" };
    for (int i = 0; i < 8; ++i)
        if (w == dynamics[i])
            return i;
    if (w == "soft")
        return 0;
    if (w == "medium" || w == "med")
        return 1;
    if (w == "hard" || w == "loud")
        return 2;
    return -1;
}
} // namespace

// Returns the MIDI note of a word that is a note name and nothing else, or -1. With C as 0, "C4"
// gives 0 + 5 * 12 = 60. Four characters are the longest spelling, as in "C#-1".
int parseNoteWord (const juce::String& raw)
{
    const auto word = drops::wellFormed (raw);
    const int length = word.length();
    if (length < 2 || length > 4)
        return -1;
    int pc = soundinfo::pitchClassOfLetter (juce::CharacterFunctions::toUpperCase (word[0]));
    if (pc < 0)
        return -1;
    int used = 1;
    const auto second = word[1];
    if (second == '#' || second == 's')
    {
        ++pc;
        used = 2;
    }
    else if (second == 'b' && length > 2 && (juce::CharacterFunctions::isDigit (word[2]) || word[2] == '-'))
    {
        --pc;
        used = 2;
    }
    int octave = 0;
    if (! readSignedInt (word.substring (used), octave) || octave < -1 || octave > 9)
        return -1;
    const int note = pc + (octave + 1) * 12;
    // The octave check alone isn't enough: "G9" is 127, but "G#9" would be 128 and "Cb-1" would be
    // -1.
    return note >= 0 && note <= 127 ? note : -1;
}

SampleNameInfo parseSampleName (const juce::String& raw)
{
    const auto fileName = drops::wellFormed (raw);
    SampleNameInfo info;
    const auto stem = fileName.containsChar ('.') ? fileName.upToLastOccurrenceOf (".", false, false) : fileName;
    const auto words = drops::wordsOf (stem, " _-.()[]");

    for (int i = 0; i < words.size(); ++i)
    {
        const auto& word = words[i];
        const auto w = word.toLowerCase();
        const bool nextIsNumber = i + 1 < words.size() && allDigits (words[i + 1]);
        // The first note found wins; later words that look like notes go on to the tag tests.
        if (info.note < 0)
        {
            if (const int note = parseNoteWord (word); note >= 0)
            {
                info.note = note;
                continue;
            }
            // Exactly three digits count as a note number, so "060" is 60 while a bare "60" is
            // passed over.
            if (word.length() == 3 && allDigits (word) && word.getIntValue() <= 127)
            {
                info.note = word.getIntValue();
                continue;
            }
        }
        // The substring limits keep at most four digits, so a long number can't overflow. Where a
        // tag takes its number from the next word, ++i skips that word; otherwise the 100 of "vel
        // 100" could be read as note 100. Loudness words come before the closing take letter, so
        // "C3 f" is layer 5 and not take 6.
        if (w == "rel" || w == "release" || w == "rls" || w == "off")
            info.release = true;
        else if (w.length() > 3 && w.startsWith ("vel") && allDigits (w.substring (3)))
            info.velocity = juce::jlimit (1, 127, w.substring (3, 7).getIntValue());
        else if (w == "vel" && nextIsNumber)
            info.velocity = juce::jlimit (1, 127, words[++i].substring (0, 4).getIntValue());
        else if (w.length() >= 2 && w[0] == 'v' && allDigits (w.substring (1)))
            info.layer = w.substring (1, 5).getIntValue();
        else if (const int layer = layerOfWord (w); layer >= 0)
            info.layer = layer;
        else if (w.length() > 2 && w.startsWith ("rr") && allDigits (w.substring (2)))
            info.roundRobin = w.substring (2, 6).getIntValue();
        else if ((w == "take" || w == "rr") && nextIsNumber)
            info.roundRobin = words[++i].substring (0, 4).getIntValue();
        else if (i == words.size() - 1 && i > 0 && w.length() == 1 && w[0] >= 'a' && w[0] <= 'h' && info.note >= 0)
            info.roundRobin = (int) (w[0] - 'a') + 1;
    }

    // Longer endings are tried first, across all words: "padBb3" gives "Bb3", note 58, where
    // trying two characters first would find "b3", note 59.
    if (info.note < 0)
    {
        // A note run into the word before it ("pianoC3"), but not one after a digit ("kick2C3").
        for (int length = 4; length >= 2 && info.note < 0; --length)
            for (const auto& word : words)
            {
                // At least one character must stand before the ending, which also keeps at - 1
                // inside the word.
                if (word.length() <= length)
                    continue;
                const int at = word.length() - length;
                if (juce::CharacterFunctions::isDigit (word[at - 1]))
                    continue;
                if (const int note = parseNoteWord (word.substring (at)); note >= 0)
                {
                    info.note = note;
                    break;
                }
            }
    }
    return info;
}

NameMap mapByNames (const juce::StringArray& paths)
{
    struct Named
    {
        juce::String path;
        SampleNameInfo info;
    };
    std::vector<Named> entries;
    int named = 0;
    for (const auto& path : paths)
    {
        entries.push_back ({ path, parseSampleName (drops::fileNameOf (path)) });
        named += entries.back().info.note >= 0 ? 1 : 0;
    }
    std::vector<int> notes;
    // Releases don't shape the key ranges; a note that has only a release sample is missing from
    // this list.
    for (const auto& e : entries)
        if (e.info.note >= 0 && ! e.info.release)
            notes.push_back (e.info.note);
    std::sort (notes.begin(), notes.end());
    notes.erase (std::unique (notes.begin(), notes.end()), notes.end());

    NameMap map;
    const int n = (int) entries.size();
    // At least 70 percent of the files must name a note, 7 of 10 for instance, and the played ones
    // must cover three different notes. Otherwise the map comes back without zones.
    if (n == 0 || named * 10 < n * 7 || notes.size() < 3)
        return map;

    std::map<int, std::pair<int, int>> ranges;
    for (size_t i = 0; i < notes.size(); ++i)
    {
        // Each note reaches halfway to its neighbours and the outer ones to the ends: notes 60, 64
        // and 67 get 0 to 62, 63 to 65 and 66 to 127.
        const int lo = i == 0 ? 0 : (notes[i] + notes[i - 1]) / 2 + 1;
        const int hi = i + 1 == notes.size() ? 127 : (notes[i] + notes[i + 1]) / 2;
        ranges[notes[i]] = { lo, hi };
    }

    // Counts on across all notes, so no two sets of takes share a number; 0 is kept for a file
    // without alternatives.
    int nextGroup = 1;
    for (const int note : notes)
    {
        std::map<int, std::vector<juce::String>> groups; // by velocity key, ascending
        bool explicitVelocity = false;
        for (const auto& e : entries)
            if (e.info.note == note && ! e.info.release)
            {
                // A velocity in the name goes before a layer. Files of one note with the same key
                // become takes of each other.
                groups[e.info.velocity >= 0 ? e.info.velocity : e.info.layer].push_back (e.path);
                explicitVelocity = explicitVelocity || e.info.velocity >= 0;
            }
        const int count = (int) groups.size();
        map.mostLayers = std::max (map.mostLayers, count);
        int g = 0, top = 0;
        for (auto& [velocityKey, takes] : groups)
        {
            int vlo, vhi;
            if (! explicitVelocity || velocityKey == -1)
            {
                // Equal shares of 1 to 127 in key order: three layers get 1 to 42, 43 to 84 and 85
                // to 127.
                vlo = g * 127 / count + 1;
                vhi = (g + 1) * 127 / count;
            }
            else
            {
                // A named velocity is the top of its range, and the last range is stretched to
                // 127: 40, 80 and 110 give 1 to 40, 41 to 80 and 81 to 127. A key below the next
                // free step, such as layer 0 beside a named velocity, still gets one step.
                vlo = top + 1;
                vhi = g == count - 1 ? 127 : (velocityKey >= top + 1 ? std::min (velocityKey, 127) : top + 1);
                top = vhi;
            }
            // Comparing bytes makes the take order independent of the order in which the paths
            // came in.
            std::sort (takes.begin(), takes.end(), [] (const juce::String& a, const juce::String& b)
                       { return std::strcmp (a.toRawUTF8(), b.toRawUTF8()) < 0; });
            const int group = takes.size() >= 2 ? nextGroup++ : 0;
            map.mostTakes = std::max (map.mostTakes, (int) takes.size());
            for (const auto& take : takes)
                map.zones.push_back ({ take, ranges[note].first, ranges[note].second, note, vlo, vhi, group, false });
            ++g;
        }
    }

    for (const auto& e : entries)
    {
        if (! e.info.release || e.info.note < 0)
            continue;
        // A release covers the same keys as the played note it belongs to. If that note has no
        // played sample, it stays on its own key alone. Using find avoids adding an empty range to
        // the map.
        const auto range = ranges.find (e.info.note);
        const int lo = range != ranges.end() ? range->second.first : e.info.note;
        const int hi = range != ranges.end() ? range->second.second : e.info.note;
        map.zones.push_back ({ e.path, lo, hi, e.info.note, 1, 127, 0, true });
        ++map.releaseCount;
    }
    map.noteCount = (int) notes.size();
    return map;
}

juce::String describeNameMap (const NameMap& map)
{
    // Layers and takes are the highest numbers met on any note, so single notes may have fewer.
    auto text = juce::String (map.noteCount) + " notes, " + juce::String (map.mostLayers)
                + (map.mostLayers == 1 ? " loudness layer" : " loudness layers");
    if (map.mostTakes > 1)
        text << ", " << map.mostTakes << " takes each";
    if (map.releaseCount > 0)
        text << ", release samples";
    return text;
}
} // namespace qv::sampler::importer
