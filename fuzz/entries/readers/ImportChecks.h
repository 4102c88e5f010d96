#pragma once

// What the instrument import entries share: the audio formats an import reads samples with, a
// short tone for the samples their files name, and the properties every record and every import
// folder must keep whatever the bytes were.

#include "sampler/import/Instrument.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qv::fuzz
{
/** JUCE's basic formats, as the import worker has them. */
juce::AudioFormatManager& importFormats();

/** A short tone's WAV bytes. */
const std::vector<std::uint8_t>& toneWav();

/** Empty when the record keeps its ranges and caps, names only paths the path rule lets open,
    fails only with one of the readers' sentences and builds a kit within its room; else the fault. */
std::string checkRecord (const sampler::importer::ImportedInstrument& record);

/** Empty when everything below scratch lies in folder (or is folder, a folder above it, or a
    file directly in scratch) and nothing is a link; else the fault. */
std::string checkWritten (const juce::File& scratch, const juce::File& folder);
} // namespace qv::fuzz
