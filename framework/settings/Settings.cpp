/*
 * Turns a settings name into a file path and reads or changes one attribute of that file's root
 * element. Reader and writer both go through filePath(), and an empty juce::File from it ends the
 * call before any settings file is opened. A write loads the whole element, sets the attribute and
 * writes everything back.
 */
#include "framework/settings/Settings.h"
#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"
#include "platform/Folders.h"

namespace qv::settings
{
namespace
{
const char* const lastSaveFolderAttribute = "lastSaveFolder";

std::unique_ptr<juce::XmlElement> readFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    return qv::xml::parseFile (file);
}
} // namespace

namespace
{
juce::File makerFolderWithin (const juce::File& applicationData)
{
    // Tested before the child is appended: the result would otherwise no longer equal
    // juce::File(), which the callers compare against.
    return platform::isUsableFolder (applicationData) ? applicationData.getChildFile ("Quorvel Audio") : juce::File();
}
} // namespace

juce::File makerFolder()
{
    return makerFolderWithin (platform::applicationDataFolder());
}

juce::File folderWithin (const juce::File& applicationData)
{
    const auto maker = makerFolderWithin (applicationData);
    return maker == juce::File() ? juce::File() : maker.getChildFile ("Settings");
}

juce::File folder()
{
    return folderWithin (platform::applicationDataFolder());
}

juce::File filePath (const juce::String& name)
{
    // Names are ours; one that could leave the folder is a programming error, not a user's.
    jassert (name.isNotEmpty() && juce::File::createLegalFileName (name) == name);
    const auto dir = folder();
    // Repeats the assertion, which release builds drop. For "a/b" createLegalFileName gives "ab",
    // the two differ, and no path comes back.
    if (dir == juce::File() || name.isEmpty() || juce::File::createLegalFileName (name) != name)
        return {};
    return dir.getChildFile (name + ".settings");
}

bool setLastSaveFolder (const juce::String& name, const juce::String& folderText)
{
    const auto file = filePath (name);
    if (file == juce::File())
        return false;

    auto xml = readFile (file);
    if (xml == nullptr)
        xml = std::make_unique<juce::XmlElement> ("SETTINGS");

    xml->setAttribute (lastSaveFolderAttribute, folderText);

    // Succeeds too when the folder is already there.
    if (! file.getParentDirectory().createDirectory().wasOk())
        return false;
    return files::writeXml (file, *xml).ok;
}

juce::String lastSaveFolder (const juce::String& name)
{
    const auto file = filePath (name);
    if (file == juce::File())
        return {};
    if (auto xml = readFile (file))
        return xml->getStringAttribute (lastSaveFolderAttribute);
    return {};
}

juce::String lastSaveFolderWithin (const juce::String& current, const juce::String& name,
                                   const juce::StringArray& allowed)
{
    // An empty current falls through even when allowed holds "", so a stored folder gets its
    // chance.
    if (current.isNotEmpty() && allowed.contains (current, false))
        return current;

    const auto stored = lastSaveFolder (name);
    return allowed.contains (stored, false) ? stored : juce::String();
}
} // namespace qv::settings
