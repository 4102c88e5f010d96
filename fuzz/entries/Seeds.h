#pragma once

// Seed inputs made from the family's own saves: every factory program's host state, a saved kick
// preset, a macro set, a bindings file and a settings file, as the code writes them today, so a
// seed never goes stale against a changed format.

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

namespace qv::fuzz
{
using Seed = std::pair<std::string, juce::MemoryBlock>; // a file name and its bytes

/** The seeds of the target named (see targets()); none for an unknown name. */
std::vector<Seed> seedsFor (const std::string& target);

/** The step sequencer's seeds (entries/StepsEntries.cpp). */
std::vector<Seed> grooveFileSeeds();
std::vector<Seed> stepsStateSeeds();
std::vector<Seed> midiDrumFileSeeds();

/** The sampler's sound files, each behind its format's selector byte (entries/SamplerEntries.cpp). */
std::vector<Seed> sampleFileSeeds();
/** FLAC files made from looped WAV files, keeping their chunks (entries/SamplerEntries.cpp). */
std::vector<Seed> sampleFlacChunksSeeds();

/** The bass synthesizer's seeds (entries/GruntelEntries.cpp); none for another target. */
std::vector<Seed> gruntelSeeds (const std::string& target);

/** The chord and style player's seeds (entries/OvlanderEntries.cpp); none for another target. */
std::vector<Seed> ovlanderSeeds (const std::string& target);

/** The sampler's host states (entries/TembrixEntries.cpp). */
std::vector<Seed> tembrixSeeds();

/** The sampler's kit file, bundle, settings file and presets as it writes them
    (entries/TembrixFilesEntries.cpp); none for another target. */
std::vector<Seed> tembrixFileSeeds (const std::string& target);

/** The compressor's and the ducker's seeds (entries/dynamics); none for another target. */
std::vector<Seed> squovalSeeds (const std::string& target);
std::vector<Seed> nebbitSeeds (const std::string& target);

/** Writes every target's seeds to folder/<target>/; false when a file could not be written. */
bool writeSeeds (const juce::File& folder);
} // namespace qv::fuzz
