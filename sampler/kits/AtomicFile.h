#pragma once

// Replacing a file so that a reader (another instance of the sampler, the host scanning a folder)
// finds the old file or the new one whole, never a part of one nor none at all: the bytes go to a
// hidden temporary file beside the target, which is renamed over it in one step. JUCE's own
// replacement deletes the target before it moves the new file in, which leaves a moment with no
// file; a second instance that reads then takes its settings for gone and writes defaults over
// them.
//
// The writes themselves go through the family's one writer (framework/files/SafeWrite.h), which
// checks every byte before the rename; these keep the sampler's bool answers.
//
// Threading: any thread but the audio thread.

#include <juce_core/juce_core.h>

#include <functional>

namespace qv::sampler::kits
{
/** Writes through write (false from it, or a failed stream, leaves the target as it was and no
    temporary file behind), then renames the result over target. True when the target holds it. */
bool replaceAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write);

/** The element as XML with the writer's defaults (declaration, lines wrapped at 60, CR LF). */
bool replaceWithXml (const juce::File& target, const juce::XmlElement& xml);
} // namespace qv::sampler::kits
