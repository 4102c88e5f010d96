#pragma once

// The sound controls: the picked sound's page and the mode tiles above the wave view.

namespace qv::sampler
{
class TembrixPanel;

/** Puts the sound controls' rooms into the panel. */
void adoptSoundArea (TembrixPanel& panel);
} // namespace qv::sampler
