#pragma once

// The kit's mode and the sounds' own modes together (PlayMode, Zone.h): which sounds play as an
// instrument, and what a new sound's own mode is.
//
// Threading: plain functions over values, called on the message thread.

#include "sampler/dsp/Zone.h"

#include <vector>

namespace qv::sampler::modes
{
/** The sound's own mode when it has one, else the kit's. */
inline PlayMode effective (const Zone& z, PlayMode kitMode) noexcept { return z.mode != PlayMode::followKit ? z.mode : kitMode; }

/** On the keys, not Beats, and over more than one key: a sound to play as an instrument. */
bool countsMelodic (const Zone& z, PlayMode kitMode) noexcept;

bool anyMelodic (const std::vector<Zone>& zones, PlayMode kitMode) noexcept;

/** The own mode for a sound about to be added to zones in mode, followKit when it follows the kit.
    When the kit has to change to mode (no other melodic sound, and the kit plays another mode),
    the sounds that followed the kit keep playing as before (their own mode becomes the kit's
    old one) and kitModeOut says the kit's new mode; otherwise kitModeOut is kitMode. */
PlayMode forNewSound (PlayMode mode, PlayMode kitMode, std::vector<Zone>& zones, int exceptId, PlayMode& kitModeOut);
} // namespace qv::sampler::modes
