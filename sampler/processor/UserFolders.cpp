#include "sampler/processor/UserFolders.h"

#include "platform/Folders.h"

namespace qv::sampler
{
juce::String kitsTestRoot, presetsTestRoot, recordingsTestRoot, groovesTestRoot;
} // namespace qv::sampler

namespace qv::sampler::kits
{
namespace
{
juce::File userFolder (const juce::String& testRoot, const char* name)
{
    if (testRoot.isNotEmpty())
        return juce::File (testRoot);
    // Without a documents folder there is no folder: an invalid File, which every writer refuses,
    // rather than a path at the root of the disk.
    const auto documents = platform::documentsFolder();
    if (documents.getFullPathName().isEmpty())
        return {};
    return documents.getChildFile (name);
}
} // namespace

juce::File userKitsFolder() { return userFolder (kitsTestRoot, "Tembrix Kits"); }
juce::File userPresetsFolder() { return userFolder (presetsTestRoot, "Tembrix Presets"); }
juce::File recordingsFolder() { return userFolder (recordingsTestRoot, "Tembrix Recordings"); }

juce::File groovesFolder()
{
    if (groovesTestRoot.isEmpty() && kitsTestRoot.isNotEmpty())
        return juce::File (kitsTestRoot).getChildFile ("Grooves");
    return userFolder (groovesTestRoot, "Tembrix Grooves");
}
} // namespace qv::sampler::kits
