#pragma once

// The folders of the user's own sampler files in the documents folder: kits, presets, recorded
// takes and grooves. Each has a test root: when it holds a text, that text is the folder itself.
// Nothing here creates a folder; whoever writes creates it. Without a documents folder the
// answer is an invalid File (empty path).
//
// Threading: any thread may ask. The test roots are set by tests before any instance runs and
// read without a lock.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
extern juce::String kitsTestRoot, presetsTestRoot, recordingsTestRoot, groovesTestRoot;
} // namespace qv::sampler

namespace qv::sampler::kits
{
/** "Tembrix Kits" in the documents folder, or kitsTestRoot when set. */
juce::File userKitsFolder();
/** "Tembrix Presets" in the documents folder, or presetsTestRoot when set. */
juce::File userPresetsFolder();
/** "Tembrix Recordings" in the documents folder, or recordingsTestRoot when set. */
juce::File recordingsFolder();
/** The user's grooves and groove kits: groovesTestRoot when set, else "Grooves" in kitsTestRoot
    when that is set, else "Tembrix Grooves" in the documents folder. */
juce::File groovesFolder();
} // namespace qv::sampler::kits
