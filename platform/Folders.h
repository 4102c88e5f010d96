#pragma once

// The user's folders as the operating system names them. On Linux they follow HOME and the XDG
// user-dirs file (JUCE's special locations), which is what lets tests run in a private home.
//
// Each function gives an invalid juce::File (empty path) when the location cannot be determined,
// so callers can refuse to write instead of writing next to the host's working directory or at
// the filesystem root.

#include <juce_core/juce_core.h>

namespace qv::platform
{
juce::File homeFolder();
juce::File documentsFolder();
juce::File applicationDataFolder();
juce::File desktopFolder();
juce::File musicFolder();
juce::File tempFolder();

/** True for an absolute path that is not empty and not the root of a filesystem: the test every
    folder above passes before it is returned. */
bool isUsableFolder (const juce::File& folder);
} // namespace qv::platform
