#pragma once

// The rooms of the chords page: the page itself over the wave's place, its settings view in the
// page's place under the section row, the button that ends a progression on the keys and the one
// that tries the progression out. The page talks to the panel only through its hooks (the status
// line, the in-window name prompt).

#include "sampler/editor/Room.h"

namespace qv::sampler
{
class TembrixFrame;
class ChordsPage;

/** Puts the chords page, its settings and the chord-mode button into their rooms of the panel;
    the page is what the frame hands out. */
ChordsPage& adoptChordsArea (TembrixFrame& panel);
} // namespace qv::sampler
