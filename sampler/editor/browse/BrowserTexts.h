#pragma once

// The texts of the sample browser that depend only on values: the information line of a sound,
// a file's size, the title of the picked row, and the folder above a path. Paths come from either
// system, so both separators count.
//
// Plain functions; the browser calls them on the message thread.

#include "sampler/editor/browse/Lister.h"

namespace qv::sampler::browse
{
/** "500 MS  .  44.1K  .  STEREO": the length (milliseconds under a second, else seconds with two
    decimals), the rate in kHz (one decimal unless whole) and the channels. */
juce::String infoLine (double seconds, double rate, int channels);

/** "1.0 MB" from 1048576 bytes up, else whole kilobytes, at least "1 KB". */
juce::String sizeText (juce::int64 bytes);

/** "/" and the name cut before its last ".", upper-cased: "/KICK 01". */
juce::String titleOf (const juce::String& name);

/** The folder above path: "" for a path without separators, the drive root for "C:\x" and for
    "C:\" itself, "/" for "/x". */
juce::String parentFolder (const juce::String& path);

/** The extensions of other samplers' instruments (the import's table of formats), matched
    without regard to case. */
bool isInstrumentFile (const juce::String& path);

/** The patterns of the browser's listings: every extension the formats read, then the
    instruments, without duplicates. */
juce::String listingPatterns (const juce::String& formatWildcard);
} // namespace qv::sampler::browse
