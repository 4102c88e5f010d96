#pragma once

// What a host or a sample service drags onto the sampler as text: a "file://" address, a
// "<vst-xml" payload of clip regions, or a sound the service names without a path; and the
// folder where clips cut from a host's regions are written.
//
// Threading: the parsers are pure functions of their text (any thread). The dropped-folder
// override is written during set-up only, before any drop, and read afterwards.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler::dawdrop
{
/** One region of a host clip: an existing local file, its first frame and the frame where it
    ends (-1: the file's end). */
struct HostRegion
{
    juce::String file;
    juce::int64 start = 0;
    juce::int64 end = -1;
};

/** Set-up only: where dropped clips go instead of "Tembrix Dropped" in the documents folder. */
juce::String& droppedFolderOverride();

/** The override, else "Tembrix Dropped" in the user's documents (not created here); an empty
    File when neither is known. */
juce::File droppedFolder();

/** "2024-05-01 14-03-22" in the dropped folder, with " 2", " 3" ... while that name is taken;
    the folder is created, the file is not. An empty File when there is no folder. */
juce::File newDroppedFile();

/** The one local path the first line of text names (a plain path or a "file://" address, with
    either separator), when it is a folder or a plain file; empty otherwise (also for a pipe or a
    device). Network (UNC) and device paths, relative
    paths and home shortcuts that lead nowhere give nothing. */
juce::String filesFromUrls (const juce::String& text);

/** The regions of a "<vst-xml" payload whose files are plain files, in document order, the
    first 16 at most. */
std::vector<HostRegion> parseVstXml (const juce::String& text);

/** The sound names a sample service's payload (its JSON object, or a "<vst-xml" payload of
    "splice-asset:" regions) asks for, in order. */
juce::StringArray parseTextDrop (const juce::String& text);

/** A name the service's sound may have: not empty, no separator or ":", not hidden, under 256
    characters. */
bool isAcceptableSoundName (const juce::String& name);

/** Whether text nests brackets (open/close) deeper than the parsers follow; such payloads are
    refused before any parser recurses into them. */
bool nestsTooDeep (const juce::String& text, juce::juce_wchar open, juce::juce_wchar close);
} // namespace qv::sampler::dawdrop
