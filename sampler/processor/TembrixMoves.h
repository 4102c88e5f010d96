#pragma once

// The sampler's built-in moves: five ready-made macro sets (a filter sweep, a gate, a stutter, a
// tape stop and a reverse swell) that the modulation model puts on the three macros. The table is
// built once, on first use, and only read afterwards.

#include "framework/mod/Moves.h"

#include <vector>

namespace qv::sampler
{
const std::vector<mod::FxMove>& fxMoves();
} // namespace qv::sampler
