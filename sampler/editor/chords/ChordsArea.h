#pragma once

// The rooms of the chords page: the page itself over the wave's place, and its settings view in
// the page's place under the section row. The page talks to the panel only through its hooks
// (the status line, the in-window name prompt).

#include "sampler/editor/Room.h"

namespace qv::sampler
{
class TembrixPanel;
class ChordsPage;

/** Puts the chords page and its settings into their rooms of the panel. */
void adoptChordsArea (TembrixPanel& panel);

/** The page in the panel's "chords upper" room; null when the area was not adopted. */
ChordsPage* chordsPageOf (TembrixPanel& panel);
} // namespace qv::sampler
