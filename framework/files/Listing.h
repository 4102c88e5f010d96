#pragma once

// Folder listings and removals that survive hostile file names. A Linux file name is bytes, not text: JUCE 7's
// directory iterator makes a juce::String from each name unchecked, and a name that is not valid
// UTF-8 (from an unpacked archive, a copied drive) makes it read and write past its buffers. This
// listing reads the names itself and leaves out every one that is not valid UTF-8 before JUCE
// sees it; elsewhere the system's names are UTF-16 and JUCE's listing is used as it is.
//
// Threading: any thread but the audio thread.

#include <juce_core/juce_core.h>

namespace qv::files
{
/** Like juce::File::findChildFiles: whatToFind is juce::File::findFiles, findDirectories or
    findFilesAndDirectories, optionally with ignoreHiddenFiles (names starting with "."); the
    wildcard ("*", "*.tppreset") is matched against names case-insensitively; recursion goes into
    every folder, following symbolic links per followSymlinks (noCycles: never into a folder
    already being listed). The order is the file system's: sort what you show. */
juce::Array<juce::File> findChildren (const juce::File& dir, int whatToFind, bool recursive,
                                      const juce::String& wildcard = "*",
                                      juce::File::FollowSymlinks followSymlinks = juce::File::FollowSymlinks::noCycles);

/** Removes dir and every folder below it, deepest first, as long as each is empty: a folder that
    holds a file, whatever its name, stays with all above it. Names are handled as the system's
    bytes (no juce::String is made of them). True when dir is gone. */
bool removeEmptyFolders (const juce::File& dir);
} // namespace qv::files
