#pragma once

// The file to load for one region of a clip dragged out of a host: the region cut from its source
// into a WAV file of its own under the dropped folder, or the source itself when the region is
// the whole file, too short to be a sound, or cannot be read or written; the clip is written
// whole through the family's writer or not at all.
//
// Threading: message thread (reads and writes files).

#include "sampler/drops/HostDrops.h"

namespace qv::sampler::kitui
{
/** Regions of this many frames or fewer load the whole source. */
constexpr juce::int64 shortestClip = 15;

/** When the clip cannot be written, problem (if given) gets the writer's reason. */
juce::String writeClip (const dawdrop::HostRegion& region, juce::String* problem = nullptr);
} // namespace qv::sampler::kitui
