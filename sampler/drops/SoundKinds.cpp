#include "sampler/drops/SoundKinds.h"

#include "sampler/drops/WellFormed.h"

namespace qv::sampler::soundinfo
{
namespace
{
bool startsWithAny (const juce::StringArray& words, std::initializer_list<const char*> starts)
{
    for (const auto& w : words)
        for (auto* s : starts)
            if (w.startsWith (s))
                return true;
    return false;
}

bool isAny (const juce::StringArray& words, std::initializer_list<const char*> list)
{
    for (auto* s : list)
        if (words.contains (s))
            return true;
    return false;
}

juce::String withoutExtension (const juce::String& name)
{
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}
} // namespace

juce::StringArray splitWords (const juce::String& raw)
{
    const auto text = drops::wellFormed (raw);
    drops::CharRun spaced;
    juce::juce_wchar previous = 0;
    // Stepped with getAndAdvance, which never passes the end of a name whose bytes are no UTF-8
    // (a file name on disk is bytes); a range-for would.
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        using CF = juce::CharacterFunctions;
        if (previous != 0 && CF::isLetterOrDigit (previous)
            && (CF::isDigit (c) != CF::isDigit (previous) || (CF::isUpperCase (c) && CF::isLowerCase (previous))))
            spaced.add (' ');
        spaced.add (CF::isLetterOrDigit (c) ? CF::toLowerCase (c) : (juce::juce_wchar) ' ');
        previous = c;
    }
    return drops::wordsOf (spaced.text(), " ");
}

int classifyWords (const juce::StringArray& w)
{
    if (startsWithAny (w, { "crash", "ride", "cym", "china", "splash" }))
        return cymbal;
    if (isAny (w, { "ohh", "oh", "ohat" }))
        return openHat;
    if (w.contains ("open") && (startsWithAny (w, { "hat", "hihat", "hh" }) || w.contains ("hi")))
        return openHat;
    if (startsWithAny (w, { "hat", "hihat", "hh", "chh", "chat" }) || w.contains ("ch"))
        return closedHat;
    if (startsWithAny (w, { "kick", "kik", "kck", "bassdrum" }) || w.contains ("bd"))
        return kick;
    if (startsWithAny (w, { "snare", "snr", "clap", "rim", "snap" }) || isAny (w, { "sn", "sd", "cp", "clp", "rs" }))
        return snare;
    if (startsWithAny (w, { "tom" }))
        return tom;
    if (startsWithAny (w, { "perc", "shaker", "shk", "conga", "bongo", "tamb", "cowbell", "clave", "block", "triangle",
                            "guiro", "cabasa", "maraca", "timbal", "agogo", "cajon" }))
        return percussion;
    if (startsWithAny (w, { "fx", "sfx", "vox", "vocal", "riser", "impact", "noise", "sweep" }))
        return other;
    return none;
}

int kindFromName (const juce::String& raw)
{
    const auto pathOrName = drops::wellFormed (raw);
    auto parts = drops::wordsOf (pathOrName.replaceCharacter ('\\', '/'), "/");
    if (parts.isEmpty())
        return none;
    parts.set (parts.size() - 1, withoutExtension (parts[parts.size() - 1]));

    if (parts.size() >= 2)
    {
        const auto fileWords = splitWords (parts[parts.size() - 1]);
        if (fileWords.contains ("open") || fileWords.contains ("o"))
            for (int i = 0; i < parts.size() - 1; ++i)
                if (const int k = classifyWords (splitWords (parts[i])); k == closedHat || k == openHat)
                    return openHat;
    }
    for (int i = parts.size() - 1; i >= 0; --i)
        if (const int k = classifyWords (splitWords (parts[i])); k >= 0)
            return k;
    return none;
}

int kindFromSound (const Sample& sample)
{
    const double z = sample.zeroCrossHz;
    const double length = sample.getLengthSeconds();
    if (z < 400.0 && length < 1.5)
        return kick;
    if (z > 4000.0)
        return length < 0.35 ? closedHat : (length < 1.2 ? openHat : cymbal);
    if (z >= 1200.0 && length < 0.6)
        return snare;
    return length < 1.0 ? percussion : other;
}

const char* kindName (int kind, bool plural)
{
    static const char* const singular[] = { "kick", "snare", "closed hat", "open hat", "cymbal", "tom", "percussion", "other" };
    static const char* const plurals[] = { "kicks", "snares", "closed hats", "open hats", "cymbals", "toms", "percussion", "others" };
    const int k = juce::jlimit (0, 7, kind);
    return plural ? plurals[k] : singular[k];
}

int zoneDrumKind (const Zone& zone)
{
    int kind = kindFromName (zone.getDisplayName());
    if (kind < 0 && ! zone.path.startsWith ("starter:"))
        kind = kindFromName (zone.path);
    if (kind < 0 && zone.sample != nullptr)
        kind = kindFromSound (*zone.sample);
    return kind >= 0 && kind <= 7 ? kind : other;
}

int outputForKind (const Zone& zone)
{
    int kind = kindFromName (zone.path);
    if (kind < 0 && zone.sample != nullptr)
        kind = kindFromSound (*zone.sample);
    static const int outputs[] = { 1, 2, 3, 3, 3, 4, 5, 6 };
    return kind >= 0 && kind <= 7 ? outputs[kind] : 6;
}
} // namespace qv::sampler::soundinfo
