#pragma once

// Which sounds a key plays, clearing a key range for one sound, and the temporary browsing sound
// (the preview: hidden, on no key, never stored). Plain functions over zone lists; the processor
// wraps them with undo and installs what they make.
//
// Threading: message thread.

#include "sampler/dsp/Zone.h"

#include <optional>
#include <vector>

namespace qv::sampler::kits
{
/** Indices, in list order, of the sounds that are not hidden sources and cover key. */
std::vector<int> zonesOnKey (const std::vector<Zone>& zones, int key);

/** lastKey, or the picked sound's low key when lastKey lies outside its range. */
int pickedZoneKey (const std::vector<Zone>& zones, int picked, int lastKey);

/** The kit with a..b cleared for the sound keepId: a sound starting below the range keeps its
    part below it, one inside it goes, one reaching above it keeps its part above it; the kept
    sound and hidden sources stay as they are. */
std::vector<Zone> claimKeyRange (const std::vector<Zone>& zones, int a, int b, int32_t keepId);

/** The kit without its browsing sounds. */
std::vector<Zone> withoutPreview (const std::vector<Zone>& zones);

/** The kit with path as its one browsing sound (last), or nothing when the kit holds 512 sounds
    besides it. The caller checks the file first. */
std::optional<std::vector<Zone>> withPreview (const std::vector<Zone>& zones, const juce::String& path);

/** The edit that puts a sound on one key: shown again, its level matched on arrival, played as
    recorded; a hat joins choke group 1. */
void placeOnKey (Zone& zone, int key, bool isHat);
} // namespace qv::sampler::kits
