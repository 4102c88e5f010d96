#pragma once

// "try it with chords": a button in the gap of the frame's button row that lets the progression
// play in time, so a melodic sound can be heard with chords before the chords page is opened.

#include "sampler/editor/Room.h"

namespace qv::sampler
{
class TembrixFrame;

/** Puts the try-out button's room into the panel. */
void adoptTryChords (TembrixFrame& panel);
} // namespace qv::sampler
