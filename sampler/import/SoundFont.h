#pragma once

// The SoundFont 2 reader: one preset of a RIFF "sfbk" file as the record, each sample it plays
// written once as a 16-bit WAV file (a linked left and right pair as one stereo file) below the
// import's folder. It lists the file's presets so the import can offer them. Compressed
// SoundFont 3 files are recognised (by name, version and sample flags) and refused.
//
// Nothing is read whole: the tables are read into memory within maxSoundFontTableBytes, and the
// sample data is streamed from the file a block at a time, when a sample is written. What an
// import writes is capped (WriteLimits: files and bytes of audio), and each
// file is named by its content, so two SoundFonts whose presets and samples share names never
// play each other's samples.
//
// Threading: the import worker; it touches only the file it reads and its sample folder.

#include "sampler/import/Instrument.h"
#include "sampler/import/Source.h"

#include <atomic>

namespace qv::sampler::importer
{
constexpr juce::int64 maxSoundFontTableBytes = (juce::int64) 32 * 1024 * 1024;
constexpr int maxListedPresets = 1024;

/** Reads one preset (presetIndex -1: none chosen) of the file at path. */
ImportedInstrument readSoundFont (const juce::String& path, int presetIndex, const juce::File& folder,
                                  const std::atomic<bool>* stop = nullptr);

/** The same from a stream holding the whole file; fileName decides the SoundFont 3 check by its
    extension and names the sample folder. */
ImportedInstrument readSoundFont (juce::InputStream& in, const juce::String& fileName, int presetIndex,
                                  const juce::File& folder, const std::atomic<bool>* stop = nullptr, WriteLimits limits = {});
} // namespace qv::sampler::importer
