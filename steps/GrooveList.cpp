/*
 * Builds groove entries from the factory table and from disk. A built-in entry carries its table
 * index and no path, a disk entry a path and index -1.
 */
#include "steps/GrooveList.h"

#include "steps/Groove.h"

#include <algorithm>

namespace qv::steps
{
std::vector<GrooveEntry> builtinGrooveEntries()
{
    std::vector<GrooveEntry> out;
    const auto& table = factoryGrooves();
    for (size_t i = 0; i < table.size(); ++i)
        out.push_back ({ table[i].name, table[i].genre, {}, (int) i, false });
    return out;
}

void listGrooveFolder (const juce::File& folder, const juce::String& group, std::vector<GrooveEntry>& out)
{
    if (! folder.isDirectory())
        return;
    std::vector<GrooveEntry> found;
    for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*.tbgroove", juce::File::findFiles))
    {
        const auto file = item.getFile();
        if (! file.getFileName().startsWithChar ('.'))
            found.push_back ({ file.getFileNameWithoutExtension(), group, file.getFullPathName(), -1, false });
    }
    for (const auto& item : juce::RangedDirectoryIterator (folder, true, "kit.tbkit", juce::File::findFiles))
    {
        // A groove kit is listed by the folder holding its "kit.tbkit", not by that file.
        const auto kitFolder = item.getFile().getParentDirectory();
        found.push_back ({ kitFolder.getFileName(), group, kitFolder.getFullPathName(), -1, true });
    }
    // Only this folder's finds are sorted, so entries already in out keep their places. Equal
    // names stay in found order, groove files before kits.
    std::stable_sort (found.begin(), found.end(), [] (const GrooveEntry& a, const GrooveEntry& b)
                      { return a.name.compareNatural (b.name, false) < 0; });
    out.insert (out.end(), found.begin(), found.end());
}
} // namespace qv::steps
