// The chord menu of a step of the progression's step row, and what a pick does to the steps.

#include "styleplayer/editor/StepChordMenu.h"

#include "chords/Naming.h"
#include "chords/Voicing.h"
#include "styleplayer/editor/ChordText.h"

#include <cmath>

namespace qv::styleplayer
{
using chords::prog::Step;
using Placements = std::vector<chords::prog::Placement>;

namespace
{
// Builds the popup menu for one step, then turns the id of the picked item back into a change of
// the steps. The two halves share nothing but the ids and the tables below, so a new item or a
// reordered row has to be matched in both. Chord and voicing picks rewrite the step's notes in
// place, while a length, a copy or a deletion goes through a list of placements with start times,
// from which the whole step list is rebuilt. No state is kept between calls.
struct StepChordRow
{
    int degree;
    const char* roman;
    const char* triadShown;
    const char* triadStored;
    const char* seventhShown;
    const char* seventhStored;
};
// Degrees are semitones above the key's root. The shown suffix is what the menu prints and the
// stored one is what makeStep is given: a major triad shows nothing but is stored as "M". The
// row's index is part of the item id, so the order matters.
const StepChordRow keyChords[7] = {
    { 0, "I", "", "M", "maj7", "M7" },        { 2, "ii", "m", "m", "m7", "m7" },   { 4, "iii", "m", "m", "m7", "m7" },
    { 5, "IV", "", "M", "maj7", "M7" },       { 7, "V", "", "M", "7", "7" },       { 9, "vi", "m", "m", "m7", "m7" },
    { 11, "vii", "m7b5", "m7b5", "m7b5", "m7b5" },
};
const double menuLengths[] = { 0.5, 1, 1.5, 2, 3, 4, 6, 8, 16 };

juce::String numberTextOf (double v)
{
    // Whole numbers leave here, so the zero stripping below never sees "10" and can't shorten it
    // to "1".
    if (std::abs (v - std::round (v)) < 1e-9)
        return juce::String ((int) std::round (v));
    auto t = juce::String (v, 3);
    while (t.endsWithChar ('0'))
        t = t.dropLastCharacters (1);
    return t;
}

// Steps without notes are gaps and don't count as chords; the limits on the passing chord and the
// deletion rest on this.
int chordCount (const std::vector<Step>& steps)
{
    int n = 0;
    for (const auto& s : steps)
        if (! s.notes.empty())
            ++n;
    return n;
}
} // namespace

juce::String StepChordMenu::numberText (double v) { return numberTextOf (v); }

//==============================================================================
juce::String StepChordMenu::spelledChordName (int keyRoot, int rootOffset, const juce::String& suffix)
{
    return chords::spellForKey (text::flatName (keyRoot + rootOffset) + suffix, keyRoot);
}

juce::PopupMenu StepChordMenu::build (const std::vector<Step>& steps, int stepIndex, int key)
{
    juce::PopupMenu menu;
    if (stepIndex < 0 || stepIndex >= (int) steps.size())
        return menu;
    const auto& step = steps[(size_t) stepIndex];
    const int m = key;
    // Stored notes are offsets from the key's root; adding 60 and the key makes them MIDI notes
    // for naming.
    std::vector<int> notes;
    for (const int n : step.notes)
        notes.push_back (n + 60 + m);
    menu.addSectionHeader (chords::spellForKey (chords::nameNotes (notes), m) + "  .  chord " + juce::String (stepIndex + 1));

    juce::PopupMenu inKey;
    for (int i = 0; i < 7; ++i)
        inKey.addItem (100 + i, juce::String (keyChords[i].roman) + "   " + spelledChordName (m, keyChords[i].degree, keyChords[i].triadShown));
    inKey.addSeparator();
    for (int i = 0; i < 7; ++i)
        inKey.addItem (120 + i, juce::String (keyChords[i].roman) + "7   " + spelledChordName (m, keyChords[i].degree, keyChords[i].seventhShown));

    juce::PopupMenu anyChord;
    const auto& table = chords::suffixDisplayTable();
    for (int r = 0; r < 12; ++r)
    {
        juce::PopupMenu onRoot;
        // The cap of 32 suffixes keeps each root inside its own block of ids. Root 7 with suffix 3
        // is 1000 + 224 + 3 = 1227, and apply gets back 227 / 32 = 7 and 227 % 32 = 3.
        for (int t = 0; t < (int) table.size() && t < 32; ++t)
            onRoot.addItem (1000 + 32 * r + t, spelledChordName (m, r, table[(size_t) t].second));
        anyChord.addSubMenu (spelledChordName (m, r, {}), onRoot);
    }

    juce::PopupMenu lengths;
    // Half beats are counted so that the id is whole: 1.5 beats is item 303, which apply reads as
    // 3 * 0.5.
    for (const double l : menuLengths)
        lengths.addItem (300 + (int) std::lround (2.0 * l), numberTextOf (l) + (l == 1.0 ? " beat" : " beats"), true,
                         std::abs (step.length - l) < 1e-6);

    menu.addSubMenu ("chords in the key", inKey);
    menu.addSubMenu ("any chord", anyChord);
    menu.addSubMenu ("length", lengths);
    menu.addSeparator();
    menu.addItem (401, "voicing up");
    menu.addItem (402, "voicing down");
    menu.addSeparator();
    const int chordsNow = chordCount (steps);
    menu.addItem (407, "add a passing chord before it", chordsNow < 7);
    menu.addItem (405, "copy it (after it)", steps.size() < 64);
    menu.addItem (406, "delete it (a gap stays)", chordsNow >= 2);
    return menu;
}

void StepChordMenu::apply (std::vector<Step>& steps, int stepIndex, int choice, bool plainSevenths)
{
    if (stepIndex < 0 || stepIndex >= (int) steps.size())
        return;
    auto& step = steps[(size_t) stepIndex];
    const double l = step.length;
    const auto& table = chords::suffixDisplayTable();
    if (choice >= 100 && choice <= 106)
    {
        // Just the notes are taken from the new step, so this one keeps its place and its length.
        step.notes = chords::prog::makeStep (keyChords[choice - 100].degree, keyChords[choice - 100].triadStored, l).notes;
        return;
    }
    if (choice >= 120 && choice <= 126)
    {
        step.notes = chords::prog::makeStep (keyChords[choice - 120].degree, keyChords[choice - 120].seventhStored, l).notes;
        return;
    }
    if (choice >= 1000 && choice < 1000 + 32 * 12)
    {
        const int r = (choice - 1000) / 32, t = (choice - 1000) % 32;
        // An id past the end of the suffix table changes nothing.
        if (t < (int) table.size())
            step.notes = chords::prog::makeStep (r, table[(size_t) t].first, l).notes;
        return;
    }
    if (choice == 401 || choice == 402)
    {
        auto& n = step.notes;
        if (n.empty())
            return;
        // Sorted first so that front is the lowest note. Voicing up lifts that note an octave if
        // it stays at or below 36: {0, 4, 7} becomes {4, 7, 12}.
        std::sort (n.begin(), n.end());
        if (choice == 401 && n.front() + 12 <= 36)
            n.front() += 12;
        else if (choice == 402 && n.front() - 12 >= -24)
            n.back() -= 12;
        std::sort (n.begin(), n.end());
        return;
    }
    if ((choice >= 301 && choice <= 364) || choice == 405 || choice == 406)
    {
        const auto spans = chords::prog::stepSpans (steps);
        if (choice == 406 && spans.size() < 2)
            return;
        Placements placements;
        // The place in placements differs from stepIndex once a step has no span of its own; a
        // step without one ends the edit below.
        int idx = -1;
        double total = 0.0;
        for (const auto& s : steps)
            total += s.length;
        for (const auto& span : spans)
        {
            if (span.index == stepIndex)
                idx = (int) placements.size();
            placements.push_back ({ span.start, steps[(size_t) span.index].notes, span.length });
        }
        if (idx < 0)
            return;
        if (choice == 406)
        {
            // The total stays as it was, so the deleted chord's time is left as a gap.
            placements.erase (placements.begin() + idx);
        }
        else if (choice == 405)
        {
            auto copy = placements[(size_t) idx];
            // The copy starts where the original ends. If the gap there is too short, the later
            // chords move by what is lacking: with two chords of 4 beats, copying the first finds
            // no gap, moves the second from 4 to 8 and raises the total from 8 to 12, capped at
            // 64.
            copy.start += copy.length;
            const double next = idx + 1 < (int) placements.size() ? placements[(size_t) idx + 1].start : total;
            const double gap = next - copy.start;
            if (copy.length > gap + 1e-9)
            {
                const double moveBy = copy.length - std::max (gap, 0.0);
                for (size_t i = (size_t) idx + 1; i < placements.size(); ++i)
                    placements[i].start += moveBy;
                total = std::min (total + moveBy, 64.0);
            }
            placements.insert (placements.begin() + idx + 1, copy);
        }
        else
        {
            placements[(size_t) idx].length = (choice - 300) * 0.5;
        }
        steps = chords::prog::stepsFromPlacements (placements, total);
        return;
    }
    if (choice == 407)
        chords::prog::insertPassingChord (steps, stepIndex, ! plainSevenths, false);
}

} // namespace qv::styleplayer
