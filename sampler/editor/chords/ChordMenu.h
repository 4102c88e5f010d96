#pragma once

// The timeline's chord menu: a new root, shape or length for one chord, hearing it, a copy after
// it, or taking it out. It changes nothing itself: every change is handed to the edit it is
// given, the progression tab's one road for changing the chords.
//
// Threading: message thread only.

#include "chords/Progression.h"
#include "chords/player/ProgressionPlayer.h"
#include "sampler/editor/chords/TabHost.h"

#include <functional>
#include <vector>

namespace qv::sampler::chordspage
{
class ChordMenu
{
public:
    using Edit = std::function<void (const std::function<void (std::vector<chords::prog::Step>&)>&)>;

    ChordMenu (TabHost& host, chords::ProgressionPlayer& player, Edit edit);

    /** The step's chord spelled in the key; empty for a rest. */
    juce::String chordNameOfStep (const chords::prog::Step& s) const;
    /** The menu of the current progression's step at the mouse. */
    void show (int stepIndex);
    void chosen (int stepIndex, int itemId);

private:
    TabHost& host;
    chords::ProgressionPlayer& player;
    Edit edit;

    JUCE_DECLARE_NON_COPYABLE (ChordMenu)
};
} // namespace qv::sampler::chordspage
