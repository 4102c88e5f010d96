#pragma once

// The kick's on-screen keys use the family's keyboard state (framework/keys).

#include "framework/keys/KeyboardState.h"

namespace qv::kick
{
using KeyboardState = qv::KeyboardState;
} // namespace qv::kick
