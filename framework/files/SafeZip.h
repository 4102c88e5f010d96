#pragma once

// Reading ZIP archives that come from outside: bundles, packs and instruments carry their files
// in ZIPs written by anyone. JUCE's own extraction makes the target's parent folders before it
// checks anything and recreates symbolic links, so archives from outside are read here entry by
// entry instead: names checked before use, entries written only up to a cap, the central
// directory checked for its entry count and for names that are not valid UTF-8 before JUCE's
// reader makes text of them.
//
// Threading: any thread but the audio thread.

#include <juce_core/juce_core.h>

namespace qv::files
{
/** Whether a ZIP's central directory holds at most maxEntries entries, each named in valid UTF-8
    (checked on the raw bytes, before JUCE's reader makes text of them). A file that is no ZIP
    passes: JUCE's reader then finds no entries in it. */
bool zipNamesAreSafe (const juce::File& zip, int maxEntries);

/** An entry name as read from the archive with "/" for either separator. */
juce::String normalisedEntryName (const juce::String& name);

/** Names no archive we read may use: holding "..", a NUL, a root, a drive, a UNC or device path. */
bool isRefusedEntryName (const juce::String& name);

/** Copies at most limit bytes of the stream into file (replacing it) and adds what it read to
    written; false, with no file left, when the stream holds more than limit or the write fails. */
bool writeCapped (juce::InputStream& in, const juce::File& file, juce::int64 limit, juce::int64& written);

/** The whole entry as bytes, when it declares and holds at most limit of them. */
bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& data);
} // namespace qv::files
