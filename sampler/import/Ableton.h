#pragma once

// The Ableton instrument reader: a preset or rack (".adv", ".adg": gzip-compressed XML) is not
// interpreted device by device; every "MultiSamplePart" in it, where the sample-playing devices
// keep their mappings, becomes one region. Sample references are looked for where the preset
// says, relative to the preset and its parent folders, then by name beside it and below it.
//
// A preset is outside input: it unpacks to at most maxAbletonBytes (a bomb stops there, with a
// sentence), its relative references never climb out with "..", and the search below the
// preset matches the exact name, goes at most maxAbletonSearchDepth folders deep over at most
// maxAbletonSearchEntries entries and follows no links, so a preset in the home folder never
// walks all of it.
//
// Threading: the import worker; it reads files and folders and writes nothing.

#include "sampler/import/Instrument.h"

#include <map>
#include <string>

namespace qv::sampler::importer
{
constexpr juce::int64 maxAbletonBytes = (juce::int64) 64 * 1024 * 1024;
constexpr int maxAbletonParts = 2048;
constexpr int maxAbletonSearchDepth = 6;
constexpr int maxAbletonSearchEntries = 20000;

/** The file's content unpacked, as bytes; overflowed tells that it went past maxAbletonBytes
    (what was read stops at the block that crossed it). False when the file cannot be opened. */
bool gunzipBytes (const juce::File& file, juce::MemoryBlock& bytes, bool& overflowed);

/** The same as text (empty when the file cannot be opened). */
juce::String gunzipText (const juce::File& file);

/** The search below a preset's folder, walked once and then looked up by name for every part of
    one read. */
class AbletonSearch
{
public:
    /** The first file below folder named exactly name, breadth first; empty when none. */
    juce::String find (const juce::File& folder, const juce::String& name);

private:
    juce::File indexed;
    bool walked = false;
    std::map<std::string, std::string> index;
};

/** The sample file one part's "SampleRef" element (null: none) names, for the preset at preset;
    the path may name a file that does not exist, so that the sample check lists it as missing.
    search carries the walk below the preset's folder from part to part. */
juce::String resolveFileRef (const juce::XmlElement* sampleRef, const juce::File& preset);
juce::String resolveFileRef (const juce::XmlElement* sampleRef, const juce::File& preset, AbletonSearch& search);

/** The record of the preset at path. */
ImportedInstrument readAbletonPreset (const juce::String& path);
} // namespace qv::sampler::importer
