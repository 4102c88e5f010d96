#pragma once

// Putting the picked sound, or the part of it marked in the wave view, onto a key: a browsing
// preview played whole moves there itself; anything else becomes a new sound of that part on
// the key, which is picked and auditioned.
//
// Threading: message thread only.

namespace qv::sampler
{
class TembrixFrame;
class WaveView;

/** key is held to 0..127; wave may be null (no part marked). */
void placePickedOnKey (TembrixFrame& panel, const WaveView* wave, int key);
} // namespace qv::sampler
