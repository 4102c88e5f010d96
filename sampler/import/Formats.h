#pragma once

// The one table of instrument formats: each row names its extensions, the short tag lists and
// browsers show beside such files, and its reader. A reader gets the import's source (file,
// preset index, target folder, stop flag) and returns the record; it never throws. A new format
// is one row here and one reader file.
//
// Threading: readInstrument runs on the import worker; the look-ups of the table on any thread.

#include "sampler/import/Instrument.h"
#include "sampler/import/Source.h"

#include <atomic>
#include <vector>

namespace qv::sampler::importer
{
struct Format
{
    juce::StringArray extensions; // lower case, with the dot
    juce::String tag;
    ImportedInstrument (*read) (const ImportSource&);
};

const std::vector<Format>& formats();

/** The lower-cased text from the last "." when it comes after the last separator; else empty. */
juce::String extensionOf (const juce::String& path);

/** The row whose extensions hold the path's extension, or null. */
const Format* formatFor (const juce::String& path);

/** The tag of the path's format ("SFZ", "SF2"), empty for any other file. */
juce::String formatTag (const juce::String& path);

/** Whether the path's extension, in any case, is one of a format's above. */
bool isInstrumentFile (const juce::String& path);

/** Every format's extensions as file patterns, in the table's order: "*.sfz;*.sf2;...". */
juce::String instrumentPatterns();

/** The file checks and the reader of the file's format: "the file isn't there", "too big",
    "not a kind of file Tembrix reads" or the reader's own record. */
ImportedInstrument readInstrument (const juce::String& path, int presetIndex, const juce::File& folder,
                                   const std::atomic<bool>* stop = nullptr);
} // namespace qv::sampler::importer
