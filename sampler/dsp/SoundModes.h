#pragma once

// The four ways a sound plays: 0 Beats (each key its own sound, as recorded), 1 Melodic (higher
// keys play it higher), 2 Voice (the pitch moves, not the length), 3 Classic (higher keys play
// faster too). The kit has a mode; a sound's own mode -1 follows it.
//
// Threading: plain functions over values, called on the message thread.

#include "sampler/dsp/Zone.h"

#include <vector>

namespace qv::sampler::modes
{
enum Mode { beats = 0, melodic = 1, voice = 2, classic = 3 };

/** The sound's own mode when it has one, else the kit's. */
inline int effective (const Zone& z, int kitMode) noexcept { return z.mode >= 0 ? z.mode : kitMode; }

/** On the keys, not Beats, and over more than one key: a sound to play as an instrument. */
bool countsMelodic (const Zone& z, int kitMode) noexcept;

bool anyMelodic (const std::vector<Zone>& zones, int kitMode) noexcept;

/** The own mode for a sound about to be added to zones in mode, -1 when it follows the kit.
    When the kit has to change to mode (no other melodic sound, and the kit plays another mode),
    the sounds that followed the kit keep playing as before (their own mode becomes the kit's
    old one) and kitModeOut says the kit's new mode; otherwise kitModeOut is kitMode. */
int forNewSound (int mode, int kitMode, std::vector<Zone>& zones, int exceptId, int& kitModeOut);
} // namespace qv::sampler::modes
