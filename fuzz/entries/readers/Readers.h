#pragma once

// Fuzzed readers that need no processor and no message thread: their entries link the reader
// alone (the library qv_fuzz_readers), so that their libFuzzer targets build in minutes and run at
// the reader's own speed, without the coverage of every product to sweep after each input. They
// are rows of the one table (Targets.cpp) like every other entry, and keep its contract (see
// Targets.h): those that touch files work in the process's own HOME (initialiseHome).
//
// Threading: any one thread; one input at a time.

#include "fuzz/entries/Seeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qv::fuzz
{
/** For a fuzzing process: a fresh HOME of its own, removed at exit, with no XDG folder of the
    user's left to reach. */
void initialiseHome();

/** The bass synthesizer's import readers (VST2 programs and banks, FL Studio states) over the
    same bytes, each as the import would take a file of its kind. */
std::string gruntelImport (const std::uint8_t*, std::size_t);

/** The import files built byte by byte as the tests build them: every form, odd ones too. */
std::vector<Seed> gruntelImportSeeds();

/** The step sequencer's groove files and "STEPS" trees (readers/StepsEntries.cpp). */
std::string grooveFile (const std::uint8_t*, std::size_t);
std::string stepsState (const std::uint8_t*, std::size_t);
std::string midiDrumFile (const std::uint8_t*, std::size_t);

/** The framework's settings files and preset names (readers/FrameworkReaders.cpp). */
std::string settingsFile (const std::uint8_t*, std::size_t);
std::string presetNames (const std::uint8_t*, std::size_t);

/** The sampler's sound files, and FLAC files keeping a WAV's chunks (readers/SamplerEntries.cpp). */
std::string sampleFile (const std::uint8_t*, std::size_t);
std::string sampleFlacChunks (const std::uint8_t*, std::size_t);

/** The sampler's kit files, bundles and settings file (readers/TembrixFileReaders.cpp). */
std::string tembrixKitFile (const std::uint8_t*, std::size_t);
std::string tembrixBundle (const std::uint8_t*, std::size_t);
std::string tembrixSettingsFile (const std::uint8_t*, std::size_t);

/** The chord and style player's progression library file (readers/OvlanderLibraryReader.cpp). */
std::string ovlanderLibrary (const std::uint8_t*, std::size_t);
/** A MIDI file imported into that library, and its seeds (readers/OvlanderLibraryReader.cpp). */
std::string ovlanderMidiFile (const std::uint8_t*, std::size_t);
std::vector<Seed> ovlanderMidiFileSeeds();

/** The sampler's instrument imports, SFZ and SoundFont, and their seeds, built as the tests
    build them (readers/ImportEntries.cpp). */
std::string tembrixSfz (const std::uint8_t*, std::size_t);
std::string tembrixSoundFont (const std::uint8_t*, std::size_t);
std::vector<Seed> importSeeds (const std::string& target);

/** The sampler's drops from hosts and sample services, and dropped files' names, with their
    seeds (readers/HostDropEntries.cpp). */
std::string tembrixHostDrop (const std::uint8_t*, std::size_t);
std::vector<Seed> hostDropSeeds();
/** The other instrument formats, and their seeds built as the tests build them
    (readers/InstrumentEntries.cpp). */
std::string tembrixDecentSampler (const std::uint8_t*, std::size_t);
std::string tembrixMpc (const std::uint8_t*, std::size_t);
std::string tembrixAbleton (const std::uint8_t*, std::size_t);
std::string tembrixBitwig (const std::uint8_t*, std::size_t);
std::string tembrixExs (const std::uint8_t*, std::size_t);
std::vector<Seed> instrumentSeeds (const std::string& target);
} // namespace qv::fuzz
