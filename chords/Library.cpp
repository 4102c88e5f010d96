/*
 * Serves fixed tables of genres and rhythms, and a progression library expanded from a base list.
 * A progression finds its rhythm by name, and the resulting index is valid only for the rhythm
 * table, not for the genre list. The expansion follows each base progression with up to two
 * variants that have passing chords inserted. The lists and the library are built on first use and
 * then shared by reference.
 */
#include "chords/Library.h"

#include <algorithm>

namespace qv::chords::prog
{
namespace
{
// Its order is the rhythm index, and differs from the genre list's: Highlife comes first, so that
// a progression of no known genre plays its rhythm.
constexpr GenreRhythm rhythms[numRhythms] = {
    { "Highlife", { 0.5f, 1.5f, 2.5f, 3.5f }, 4, 0.22f },
    { "Pop", { 0.0f, 1.0f, 2.0f, 2.5f, 3.5f }, 5, 0.35f },
    { "Afro House", { 0.0f, 0.75f, 1.5f, 2.0f, 2.75f, 3.5f }, 6, 0.25f },
    { "Amapiano", { 0.0f, 0.75f, 1.5f, 2.5f, 3.25f }, 5, 0.3f },
    { "New R&B", { 0.0f, 1.75f, 2.5f }, 3, 0.9f },
    { "80s", { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f, 3.0f, 3.5f }, 8, 0.2f },
    { "90s", { 0.0f, 0.75f, 1.5f, 2.5f, 3.0f }, 5, 0.4f },
    { "2000s", { 0.0f, 0.75f, 1.5f, 2.5f, 3.0f }, 5, 0.3f },
    { "Gospel", { 0.0f, 1.5f, 2.0f, 3.0f, 3.5f }, 5, 0.4f },
    { "House", { 0.5f, 1.5f, 2.5f, 3.5f }, 4, 0.25f },
    { "Soulful", { 0.0f, 1.5f, 2.5f, 3.5f }, 4, 0.6f },
    { "Deep", { 0.0f, 1.5f, 2.75f }, 3, 0.7f },
    { "Old Skool", { 0.0f, 0.75f, 1.5f, 2.25f, 3.0f, 3.5f }, 6, 0.22f },
};
} // namespace

const juce::StringArray& genreNames()
{
    static const juce::StringArray names { "Pop", "Afro House", "Amapiano", "Highlife", "New R&B", "80s", "90s",
                                           "2000s", "Gospel", "House", "Soulful", "Deep", "Old Skool" };
    return names;
}

const std::vector<GenreRhythm>& genreRhythms()
{
    static const std::vector<GenreRhythm> table (std::begin (rhythms), std::end (rhythms));
    return table;
}

// Clamped, so any index yields a row: -1 gives Highlife, and one past the end gives Old Skool.
const GenreRhythm& rhythmRow (int index) noexcept { return rhythms[std::clamp (index, 0, numRhythms - 1)]; }

const juce::StringArray& plainSeventhGenres()
{
    static const juce::StringArray names { "Pop", "80s", "Highlife", "Old Skool" };
    return names;
}

// A non-empty style takes precedence over the genre. The match is by exact name, so Pop gives 1
// here although it is entry 0 of genreNames.
int Progression::rhythmIndex() const
{
    const auto& key = style.isNotEmpty() ? style : genre;
    for (int i = 0; i < numRhythms; ++i)
        if (key == rhythms[i].name)
            return i;
    return 0;
}

std::vector<Progression> addPassingChordVariants (const std::vector<Progression>& base)
{
    std::vector<Progression> result;
    // Room for the largest case, the original plus two variants each.
    result.reserve (base.size() * 3);
    const auto variant = [] (const Progression& p, const char* tail, std::vector<Step> steps)
    {
        Progression v;
        v.genre = p.genre;
        v.name = p.name + tail;
        v.steps = std::move (steps);
        return v;
    };

    for (const auto& p : base)
    {
        result.push_back (p);
        // Highlife progressions are kept as they are, without variants.
        if (p.genre == "Highlife")
            continue;
        const bool ninths = ! plainSeventhGenres().contains (p.genre);

        auto first = p.steps;
        // When nothing can be inserted at the start, the second variant is not tried either, as it
        // needs the same insertion.
        if (! insertPassingChord (first, 0, ninths))
            continue;
        result.push_back (variant (p, " 1", std::move (first)));

        auto second = p.steps;
        const int middle = (int) second.size() / 2;
        // The middle goes first, while its index still refers to the unaltered steps; inserting at
        // 0 beforehand could shift them. With four steps, middle is 2. If either insertion fails,
        // the working copy is dropped and only the first variant remains.
        if (insertPassingChord (second, middle, ninths) && insertPassingChord (second, 0, ninths))
            result.push_back (variant (p, " 2", std::move (second)));
    }
    return result;
}

const std::vector<Progression>& factoryLibrary()
{
    static const std::vector<Progression> library = addPassingChordVariants (baseLibrary());
    return library;
}
} // namespace qv::chords::prog
