/*
 * Turns plain parameter values and progression steps into the strings that describe keys, chords
 * and step lengths. Nothing is kept between calls, so the caller passes in the shift it got from
 * transposeSemitones. The key and mode lines add that shift to the chord key, so they name the key
 * that sounds. chordCards builds on the rest: it makes notes from a step, names and spells them,
 * and adds degree, white key and length.
 */
#include "styleplayer/editor/ChordText.h"

#include "chords/Naming.h"
#include "chords/Theory.h"
#include "chords/Vocabulary.h"

#include <cmath>

namespace qv::styleplayer::text
{
int transposeSemitones (float transposeValue) noexcept
{
    // 12 is the middle and means no shift; 14.9 becomes 14 and gives +2, while 30 is held at 24
    // and gives +12.
    return juce::jlimit (0, 24, (int) transposeValue) - 12;
}

juce::String flatName (int pitch)
{
    return chords::flatNoteName (chords::pitchClass (pitch));
}

juce::String spellChordForKey (const juce::String& chordName, int chordMode, int keyRoot)
{
    if ((chordMode == 2 || chordMode == 3 || chordMode == 4) && keyRoot >= 0)
        return chords::spellForKey (chordName, keyRoot);
    return chordName;
}

juce::String keyText (int chordKey, int chordScale, int shift)
{
    const auto& names = chords::scaleNames();
    // The scale index is clamped because it comes from a parameter and is used to index the list
    // directly.
    auto t = flatName (chordKey + shift).toUpperCase() + " "
             + names[juce::jlimit (0, names.size() - 1, chordScale)].toUpperCase();
    if (shift != 0)
        t << " (PLAY " << flatName (chordKey).toUpperCase() << ")";
    return t;
}

juce::String chordModeStatus (int mode, int chordType, int chordKey, int chordScale, int shift,
                              const juce::String& progressionName)
{
    // Modes 1 to 4 have their own line; other values go on to the transpose text, so mode 0 with a
    // shift of -1 reads "TRANSPOSED DOWN 1 SEMITONE".
    switch (mode)
    {
        case 4:
            return "PROGRESSION: " + progressionName.toUpperCase() + " IN " + flatName (chordKey + shift).toUpperCase();
        case 1:
        {
            const auto& types = chords::chordTypeNames();
            return "ONE KEY: " + types[juce::jlimit (0, types.size() - 1, chordType)].toUpperCase();
        }
        case 3: return "STAY IN KEY: " + keyText (chordKey, chordScale, shift);
        case 2: return "KEY CHORDS: " + keyText (chordKey, chordScale, shift);
        default: break;
    }
    if (shift == 0)
        return {};
    const int n = std::abs (shift);
    return juce::String ("TRANSPOSED ") + (shift > 0 ? "UP " : "DOWN ") + juce::String (n)
           + (n == 1 ? " SEMITONE" : " SEMITONES");
}
juce::String stepLengthNote (double beats)
{
    if (std::abs (beats - 4.0) <= 1e-6)
        return {};
    const bool whole = std::abs (beats - std::round (beats)) < 1e-6;
    auto length = whole ? juce::String ((int) std::round (beats)) : juce::String (beats, 3);
    // Zeros go before the point: 1.5 is written "1.500" and cut to "1.5", and a 2.0001 written
    // "2.000" ends as "2". The point stops the first trim, so the zero of a 10 survives.
    if (! whole)
        length = length.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return "  .  " + length + (whole && (int) std::round (beats) == 1 ? " beat" : " beats");
}
std::vector<ChordCard> chordCards (const std::vector<chords::prog::Step>& steps, int key, size_t most)
{
    static const char* const whiteKeys[] = { "C", "D", "E", "F", "G", "A", "B" };
    std::vector<ChordCard> cards;
    for (const auto& step : steps)
    {
        if (step.notes.empty())
            continue;
        // Tested after the rest check, so rests don't use up the limit.
        if (cards.size() >= most)
            break;
        std::vector<int> notes;
        // Step notes are offsets from the key: 0 4 7 in key 2 become 62 66 69.
        for (const int n : step.notes)
            notes.push_back (n + key + 60);
        ChordCard card;
        card.name = chords::spellForKey (chords::nameNotes (notes), key);
        card.degree = chords::degreeName (card.name, chords::pitchClass (key), 0);
        // The card isn't in the list yet, so the list's size is its own index.
        if (cards.size() < 7)
            card.whiteKey = whiteKeys[cards.size()];
        card.lengthNote = stepLengthNote (step.length);
        cards.push_back (card);
    }
    return cards;
}
} // namespace qv::styleplayer::text
