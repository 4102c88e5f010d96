#pragma once

// One entry for the import's three readers, chosen by the file's extension: ".fxp" and ".fxb"
// (VST2 program and bank files) and ".fst" (FL Studio plug-in states), in any letter case.
//
// Threading: any thread; no state.

#include "bass/import/ImportRecords.h"

namespace qv::bass
{
/** Whether the import takes files of this name (by extension). */
bool isImportFileName (const juce::String& fileName);

/** The records of a file's bytes, fileName giving the reader and the names of unnamed programs;
    folder is given to every record (a bank adds its own name). Bytes beyond maxImportFileBytes
    are refused, as the files are. */
ImportRead readImportFile (const void* data, std::size_t size, const juce::String& fileName, const juce::String& folder);
} // namespace qv::bass
