#pragma once

// The sound controls: the picked sound's page and the mode tiles above the wave view.

namespace qv::sampler
{
class TembrixFrame;
class SoundPage;

/** Puts the sound controls' rooms into the panel; the page is what the other areas talk to. */
SoundPage& adoptSoundArea (TembrixFrame& panel);
} // namespace qv::sampler
