#pragma once

// What a drop of paths holds: the sound files named by themselves and those found in dropped
// folders, each with the name the kit shows for it. A folder is walked with guards, so a deep
// tree, a folder of tens of thousands of files or a link back up the tree never holds the
// message thread for long: links are not followed, the walk goes so many folders deep, and it
// stops after so many entries. Files dropped by themselves count against the same guard, so a
// selection of tens of thousands of files is cut where a folder of them would be.
//
// Threading: plain functions; the walk runs on the message thread, the file system only read.

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace qv::sampler::drops
{
struct DroppedEntry
{
    juce::String path; // full path
    juce::String name; // the file name, or "Folder/sub/file.wav" for a file found in a folder
};

struct WalkLimits
{
    int maxDepth = 12;      // folders below the dropped one
    int maxListed = 4096;   // files dropped, and files and folders looked at in dropped folders, together
};

struct DropContents
{
    std::vector<DroppedEntry> entries;
    int folders = 0;           // dropped folders met
    juce::String lastFolderName;
    bool cut = false;          // a guard stopped a walk early
};

/** The drop's sound files in the order met, each once: accepts says whether a file is a sound
    (the loader's format test). Files whose names begin with "." are passed over, and so are
    paths that are no full local path (network, device and relative paths), paths whose bytes
    are no strict UTF-8, and anything that is no plain file (a pipe, a device). */
DropContents collectDrop (const juce::StringArray& paths, const std::function<bool (const juce::File&)>& accepts,
                          WalkLimits limits = {});

/** Entries sorted by name in natural order: digit runs by value, letters without case. */
void sortByName (std::vector<DroppedEntry>& entries);

/** The part of a path after its last separator (either one). */
juce::String fileNameOf (const juce::String& path);
} // namespace qv::sampler::drops
