#include "framework/mod/MacroFiles.h"

#include "framework/presets/Presets.h"
#include "platform/Folders.h"

// Set files are named, listed, cleaned and confined exactly as user presets are, so the preset
// file layer does the file work over the product's macro folder and extension.

namespace qv::mod
{
namespace
{
presets::Store storeOf (const juce::File& root, const juce::String& extension)
{
    return { root, extension };
}
} // namespace

MacroFiles::MacroFiles (std::function<juce::File()> folder, juce::String extension)
    : folderFn (std::move (folder)), ext (std::move (extension))
{
    if (ext.isNotEmpty() && ! ext.startsWithChar ('.'))
        ext = "." + ext;
}

juce::File MacroFiles::folder() const
{
    return folderFn ? folderFn() : juce::File();
}

juce::String MacroFiles::cleanPath (const juce::String& typed)
{
    return presets::cleanFolderPath (typed);
}

juce::File MacroFiles::documentsFolder (const juce::String& name)
{
    const auto documents = platform::documentsFolder();
    return documents == juce::File() ? juce::File() : documents.getChildFile (name);
}

juce::File MacroFiles::fileToRead (const juce::String& name) const
{
    return presets::presetFile (storeOf (folder(), ext), name);
}

juce::File MacroFiles::fileToWrite (const juce::String& typedName) const
{
    const auto cleaned = cleanPath (typedName);
    return cleaned.isEmpty() ? juce::File() : presets::presetFile (storeOf (folder(), ext), cleaned);
}

juce::StringArray MacroFiles::listFiles() const
{
    return presets::listUserPresets (storeOf (folder(), ext));
}

juce::StringArray MacroFiles::listFolders() const
{
    return presets::listFolders (storeOf (folder(), ext));
}
} // namespace qv::mod
