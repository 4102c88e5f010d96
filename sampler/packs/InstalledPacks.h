#pragma once

// The packs the store installed: one folder each in "Tembrix Packs" in the user's documents, with
// its "pack.json" naming the pack's id and version; and the file-name order lists of files are
// shown in.
//
// Threading: plain file-system reads; callers run them on the message thread or on a worker of
// their own. Nothing is cached.

#include <juce_core/juce_core.h>

namespace qv::sampler
{
struct InstalledPack
{
    juce::String folder; // full path of the pack's folder
    juce::String id;
    int version = 0;
};

/** When not empty, the folder of installed packs itself (tests set it before any instance runs;
    read without a lock). */
extern juce::String packsTestRoot;

/** packsTestRoot when set, else "Tembrix Packs" in the user's documents folder; an invalid File
    when there is no usable documents folder. It only names the folder. */
juce::File packsFolder();

/** Every direct sub-folder of packsFolder() whose name does not start with a dot and that lies
    inside it (a link that leads elsewhere is left out), in the natural order of the folder
    names. A pack without a readable "pack.json" keeps an empty id and version 0. */
juce::Array<InstalledPack> listInstalledPacks();

/** Whether path a sorts before path b by their file names (the part after the last "/" or "\"),
    digits compared by value: "pack 2" before "pack 10". */
bool fileNameLess (const juce::String& a, const juce::String& b);
} // namespace qv::sampler
