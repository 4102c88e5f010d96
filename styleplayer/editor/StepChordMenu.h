#pragma once

// The chord menu of one step of the progression's step row: the key's chords (triads and
// sevenths, named in the key), any chord on any root, the step's length, voicing up or down, a
// passing chord before it, a copy after it and its deletion; and what a pick does to the steps.
// Item ids never collide: 100..106 and 120..126 the key's chords, 1000 + 32 * root + suffix any
// chord, 300 + 2 * beats a length, 401..407 the edits.
//
// Threading: any thread; it works on the steps it is given.

#include "chords/Theory.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qv::styleplayer
{
class StepChordMenu
{
public:
    /** The menu of steps[stepIndex], its chords named in key (empty for a step not there). */
    static juce::PopupMenu build (const std::vector<chords::prog::Step>& steps, int stepIndex, int key);
    /** The pick applied to steps[stepIndex] (sevenths plain for the styles that keep them so). */
    static void apply (std::vector<chords::prog::Step>& steps, int stepIndex, int choice, bool plainSevenths);
    /** A count of beats or bars as the menus write it: "2", "1.5", "0.25". */
    static juce::String numberText (double v);

private:
    static juce::String spelledChordName (int keyRoot, int rootOffset, const juce::String& suffix);
};
} // namespace qv::styleplayer
