#pragma once

// The ready patterns of a macro step lane, shared by every product with step lanes: the eight
// fills and the menu items that offer them (ids 1..8).
//
// Threading: message thread only. Each step's fields are single atomic stores, so the audio thread
// may see a fill half done, never a torn value; the caller publishes the lanes afterwards.

#include "framework/mod/Lanes.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
/** Writes pattern 1..8 into all 16 steps (anything else: all off), every step whole again.
    Rising and falling count over the lane's length, so they repeat with it. */
void fillStepLane (mod::Lane& lane, int pattern, juce::Random& random);

/** "every other" ... "random", a separator, "all full" and "all off", ids 1..8. */
void addFillPatternItems (juce::PopupMenu& menu);
} // namespace qv::uikit
