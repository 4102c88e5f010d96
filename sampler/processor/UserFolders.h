#pragma once

// The three folders of the user's own sampler files in the documents folder: kits, presets and
// recorded takes. Each has a test root: when it holds a text, that text is the folder itself.
// Nothing here creates a folder; whoever writes creates it. Without a documents folder the
// answer is an invalid File (empty path).
//
// Threading: any thread may ask. The test roots are set by tests before any instance runs and
// read without a lock.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
extern juce::String kitsTestRoot, presetsTestRoot, recordingsTestRoot;
} // namespace qv::sampler

namespace qv::sampler::kits
{
/** "Tembrix Kits" in the documents folder, or kitsTestRoot when set. */
juce::File userKitsFolder();
/** "Tembrix Presets" in the documents folder, or presetsTestRoot when set. */
juce::File userPresetsFolder();
/** "Tembrix Recordings" in the documents folder, or recordingsTestRoot when set. */
juce::File recordingsFolder();
} // namespace qv::sampler::kits
