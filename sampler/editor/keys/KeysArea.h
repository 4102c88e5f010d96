#pragma once

// The rooms of the key strip and the wave view: each view fills its room, follows
// the panel's tick and kit changes, and tells the panel when it picked a sound or changed the kit.

#include "sampler/editor/Room.h"

namespace qv::sampler
{
class TembrixPanel;

/** Puts the key strip and the wave view into their rooms of the panel. */
void adoptKeysArea (TembrixPanel& panel);
} // namespace qv::sampler
