#pragma once

// Choice lists several products build parameters and menus from; a choice parameter's index is
// an index into its list. Each list is built once, on first use, and lives until unload.

#include <juce_core/juce_core.h>

namespace qv::mod
{
const juce::StringArray& divisionNames();

/** Length of a rate division in quarter-note beats; below 0 the longest, above 16 the shortest. */
double divisionBeats (int index);
} // namespace qv::mod
