#pragma once

// Choice lists several products build parameters and menus from; a choice parameter's index is
// an index into its list. Each list is built once, on first use, and lives until unload.

#include <juce_core/juce_core.h>

namespace mod
{
const juce::StringArray& divisionNames();

/** Length of a rate division in quarter-note beats; below 0 the longest, above 16 the shortest. */
double divisionBeats (int index);
} // namespace mod

namespace fx
{
const juce::StringArray& attackNames();
const juce::StringArray& releaseNames();
const juce::StringArray& ratioNames();

// The values behind those names; indices are clamped to their lists.
float ratioValue (int index) noexcept;
float attackMs (int index) noexcept;
/** The last release step is the automatic release, which has no fixed time. */
inline constexpr int autoReleaseIndex = 6;
bool isAutoRelease (int index) noexcept;
/** The release time in seconds; the automatic release starts from the shortest step. */
float releaseSeconds (int index) noexcept;
} // namespace fx
