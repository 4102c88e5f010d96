#pragma once

// The chord and style player's twelve built-in macro moves: complete settings of its three
// macros (names, targets with amounts, step lanes) for a typical production effect. The
// framework's modulation model turns an entry into a macro set and applies it.
//
// Threading: the table is a function-local static built on first use and never changed; any
// thread may read it.

#include "framework/mod/Moves.h"

#include <vector>

namespace qv::styleplayer
{
/** The twelve moves, "Filter Sweep Up" first, "Lo Fi Fade" last. */
const std::vector<mod::FxMove>& moveTable();

/** The reverb macro several moves share, at the given starting value. */
mod::FxMacro makeSpaceMove (float value);
/** The darker-sound macro several moves share, at the given starting value. */
mod::FxMacro makeDarkMove (float value);
/** What the gate, stutter and chop macros turn: the sound cut by both filters, no room or echo. */
std::vector<mod::FxTarget> stutterCutTargets();
} // namespace qv::styleplayer
