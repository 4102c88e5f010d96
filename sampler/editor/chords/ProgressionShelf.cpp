/*
 * Ties the stored progressions to the one the player holds. Names may repeat among the user's, so
 * currentUser remembers which entry is meant, and lookups by name try it first. Changes are made
 * on library itself and then written with save(), which may reorder the entries and so works out
 * currentUser afresh.
 */
#include "sampler/editor/chords/ProgressionShelf.h"

#include "chords/Library.h"

namespace qv::sampler::chordspage
{
using chords::prog::Progression;

ProgressionShelf::ProgressionShelf (chords::ProgressionPlayer& p, const juce::File& file,
                                    std::function<void (const juce::String&)> problem)
    : player (p), onProblem (std::move (problem))
{
    // The file has to be set before load(), which takes no path of its own.
    library.file = file;
    library.load();
}

std::vector<Progression> ProgressionShelf::allProgressions() const
{
    auto all = chords::prog::factoryLibrary();
    all.insert (all.end(), library.userProgressions.begin(), library.userProgressions.end());
    return all;
}

bool ProgressionShelf::isFavourite (const Progression& p) const
{
    // The key is genre and name, so entries of the user's that share a name share one favourite
    // mark.
    return library.favouriteProgressions.contains (p.genre + "/" + p.name);
}

bool ProgressionShelf::userNameTaken (const juce::String& name) const
{
    return std::any_of (library.userProgressions.begin(), library.userProgressions.end(),
                        [&name] (const Progression& p) { return p.name == name; });
}

juce::String ProgressionShelf::freeUserName (const juce::String& base) const
{
    return chords::prog::freeProgressionName (library.userProgressions, base);
}

int ProgressionShelf::storedIndexOf (const juce::String& name) const
{
    const auto& user = library.userProgressions;
    if (currentUser >= 0 && currentUser < (int) user.size() && user[(size_t) currentUser].name == name)
        return currentUser;
    for (size_t i = 0; i < user.size(); ++i)
        if (user[i].name == name)
            return (int) i;
    return -1;
}

void ProgressionShelf::makeCurrent (const Progression& p)
{
    player.setProgression (p);
    // The old currentUser still counts here: if that entry has p's name it stays, otherwise the
    // first of the name is taken.
    currentUser = p.genre == "Yours" ? storedIndexOf (p.name) : -1;
}

void ProgressionShelf::save()
{
    // A save merges in what other instances did, which may move the stored progressions: the
    // current one is found again as the same occurrence of its name.
    const auto& user = library.userProgressions;
    juce::String name;
    int occurrence = -1;
    if (currentUser >= 0 && currentUser < (int) user.size())
    {
        name = user[(size_t) currentUser].name;
        occurrence = 0;
        for (int i = 0; i < currentUser; ++i)
            occurrence += user[(size_t) i].name == name ? 1 : 0;
    }
    const auto problem = library.save();
    // user is a reference, so it now shows the merged list. If that occurrence no longer exists,
    // currentUser stays -1.
    currentUser = -1;
    for (int i = 0, seen = 0; occurrence >= 0 && i < (int) user.size(); ++i)
        if (user[(size_t) i].name == name && seen++ == occurrence)
            currentUser = i;
    if (problem.isNotEmpty() && onProblem)
        onProblem (problem);
}
} // namespace qv::sampler::chordspage
