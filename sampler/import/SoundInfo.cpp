/*
 * Finds a drum kind and a MIDI note in the text of a path, without opening the file. Both searches
 * split the path at either slash and drop the file's extension. The kind is sought in the file
 * name first and then in each folder outwards, while the note is sought in the file name alone,
 * from its last token back.
 */
#include "sampler/import/SoundInfo.h"

namespace qv::sampler::soundinfo
{
namespace
{
juce::StringArray pathParts (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, "/\\", {});
    parts.removeEmptyStrings();
    return parts;
}

juce::String stem (const juce::String& name)
{
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

/** Lower-case words of a name, split at anything that is not a letter or a digit. */
juce::StringArray words (const juce::String& name)
{
    juce::String spaced;
    // "Kick_01" gives "kick" and "01", but "hihat2" stays one word and matches nothing in the
    // lists.
    for (auto c : name.toLowerCase())
        spaced += juce::CharacterFunctions::isLetterOrDigit (c) ? c : (juce::juce_wchar) ' ';
    juce::StringArray out;
    out.addTokens (spaced, " ", {});
    out.removeEmptyStrings();
    return out;
}

int kindOfWords (const juce::StringArray& w)
{
    auto has = [&] (std::initializer_list<const char*> list)
    {
        for (auto* word : list)
            if (w.contains (word))
                return true;
        return false;
    };
    // The order of the tests settles names with several kinds: hats come first, so "Snare Hat" is
    // a closed hat. "open" counts only beside a hat word.
    const bool hat = has ({ "hat", "hats", "hihat", "hihats", "hh", "chh", "ohh" });
    if (has ({ "ohh", "openhat", "open" }) && hat)
        return openHat;
    if (has ({ "openhat" }))
        return openHat;
    if (hat || has ({ "closedhat" }))
        return closedHat;
    if (has ({ "kick", "kicks", "kik", "bd", "bassdrum" }))
        return kick;
    if (has ({ "snare", "snares", "snr", "sd", "rim", "rimshot" }))
        return snare;
    if (has ({ "crash", "ride", "cymbal", "cymbals", "splash", "china" }))
        return cymbal;
    if (has ({ "tom", "toms", "floortom" }))
        return tom;
    if (has ({ "perc", "percussion", "shaker", "clap", "claps", "conga", "bongo", "cowbell", "tamb", "tambourine", "clave" }))
        return percussion;
    if (has ({ "fx", "sfx", "noise", "impact" }))
        return other;
    return none;
}
} // namespace

int kindFromName (const juce::String& path)
{
    const auto parts = pathParts (path);
    for (int i = parts.size() - 1; i >= 0; --i)
    {
        // Only the last part is a file name; a dot in a folder name just separates words.
        const int kind = kindOfWords (words (i == parts.size() - 1 ? stem (parts[i]) : parts[i]));
        if (kind != none)
            return kind;
    }
    return none;
}

int noteFromName (const juce::String& path)
{
    const auto parts = pathParts (path);
    if (parts.isEmpty())
        return -1;
    // Split at spaces, underscores and dots only: "F#1" and "A-1" keep their signs.
    juce::StringArray tokens;
    tokens.addTokens (stem (parts[parts.size() - 1]), " _.()[]", {});
    for (int t = tokens.size() - 1; t >= 0; --t)
    {
        const auto token = tokens[t];
        // The shortest note is like "C4" and the longest like "C#-1".
        if (token.length() < 2 || token.length() > 4)
            continue;
        static const int classes[] = { 9, 11, 0, 2, 4, 5, 7 }; // a b c d e f g
        const auto letter = juce::CharacterFunctions::toLowerCase (token[0]);
        if (letter < 'a' || letter > 'g')
            continue;
        int pc = classes[letter - 'a'];
        int at = 1;
        // A "b" after the letter is a flat only if something follows it: "Bb3" is B flat, while
        // "Ab" has no octave and is dropped below.
        if (token[at] == '#')
            ++pc, ++at;
        else if (token[at] == 'b' && token.length() > 2)
            --pc, ++at;
        const auto octave = token.substring (at);
        if (octave.isEmpty() || ! octave.trimCharactersAtStart ("-").containsOnly ("0123456789") || octave == "-")
            continue;
        // Octave -1 starts at 0, so C4 is 5 * 12 + 0 = 60 and F#1 is 30. A flat C carries into the
        // octave below: Cb4 is 59. G#9 would be 128, so the search goes on to the token before it.
        const int note = (octave.getIntValue() + 1) * 12 + pc;
        if (note >= 0 && note <= 127)
            return note;
    }
    return -1;
}
} // namespace qv::sampler::soundinfo
