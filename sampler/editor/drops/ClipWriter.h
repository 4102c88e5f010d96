#pragma once

// The file to load for one region of a clip dragged out of a host: the region cut from its source
// into a WAV file of its own under the dropped folder, or the source itself when the region is
// the whole file, too short to be a sound, or cannot be read or written; the clip is written
// whole through the family's writer or not at all. The source is opened through the loader's
// door, so its limits hold here as on every road (a file it refuses loads as the source, and the
// loader says why); the clip is cut to what the loader would keep of it and to what the file
// holds (a region wholly past the audio of a file cut short is one past its end). The drop's
// deadline covers the whole of it, the open included: the source reads as empty once it has
// passed, and the clip is written in pieces against it, so that no file holds the host's message
// thread for long.
//
// Threading: message thread (reads and writes files).

#include "sampler/drops/HostDrops.h"

#include <memory>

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

/** writeClip over the region's source as already opened (platform::openPlainFile's stream, or a
    stand-in for a slow folder); null loads the source. */
juce::String writeClipFrom (const dawdrop::HostRegion& region, std::unique_ptr<juce::InputStream> source,
                            juce::String* problem, double deadlineMs);
} // namespace qv::sampler::kitui
