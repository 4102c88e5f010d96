#include "sampler/drops/DropWalk.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"

#include <algorithm>
#include <set>

namespace qv::sampler::drops
{
namespace
{
struct Walk
{
    const std::function<bool (const juce::File&)>& accepts;
    WalkLimits limits;
    DropContents& out;
    int listed = 0;
    std::set<juce::String> met;

    /** A file named twice (dropped twice, or alone and inside a dropped folder) is one sound.
        A path that is no strict UTF-8 is left out: the kit's files and the host's state are XML,
        whose reader refuses such bytes, and one such sound would lose the whole kit there. */
    void add (const juce::String& path, const juce::String& name)
    {
        if (xml::isValidUtf8 (path) && met.insert (path).second)
            out.entries.push_back ({ path, name });
    }

    void folder (const juce::File& dir, const juce::String& shownAs, int depth)
    {
        juce::Array<juce::File> files, folders;
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
        {
            if (++listed > limits.maxListed)
            {
                out.cut = true;
                break;
            }
            const auto f = entry.getFile();
            if (f.getFileName().startsWithChar ('.') || f.isSymbolicLink())
                continue;
            (entry.isDirectory() ? folders : files).add (f);
        }
        // The listing order is the system's; a sorted walk makes which files a cut keeps the
        // same everywhere.
        auto byName = [] (const juce::File& a, const juce::File& b) { return a.getFileName().compareNatural (b.getFileName(), false) < 0; };
        std::sort (files.begin(), files.end(), byName);
        std::sort (folders.begin(), folders.end(), byName);
        for (const auto& f : files)
            if (accepts (f) && platform::isPlainFile (f))
                add (f.getFullPathName(), shownAs + "/" + f.getFileName());
        for (const auto& sub : folders)
        {
            if (depth >= limits.maxDepth || listed > limits.maxListed)
            {
                out.cut = true;
                continue;
            }
            folder (sub, shownAs + "/" + sub.getFileName(), depth + 1);
        }
    }
};
} // namespace

juce::String fileNameOf (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
}

DropContents collectDrop (const juce::StringArray& paths, const std::function<bool (const juce::File&)>& accepts,
                          WalkLimits limits)
{
    DropContents out;
    Walk walk { accepts, limits, out };
    for (const auto& path : paths)
    {
        if (! platform::isLocalFullPath (path))
            continue;
        if (walk.listed >= limits.maxListed)
        {
            out.cut = true;
            break;
        }
        const juce::File f (path);
        if (f.isDirectory())
        {
            ++out.folders;
            out.lastFolderName = f.getFileName();
            walk.folder (f, f.getFileName(), 0);
        }
        else
        {
            ++walk.listed;
            if (platform::isPlainFile (f) && accepts (f))
                walk.add (f.getFullPathName(), f.getFileName());
        }
    }
    return out;
}

void sortByName (std::vector<DroppedEntry>& entries)
{
    std::stable_sort (entries.begin(), entries.end(), [] (const DroppedEntry& a, const DroppedEntry& b)
                      { return a.name.compareNatural (b.name, false) < 0; });
}
} // namespace qv::sampler::drops
