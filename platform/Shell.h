#pragma once

// Showing files and opening addresses in the user's desktop.
//
// On Linux, JUCE's File::revealToUser and Process::openDocument hand the path to "/bin/sh -c",
// so a folder named "$(...)" would run a command. Here the opener ("xdg-open") is started with an
// argument list (juce::ChildProcess with a StringArray): the path or address is one argument and
// no shell reads it. Elsewhere JUCE's calls go straight to the system's APIs and are used as they
// are.
//
// Threading: message thread. The list of started openers is guarded by its own lock.

#include <juce_core/juce_core.h>

namespace qv::platform
{
/** Shows a file in the file manager (on Linux: opens the folder that holds it; a folder is opened
    itself). False when the file does not exist or no opener could be started. */
bool revealToUser (const juce::File& fileOrFolder);

/** Opens a folder in the file manager. False when it is not a folder or no opener started. */
bool openFolder (const juce::File& folder);

/** Opens an address in the default browser or mail program, only when isOpenableUrl holds.
    False when the address is refused or no opener started. */
bool openUrl (const juce::String& url, bool allowMailto = false);

/** Tests point the opener at a stub program of their own; an empty text restores "xdg-open".
    Only the program changes: it is still started with an argument list. */
void setOpenerForTesting (const juce::String& program);
} // namespace qv::platform
