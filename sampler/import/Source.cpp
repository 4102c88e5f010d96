#include "sampler/import/Source.h"

#include "platform/Paths.h"
#include "platform/PlainFiles.h"

#include <filesystem>
#include <limits>

namespace qv::sampler::importer
{
std::optional<juce::String> ImportSource::readText() const
{
    juce::MemoryBlock bytes;
    if (! platform::readPlainFile (file, bytes, maxTextBytes))
        return std::nullopt;
    return textOf (bytes.getData(), bytes.getSize());
}

juce::String textOf (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    if (size == 0)
        return {};
    if (juce::CharPointer_UTF8::isValidString (bytes, (int) juce::jmin (size, (size_t) std::numeric_limits<int>::max())))
        return juce::String::fromUTF8 (bytes, (int) size);
    // Each byte as the character of the same number, written as UTF-8 in one pass.
    std::string utf8;
    utf8.reserve (size * 2);
    for (size_t i = 0; i < size; ++i)
    {
        const auto b = (std::uint8_t) bytes[i];
        if (b == 0)
            break; // the text ends there, as a valid string would
        if (b < 0x80)
        {
            utf8 += (char) b;
        }
        else
        {
            utf8 += (char) (0xc0 | (b >> 6));
            utf8 += (char) (0x80 | (b & 0x3f));
        }
    }
    return juce::String::fromUTF8 (utf8.data(), (int) utf8.size());
}

bool isPlainFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (path.toStdString()), error);
}

juce::File sampleFileFrom (const juce::File& folder, const juce::String& name)
{
    const auto text = name.replaceCharacter ('\\', '/');
    if (text.isEmpty() || text.containsChar (0) || platform::isUncPath (text) || platform::isDevicePath (text)
        || text.startsWithChar ('~') || folder.getFullPathName().isEmpty())
        return {};
    // A full local path names its file whole; a rooted path that is not one ("\\x" or "C:x" on
    // Windows, a drive path here) depends on where the host stands.
    const bool whole = platform::isLocalFullPath (text);
    if (! whole && platform::isRootedPath (text))
        return {};
    const auto file = whole ? juce::File (text) : folder.getChildFile (text);
    if (! platform::isLocalFullPath (file.getFullPathName()) || platform::isReservedDeviceName (file.getFileName()))
        return {};
    return file;
}

juce::String fileNameOf (const juce::String& path) { return platform::lastPathPart (path); }

juce::File importedFolder (const juce::File& userKitsFolder)
{
    if (userKitsFolder.getFullPathName().isEmpty())
        return {};
    return userKitsFolder.getSiblingFile ("Tembrix Imported");
}
} // namespace qv::sampler::importer
