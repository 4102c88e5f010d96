/*
 * Each getter asks JUCE for a special location and passes it through one check, giving an empty
 * juce::File when the location fails it, so callers need to test for that before building a path.
 */
#include "platform/Folders.h"

namespace qv::platform
{
namespace
{
juce::File usableOrNothing (const juce::File& f)
{
    return isUsableFolder (f) ? f : juce::File();
}

juce::File special (juce::File::SpecialLocationType type)
{
    return usableOrNothing (juce::File::getSpecialLocation (type));
}
} // namespace

// Judges the path alone: a folder that does not exist yet still passes. "/home" passes because its
// parent is "/"; "/" fails.
bool isUsableFolder (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return false;

    // A root ("/", "C:\") has no parent of its own.
    return folder.getParentDirectory() != folder;
}

juce::File homeFolder() { return special (juce::File::userHomeDirectory); }
juce::File documentsFolder() { return special (juce::File::userDocumentsDirectory); }
juce::File applicationDataFolder() { return special (juce::File::userApplicationDataDirectory); }
juce::File desktopFolder() { return special (juce::File::userDesktopDirectory); }
juce::File musicFolder() { return special (juce::File::userMusicDirectory); }
juce::File tempFolder() { return special (juce::File::tempDirectory); }
} // namespace qv::platform
