#include "sampler/drops/SoundKeys.h"

#include "sampler/drops/DropWalk.h"
#include "sampler/drops/WellFormed.h"

#include <cmath>

namespace qv::sampler::soundinfo
{
int pitchClassOfLetter (juce::juce_wchar c)
{
    switch (c)
    {
        case 'C': return 0;
        case 'D': return 2;
        case 'E': return 4;
        case 'F': return 5;
        case 'G': return 7;
        case 'A': return 9;
        case 'B': return 11;
        default: return -1;
    }
}

namespace
{
/** Words of a name: everything but letters, digits and the kept characters is a space. */
juce::StringArray nameWords (const juce::String& name, const char* kept)
{
    drops::CharRun spaced;
    const juce::String keptChars (kept);
    // Stepped with getAndAdvance, which never passes the end of bytes that are no UTF-8.
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        spaced.add (juce::CharacterFunctions::isLetterOrDigit (c) || keptChars.containsChar (c) ? c : (juce::juce_wchar) ' ');
    }
    return drops::wordsOf (spaced.text(), " ");
}

bool isOctaveText (const juce::String& rest, int& octave)
{
    if (rest.isEmpty() || rest == "-" || ! rest.containsOnly ("-0123456789") || rest.lastIndexOfChar ('-') > 0
        || rest.length() > 3)
        return false;
    octave = rest.getIntValue();
    return octave >= -2 && octave <= 9;
}

bool within (float pitch, int note) { return std::abs (pitch - (float) note) < 1.0f; }

std::map<juce::String, SoundKey>& keyCache()
{
    static std::map<juce::String, SoundKey> cache;
    return cache;
}

const char* const majorNames[] = { "C", "Db", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B" };
const char* const minorNames[] = { "C", "C#", "D", "Eb", "E", "F", "F#", "G", "G#", "A", "Bb", "B" };
} // namespace

int parseNoteLetter (const juce::String& raw, int& used)
{
    const auto word = drops::wellFormed (raw);
    used = 0;
    int pc = pitchClassOfLetter (word[0]);
    if (pc < 0)
        return -1;
    used = 1;
    const auto after = word.substring (1);
    if (after.startsWithChar ('#'))
        ++pc, used = 2;
    else if (after.startsWithIgnoreCase ("sharp"))
        ++pc, used = 6;
    else if (after.startsWithIgnoreCase ("flat"))
        --pc, used = 5;
    else if (after.startsWithChar ('b') && ! after.substring (1).startsWithIgnoreCase ("pm"))
        --pc, used = 2;
    else if (after.startsWithChar ('s') && (juce::CharacterFunctions::isDigit (after[1]) || after[1] == '-'))
        ++pc, used = 2;
    return (pc + 12) % 12;
}

int nearestOctave (float pitch, int pitchClass)
{
    const float x = pitch > 0.0f ? pitch : 60.0f;
    int best = -1, bestDistance = 0;
    for (int k = 0; k <= 10; ++k)
    {
        const int candidate = pitchClass + 12 * k;
        if (candidate > 127)
            break;
        const int distance = (int) std::abs (x - (float) candidate);
        if (best < 0 || distance < bestDistance)
            best = candidate, bestDistance = distance;
    }
    return best;
}

int noteFromName (const juce::String& raw, float pitch)
{
    const auto name = drops::wellFormed (raw);
    const auto words = nameWords (name, "#-");
    for (int i = words.size() - 1; i >= 0; --i)
    {
        int used = 0;
        const int pc = parseNoteLetter (words[i], used);
        if (pc < 0)
            continue;
        const auto rest = words[i].substring (used);
        if (int octave = 0; isOctaveText (rest, octave))
        {
            const int n = pc + (octave + 1) * 12;
            if (n < 0 || n > 127)
                continue;
            if (pitch > 0.0f && n + 12 <= 127 && within (pitch, n + 12) && ! within (pitch, n))
                return n + 12;
            if (pitch > 0.0f && n - 12 >= 0 && within (pitch, n - 12) && ! within (pitch, n))
                return n - 12;
            return n;
        }
        const auto tail = rest.toLowerCase();
        if (tail == "m" || tail == "min" || tail == "minor" || tail == "maj" || tail == "major")
            return nearestOctave (pitch, pc);
        if (tail.isNotEmpty())
            continue;
        const auto next = i + 1 < words.size() ? words[i + 1].toLowerCase() : juce::String();
        const bool keyBefore = (i >= 1 && words[i - 1].equalsIgnoreCase ("key"))
                               || (i >= 2 && words[i - 2].equalsIgnoreCase ("key") && words[i - 1].equalsIgnoreCase ("of"));
        if (next == "minor" || next == "major" || next == "min" || next == "maj" || keyBefore)
            return nearestOctave (pitch, pc);
    }
    return -1;
}

void rootFromPitch (Zone& zone, float pitch)
{
    zone.root = juce::jlimit (0, 127, (int) std::lround (pitch));
    const double d = ((double) pitch - zone.root) * 100.0;
    zone.cents = std::abs (d) >= 3.0 ? (float) std::round (-d) : 0.0f;
}

SoundKey keyFromName (const juce::String& raw)
{
    const auto name = drops::wellFormed (raw);
    const auto words = nameWords (name, "#");
    for (int i = words.size() - 1; i >= 0; --i)
    {
        const auto& word = words[i];
        int pc = pitchClassOfLetter (word[0]);
        if (pc < 0)
            continue;
        int used = 1;
        if (word[1] == '#')
            ++pc, used = 2;
        else if (word[1] == 'b' && ! word.substring (1).startsWithIgnoreCase ("bpm"))
            --pc, used = 2;
        const auto tail = word.substring (used);
        const int cls = (pc + 12) % 12;
        if (tail == "M")
            return { cls, false, true };
        const auto lower = tail.toLowerCase();
        if (lower == "m" || lower == "min" || lower == "minor")
            return { cls, true, true };
        if (lower == "maj" || lower == "major")
            return { cls, false, true };
        if (tail.isNotEmpty())
            continue;
        const auto next = i + 1 < words.size() ? words[i + 1].toLowerCase() : juce::String();
        if (next == "minor" || next == "min")
            return { cls, true, true };
        if (next == "major" || next == "maj")
            return { cls, false, true };
        if ((i >= 1 && words[i - 1].equalsIgnoreCase ("key"))
            || (i >= 2 && words[i - 2].equalsIgnoreCase ("key") && words[i - 1].equalsIgnoreCase ("of")))
            return { cls, false, true };
    }
    return {};
}

juce::String keyLabel (SoundKey key, bool withRelative)
{
    if (key.pitchClass < 0 || key.pitchClass > 11)
        return {};
    const int pc = key.pitchClass;
    if (! withRelative)
        return key.minor ? juce::String (minorNames[pc]) + " MIN" : juce::String (majorNames[pc]) + " MAJ";
    if (key.minor)
        return juce::String (minorNames[pc]) + " MINOR . REL " + majorNames[(pc + 3) % 12] + " MAJOR";
    return juce::String (majorNames[pc]) + " MAJOR . REL " + minorNames[(pc + 9) % 12] + " MINOR";
}

int keyFit (SoundKey key, const juce::String& raw)
{
    const auto word = drops::wellFormed (raw);
    if (key.pitchClass < 0 || word.isEmpty() || word.length() > 7)
        return 0;
    const auto typed = keyFromName (word.substring (0, 1).toUpperCase() + word.substring (1));
    if (typed.pitchClass < 0)
        return 0;
    if (typed.pitchClass == key.pitchClass && typed.minor == key.minor)
        return 2;
    const int relative = (typed.pitchClass + (typed.minor ? 3 : 9)) % 12;
    return typed.minor != key.minor && key.pitchClass == relative ? 1 : 0;
}

SoundKey keyOfFile (const juce::String& path)
{
    const auto file = drops::fileNameOf (path);
    const auto stem = file.containsChar ('.') ? file.upToLastOccurrenceOf (".", false, false) : file;
    if (const auto named = keyFromName (stem); named.pitchClass >= 0)
        return named;
    if (const auto it = keyCache().find (path); it != keyCache().end())
        return it->second;
    return {};
}

juce::String nameOfSound (const Zone& zone)
{
    if (zone.path.isEmpty() || isStarterPath (zone.path))
        return zone.getDisplayName();
    const auto file = drops::fileNameOf (zone.path);
    return file.containsChar ('.') ? file.upToLastOccurrenceOf (".", false, false) : file;
}

void rememberKey (const juce::String& path, SoundKey key) { keyCache()[path] = key; }

std::map<juce::String, SoundKey> keyCacheCopy() { return keyCache(); }

juce::String noteNameOf (int note) { return juce::MidiMessage::getMidiNoteName (juce::jlimit (0, 127, note), true, true, 3); }
} // namespace qv::sampler::soundinfo
