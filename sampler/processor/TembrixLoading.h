#pragma once

// What the processor's side of loading decides before a path reaches the loader thread.

#include "sampler/dsp/Zone.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler
{
class TembrixProcessor;

/** A sample path from a kit, a state or a drop that may be opened: a full local path. Refused:
    empty and relative paths, UNC (\\host\share, //host/share) and device paths (\\.\, \\?\),
    paths rooted at no drive ("\sounds" on Windows), drive-relative ones ("C:sounds"), home
    shortcuts ("~/..."), and on Windows the reserved device names. */
bool isUsableSamplePath (const juce::String& path);

/** The root pass over zones whose sample is there, each flag cleared as it acts:
    levelOnArrival sets gain so the played part peaks at -6 dBFS (only when its peak lies outside
    -12..-3 dBFS, unless forceLevel); tempoOnArrival takes the sample's tempo and bars (a loop of
    1..32 s with 4 or more hits and no tempo is fitted to whole bars at hostBpm);
    loopAndRootOnArrival takes the file's loop (crossfade 0) and the root from where the sound
    was put, the file, a note in its name or the detected pitch, in that order, else 60; each
    such sound tells the status line which. */
void settleArrivals (TembrixProcessor& processor, std::vector<Zone>& zones, double hostBpm);
} // namespace qv::sampler
