#include "sampler/kits/AtomicFile.h"

#include "framework/files/SafeWrite.h"

#include <filesystem>
#include <system_error>

namespace qv::sampler::kits
{
namespace
{
std::filesystem::path pathOf (const juce::File& f)
{
   #if JUCE_WINDOWS
    return std::filesystem::path (f.getFullPathName().toWideCharPointer());
   #else
    return std::filesystem::path (f.getFullPathName().toRawUTF8());
   #endif
}
} // namespace

bool renameOver (const juce::File& from, const juce::File& to)
{
    if (from.getFullPathName().isEmpty() || to.getFullPathName().isEmpty())
        return false;
    std::error_code error;
    std::filesystem::rename (pathOf (from), pathOf (to), error);
    return ! error;
}

bool replaceAtomically (const juce::File& target, const std::function<bool (juce::OutputStream&)>& write)
{
    return files::writeFile (target, write).ok;
}

bool replaceWithXml (const juce::File& target, const juce::XmlElement& xml)
{
    return files::writeXml (target, xml).ok;
}
} // namespace qv::sampler::kits
