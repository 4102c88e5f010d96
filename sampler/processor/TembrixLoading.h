#pragma once

// What the processor's side of loading decides before a path reaches the loader thread.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
/** A sample path from a kit, a state or a drop that may be opened: a full local path. Refused:
    empty and relative paths, UNC (\\host\share, //host/share) and device paths (\\.\, \\?\),
    paths rooted at no drive ("\sounds" on Windows), drive-relative ones ("C:sounds"), home
    shortcuts ("~/..."), and on Windows the reserved device names. */
bool isUsableSamplePath (const juce::String& path);
} // namespace qv::sampler
