#pragma once

// The file to load for one region of a clip dragged out of a host: the region cut from its source
// into a WAV file of its own under the dropped folder, or the source itself when the region is
// the whole file, too short to be a sound, or cannot be read or written; the clip is written
// whole through the family's writer or not at all. The source is opened through the loader's
// door, so its limits hold here as on every road (a file it refuses loads as the source, and the
// loader says why); the clip is cut to what the loader would keep of it, and written in pieces
// against the drop's deadline, so that no file holds the host's message thread for long.
//
// Threading: message thread (reads and writes files).

#include "sampler/drops/HostDrops.h"

namespace qv::sampler::kitui
{
/** Regions of this many frames or fewer load the whole source. */
constexpr juce::int64 shortestClip = 15;

/** The most of the message thread the clips of one drop may take: a clip not written by then is
    dropped, and its whole source loads on the loader's thread instead. */
constexpr double clipsSeconds = 2.0;

/** When the clips of a drop that starts now are to be done by (Time::getMillisecondCounterHiRes). */
inline double clipsDeadline() { return juce::Time::getMillisecondCounterHiRes() + clipsSeconds * 1000.0; }

/** When the clip cannot be written, problem (if given) gets the writer's reason; a clip that ran
    past deadlineMs gives none (the source loads, as for a file that cannot be read). */
juce::String writeClip (const dawdrop::HostRegion& region, juce::String* problem = nullptr, double deadlineMs = clipsDeadline());
} // namespace qv::sampler::kitui
