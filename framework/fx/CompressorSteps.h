#pragma once

// The band compressor's attack, release and ratio steps: the names a choice parameter shows and
// the values the compressor runs on, kept together so that a step's name and value cannot drift
// apart. A choice parameter's index is an index into these lists; each list is built once, on
// first use, and lives until unload.

#include <juce_core/juce_core.h>

namespace qv::fx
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
} // namespace qv::fx
