#include "framework/files/UserFiles.h"

#include "platform/PlainFiles.h"

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
#endif

namespace qv::files
{
namespace
{
/** Words the door's refusal: it has already been made on what was opened, so a path that has
    changed since can at worst give a less fitting sentence, never a read. */
juce::String whyNotRead (const juce::File& file, juce::int64 maxBytes)
{
    if (file.getFullPathName().isEmpty())
        return "it is not there.";
#if JUCE_WINDOWS
    if (! file.exists())
        return "it is not there.";
    if (file.isDirectory())
        return "it is not a regular file.";
    return file.getSize() > maxBytes ? "it is larger than any file of ours." : "it could not be read.";
#else
    struct stat info;
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "it is not there.";
    if (! S_ISREG (info.st_mode))
        return "it is not a regular file.";
    return (juce::int64) info.st_size > maxBytes ? "it is larger than any file of ours." : "it could not be read.";
#endif
}
} // namespace

UserFile readUserFile (const juce::File& file, juce::int64 maxBytes)
{
    UserFile result;
    if (! platform::readPlainFile (file, result.bytes, maxBytes))
        result.problem = whyNotRead (file, maxBytes);
    return result;
}

std::unique_ptr<juce::XmlElement> readUserXml (const juce::File& file, juce::String& problem, const xml::Limits& limits)
{
    const auto cap = (juce::int64) std::min ((juce::uint64) limits.maxBytes, (juce::uint64) platform::maxPlainFileBytes);
    const auto read = readUserFile (file, cap);
    problem = read.problem;
    if (! read.wasRead())
        return nullptr;
    if (read.bytes.isEmpty())
    {
        // What /proc shows as files says it is empty, and reads as empty through the door.
        problem = "it is empty.";
        return nullptr;
    }
    if (auto root = xml::parse (read.bytes.getData(), read.bytes.getSize(), limits))
        return root;
    problem = xml::whyRefused (read.bytes.getData(), read.bytes.getSize(), limits);
    if (problem.isEmpty())
        problem = "it is not xml we can read.";
    return nullptr;
}

juce::String sayOf (const juce::String& name, const juce::String& problem)
{
    auto said = problem.trim();
    if (said.startsWith ("its "))
        said = name + "'s " + said.substring (4);
    else if (said.startsWith ("it "))
        said = name + said.substring (2);
    return said.trimCharactersAtEnd (".").trim();
}
} // namespace qv::files
