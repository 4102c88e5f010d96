#include "sampler/kits/AtomicFile.h"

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
    if (target.getFullPathName().isEmpty() || target.isDirectory())
        return false;
    // A Random of its own: the system one is not safe to share, and the store's workers write
    // side by side.
    const auto temp = target.getSiblingFile ("." + target.getFileName() + "-"
                                             + juce::String::toHexString (juce::Random().nextInt64()) + ".tmp");
    bool written = false;
    {
        juce::FileOutputStream out (temp, 16384);
        if (out.openedOk())
        {
            written = write (out);
            out.flush();
            written = written && ! out.getStatus().failed();
        }
    }
    written = written && renameOver (temp, target);
    if (! written)
        temp.deleteFile();
    return written;
}

bool replaceWithXml (const juce::File& target, const juce::XmlElement& xml)
{
    return replaceAtomically (target, [&xml] (juce::OutputStream& out)
    {
        xml.writeTo (out, {});
        return true;
    });
}
} // namespace qv::sampler::kits
