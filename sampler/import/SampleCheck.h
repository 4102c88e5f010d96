#pragma once

// The step every import runs after its reader: regions whose sample cannot be played go (their
// file names listed as missing, and those that are there but hold no sound also as unreadable),
// the others learn their length, and the readers' group and off-by numbers become at most 8
// choke groups. Each distinct path is opened once.
//
// Threading: the import worker, on a record it owns.

#include "sampler/import/Instrument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <atomic>

namespace qv::sampler::importer
{
constexpr int maxChokeGroups = 8;

/** formats: the worker's manager with JUCE's basic formats. Never throws. */
void checkSamples (ImportedInstrument& record, juce::AudioFormatManager& formats, const std::atomic<bool>* stop = nullptr);
} // namespace qv::sampler::importer
