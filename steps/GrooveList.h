#pragma once

// The grooves a library lists: the built-in table and the groove files and groove kits found in a
// folder. Nothing is cached: every list is read from disk when asked for.
//
// Threading: message thread (or any thread that may read the disk; never the audio thread).

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::steps
{
struct GrooveEntry
{
    juce::String name;  // the built-in's name, the file's name without extension, the kit's folder
    juce::String group; // the built-in's genre, "yours", or the pack's folder name
    juce::String path;  // the groove file or the groove kit's folder; empty for built-ins
    int index = -1;     // into factoryGrooves for built-ins
    bool isKit = false;
};

/** One entry per built-in groove, in table order. */
std::vector<GrooveEntry> builtinGrooveEntries();

/** The ".tbgroove" files (not hidden ones) and the "kit.tbkit" groove kits in folder and every
    folder below it, in natural name order ignoring case, appended to out. Nothing for a folder
    that is not there. */
void listGrooveFolder (const juce::File& folder, const juce::String& group, std::vector<GrooveEntry>& out);
} // namespace qv::steps
