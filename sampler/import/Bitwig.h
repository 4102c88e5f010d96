#pragma once

// The Bitwig multisample reader: a ".multisample" is a ZIP holding its samples and a map,
// "multisample.xml". Each sample the map names is written out of the archive into a folder of
// this archive's own below the import folder, and its region plays the written file.
//
// An archive is outside input, so nothing of it is trusted: the central directory is checked
// for its entry count and names first (maxBitwigEntries), an entry name holding "..", a root, a
// drive, a UNC or device path, or reaching outside the extraction folder through a link is
// never written, symbolic-link entries are never made, and each entry is written only up to the
// size it declares, within what the import may write in all (WriteLimits). The extraction
// folder is named by the archive's content as well as its name, so a second archive of the same
// name never plays the first one's samples; one of the same content reuses them.
//
// Threading: the import worker; it writes only below the import folder.

#include "sampler/import/Instrument.h"
#include "sampler/import/Source.h"

#include <atomic>

namespace qv::sampler::importer
{
constexpr int maxBitwigEntries = 10000;

/** The record of the archive at path, its samples written below folder. */
ImportedInstrument readBitwigMultisample (const juce::String& path, const juce::File& folder,
                                          const std::atomic<bool>* stop = nullptr, WriteLimits limits = {});

/** The folder below folder where the archive's samples go: its legal name and content's hash. */
juce::File bitwigExtractionFolder (const juce::File& archive, const juce::File& folder);
} // namespace qv::sampler::importer
