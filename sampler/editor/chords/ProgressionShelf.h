#pragma once

// The user's progressions, favourites and folders (the shared Progressions.txt, read when the
// page is made and saved after every change, each save merging in what other instances wrote),
// and which stored progression the player's current one is, so that an edit changes that one
// alone and a rename or delete of it carries over to what the player holds. The progression,
// library and catch tabs all store into it.
//
// Threading: message thread only.

#include "chords/Progression.h"
#include "chords/host/UserProgressions.h"
#include "chords/player/ProgressionPlayer.h"

#include <functional>
#include <vector>

namespace qv::sampler::chordspage
{
class ProgressionShelf
{
public:
    /** file: the user's Progressions.txt (an empty file: none, and saving says why); onProblem
        hears why a save failed. */
    ProgressionShelf (chords::ProgressionPlayer& player, const juce::File& file,
                      std::function<void (const juce::String&)> onProblem);

    /** The factory's progressions, then the user's. */
    std::vector<chords::prog::Progression> allProgressions() const;
    bool isFavourite (const chords::prog::Progression& p) const;
    bool userNameTaken (const juce::String& name) const;
    /** base when no user progression has it, else the first free one of base, a space and 2, 3 ... */
    juce::String freeUserName (const juce::String& base) const;
    /** The index among the user's progressions of the one named, preferring the remembered one. */
    int storedIndexOf (const juce::String& name) const;
    /** The player plays p; one of the user's is remembered as the first of its name. */
    void makeCurrent (const chords::prog::Progression& p);
    /** Saves the user's library; a failure goes to onProblem. */
    void save();

    chords::prog::UserProgressions library;
    /** The stored progression the player's current one is (an index into the user's), -1 none. */
    int currentUser = -1;

private:
    chords::ProgressionPlayer& player;
    std::function<void (const juce::String&)> onProblem;

    JUCE_DECLARE_NON_COPYABLE (ProgressionShelf)
};
} // namespace qv::sampler::chordspage
