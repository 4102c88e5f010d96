#pragma once

// The rooms of the key strip and the wave view: each view fills its room, follows
// the panel's tick and kit changes, and tells the panel when it picked a sound or changed the kit.

#include "sampler/editor/Room.h"

namespace qv::sampler
{
class TembrixFrame;
class KeyStrip;
class WaveView;

/** The views the other areas and the frame talk to. */
struct KeysParts
{
    KeyStrip& strip;
    WaveView& wave;
};

/** Puts the key strip and the wave view into their rooms of the panel. */
KeysParts adoptKeysArea (TembrixFrame& panel);
} // namespace qv::sampler
