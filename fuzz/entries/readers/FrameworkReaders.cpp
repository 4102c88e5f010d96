// The framework's file readers that need no processor: the settings files and the names found in
// (and typed into) a preset folder.

#include "fuzz/entries/readers/Readers.h"

#include "framework/presets/Presets.h"
#include "framework/settings/Settings.h"
#include "framework/xml/SafeXml.h"

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace qv::fuzz
{
namespace
{
bool writeFile (const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithData (data, size);
}
} // namespace

std::string settingsFile (const std::uint8_t* data, std::size_t size)
{
    const auto file = settings::filePath ("Tembrix");
    if (! writeFile (file, data, size))
        return "the settings file could not be written";

    std::string fault;
    if (! qv::xml::isValidUtf8 (settings::lastSaveFolder ("Tembrix")))
        fault = "a stored folder came back as text that is not UTF-8";
    else if (! settings::setLastSaveFolder ("Tembrix", "Drums/808"))
        fault = "the settings file could not be rewritten";
    else if (settings::lastSaveFolder ("Tembrix") != "Drums/808")
        fault = "a folder stored over a damaged file does not read back";
    file.deleteFile();
    return fault;
}

// JUCE's own recursive delete lists the folder with its iterator, which reads past its buffers
// on the very names this entry makes.
void removeTree (const juce::File& dir)
{
    std::error_code ignored;
    std::filesystem::remove_all (dir.getFullPathName().toStdString(), ignored);
}

std::string presetNames (const std::uint8_t* data, std::size_t size)
{
    const auto store = presets::Store::forProduct ("Thumpora");
    removeTree (store.root);
    if (! store.root.createDirectory().wasOk())
        return "the preset folder could not be made";

    // Each line once as a name typed (or read from a state) and once as a file found in the
    // folder: a file name on disk is bytes, not necessarily UTF-8.
    std::string fault;
    const auto* text = reinterpret_cast<const char*> (data);
    std::size_t start = 0;
    while (start <= size && fault.empty())
    {
        auto end = start;
        while (end < size && text[end] != '\n')
            ++end;
        const std::string line (text + start, end - start);
        start = end + 1;

        // JUCE copies these bytes unchecked; the guard byte after them keeps its own stepping in
        // bounds, as a longer buffer around a real name would.
        std::vector<char> padded (line.begin(), line.end());
        padded.resize (line.size() + 8, 0);
        const auto name = juce::String::fromUTF8 (padded.data(), (int) line.size());
        const auto clean = presets::cleanFolderPath (name);
        if (! qv::xml::isValidUtf8 (clean))
            fault = "a cleaned name is not UTF-8";
        else if (presets::cleanFolderPath (clean) != clean)
            fault = "cleaning a cleaned name changed it: \"" + clean.toStdString() + "\"";
        else if (clean.isNotEmpty())
        {
            const auto file = presets::presetFile (store, clean);
            if (file == juce::File() || ! file.isAChildOf (store.root))
                fault = "a cleaned name leaves the preset folder: \"" + clean.toStdString() + "\"";
        }

        if (! line.empty() && line.size() < 200 && line.find ('/') == std::string::npos
            && line.find ('\0') == std::string::npos && line != "." && line != "..")
        {
            const auto path = store.root.getFullPathName().toStdString() + "/" + line + ".tppreset";
            const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                ::close (fd);
        }
    }

    if (fault.empty())
        for (const auto& listed : presets::listUserPresets (store))
        {
            if (! qv::xml::isValidUtf8 (listed))
                fault = "a listed preset name is not UTF-8";
            else if (! presets::presetFile (store, listed).existsAsFile())
                fault = "a listed preset does not lead to its file: \"" + listed.toStdString() + "\"";
            if (! fault.empty())
                break;
        }

    removeTree (store.root);
    return fault;
}
} // namespace qv::fuzz
