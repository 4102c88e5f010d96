/*
 * Builds the popup menu for one chord of the progression and turns the item picked into a sound or
 * a change to the steps. show() packs each choice into an item id and chosen() unpacks it, so the
 * two must agree on the numbers: 1 to 3 for actions, 100 up for roots, 200 up for shapes and 300
 * up for lengths. Stored notes are relative to the key; adding the key and 60 gives the MIDI notes
 * used for naming and hearing.
 */
#include "sampler/editor/chords/ChordMenu.h"

#include "chords/Naming.h"
#include "chords/Vocabulary.h"
#include "uikit/menus/Menus.h"

namespace qv::sampler::chordspage
{
namespace
{
juce::String lengthText (double beats)
{
    // Whole numbers are handled apart, since trimming the zeros from "2.000" would leave "2.". So
    // 2.0 gives "2 beats", 0.5 goes from "0.500" to "0.5 beats", and 1.0 alone takes the singular.
    const auto number = std::abs (beats - std::round (beats)) < 1e-9 ? juce::String ((int) std::round (beats))
                                                                     : juce::String (beats, 3).trimCharactersAtEnd ("0");
    return number + (std::abs (beats - 1.0) < 1e-9 ? " beat" : " beats");
}
} // namespace

ChordMenu::ChordMenu (TabHost& h, chords::ProgressionPlayer& p, Edit e) : host (h), player (p), edit (std::move (e)) {}

juce::String ChordMenu::chordNameOfStep (const chords::prog::Step& s) const
{
    if (s.isRest())
        return {};
    const int key = host.parameterIndex ("chordkey");
    std::vector<int> notes;
    for (const int n : s.notes)
        notes.push_back (n + key + 60);
    return chords::spellForKey (chords::nameNotes (notes), key);
}

void ChordMenu::show (int index)
{
    const auto& steps = player.progression.steps;
    if (index < 0 || index >= (int) steps.size())
        return;
    const auto& s = steps[(size_t) index];
    const int key = host.parameterIndex ("chordkey");
    juce::PopupMenu roots, shapes, lengths;
    // The id holds the distance from the key, not the pitch itself: with key 2, id 100 is shown as
    // D and stored as 0.
    for (int i = 0; i < 12; ++i)
        roots.addItem (100 + i, chords::flatNoteName (i + key));
    const auto& table = chords::suffixDisplayTable();
    // The limit of 100 keeps the shape ids below 300, where the lengths begin.
    for (int k = 0; k < (int) table.size() && k < 100; ++k)
        shapes.addItem (200 + k, juce::String ("x") + table[(size_t) k].second);
    // Lengths travel as half beats so that the id stays whole: 0.5 becomes 301 and 8 becomes 316.
    // chosen() halves them again, so 304 gives 2 beats.
    for (const double b : { 0.5, 1.0, 2.0, 4.0, 8.0 })
        lengths.addItem (300 + (int) (2 * b), lengthText (b), true, std::abs (s.length - b) < 1e-9);
    juce::PopupMenu menu;
    menu.addSectionHeader (chordNameOfStep (s));
    menu.addSubMenu ("its root", roots);
    menu.addSubMenu ("its shape", shapes);
    menu.addSubMenu ("how long", lengths);
    menu.addItem (1, "hear it");
    menu.addItem (2, "a copy after it");
    menu.addItem (3, "take it out", steps.size() >= 2);
    uikit::useLookOf (menu, &host.page());
    // The menu lives as long as its page, so a page still there answers for it.
    juce::Component::SafePointer<juce::Component> safe (&host.page());
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(), [this, safe, index] (int id) {
        if (safe != nullptr && id > 0)
            chosen (index, id);
    });
}

void ChordMenu::chosen (int index, int id)
{
    // The progression may have changed while the menu was open, so the index is tested again.
    const auto& steps = player.progression.steps;
    if (index < 0 || index >= (int) steps.size())
        return;
    // Hearing changes no step, so it returns before the edit is called.
    if (id == 1)
    {
        const int key = host.parameterIndex ("chordkey");
        std::vector<int> notes;
        for (const int n : steps[(size_t) index].notes)
            notes.push_back (n + key + 60);
        host.hearFor700ms (notes);
        return;
    }
    edit ([index, id] (std::vector<chords::prog::Step>& all) {
        if (index >= (int) all.size())
            return;
        auto& s = all[(size_t) index];
        // The first note counts as the root; a rest has none and falls back to 0.
        const int root = s.notes.empty() ? 0 : chords::pitchClass (s.notes[0]);
        if (id >= 100 && id < 112)
        {
            // Moving 0, 4, 7 from root 0 to root 9 makes d 9 and the notes 9, 13, 16; the last two
            // reach 13 and drop an octave to 1 and 4. A note of exactly 12 stays.
            const int d = (id - 100) - root;
            for (auto& n : s.notes)
            {
                n += d;
                if (n >= 13)
                    n -= 12;
            }
            // A note under the root can fall below the range: it comes in by an octave, so the
            // chord keeps its shape on the new root.
            chords::prog::keepInStoredRange (s.notes);
        }
        else if (id >= 200 && id < 300)
        {
            const auto& table = chords::suffixDisplayTable();
            if (id - 200 < (int) table.size())
            {
                // The new shape is built on the present root, and just its notes are taken over.
                // If makeStep yields none, the chord stays as it was.
                const auto t = chords::prog::makeStep (root, table[(size_t) (id - 200)].first, s.length);
                if (! t.notes.empty())
                    s.notes = t.notes;
            }
        }
        else if (id >= 300)
            s.length = (id - 300) * 0.5;
        else if (id == 2)
            all.insert (all.begin() + index + 1, all[(size_t) index]);
        else if (id == 3)
            all.erase (all.begin() + index);
    });
}
} // namespace qv::sampler::chordspage
