#pragma once

// The Logic sampler instrument reader: an ".exs" is a run of chunks, each an 84-byte header
// (type, data size, and in the first chunk the magic that says the byte order) followed by its
// data: the instrument header, zones, groups, sample references and parameters. Zones take their
// group's level, pan and velocity limits; round-robin groups become takes; of the groups the
// source switches between by controller, articulation or key, one plays (the lowest-ranked, or
// the first in file order).
//
// Every offset is worked in 64 bits against the file's size, indices that read as negative
// name nothing, and a chunk whose data would end past the file ends the walk there. Files past
// maxExsBytes are refused: no instrument comes near it, and the file is read whole.
//
// Threading: the import worker. The sample index (ExsSamples.cpp) is shared by every import of
// the process, behind a lock held only for look-ups, never for a folder's walk.

#include "sampler/import/Instrument.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace qv::sampler::importer
{
constexpr juce::int64 maxExsBytes = (juce::int64) 64 * 1024 * 1024;
/** Zones and sample references kept from one file; more are counted as left out. */
constexpr int maxExsZones = 2 * ImportedInstrument::maxRegions;
constexpr int maxExsSamples = 2 * ImportedInstrument::maxRegions;
/** Files a folder's walk for the index visits at most. */
constexpr int maxExsIndexFiles = 300000;

/** The 32-bit value at offset in the given byte order, as a signed integer; 0 when the four
    bytes are not all inside the data. */
juce::int64 exsReadU32 (const juce::MemoryBlock& data, juce::int64 offset, bool bigEndian);

/** A fixed-width text field: bytes as Latin-1 up to the first zero, the width or the end of the
    data, trimmed of white space. */
juce::String exsReadText (const juce::MemoryBlock& data, juce::int64 offset, int width);

/** The sample file a sample chunk names: the stored folder when it is a full local path holding
    the file, else the instrument's folder, its parent and the library folders, each directly and
    then through its index. An invalid File when nothing is found. A raised stop ends a folder's
    walk at once, keeping no index of it. */
juce::File findExsSample (const juce::String& storedFolder, const juce::String& fileName, const juce::File& exsFile,
                          const std::atomic<bool>* stop = nullptr);

/** The library folders searched after the instrument's own (by default those below the user's
    home and the system's); tests set folders of their own. */
juce::Array<juce::File> exsLibraryFolders();
void setExsLibraryFolders (const juce::Array<juce::File>& folders);
/** Back to the default folders, worked out from the home folder each time they are asked for. */
void useDefaultExsLibraryFolders();

/** Forgets every folder's index, so the next search walks them again. */
void refreshExsSampleIndex();

/** How many folder walks the index has made in this process (tests check reuse). */
int exsIndexWalks();

/** The record of the instrument at path. */
ImportedInstrument readLogicExs (const juce::String& path, const std::atomic<bool>* stop = nullptr);
} // namespace qv::sampler::importer
