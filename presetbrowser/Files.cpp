#include "presetbrowser/Files.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"

#include <filesystem>
#include <set>
#include <string>

namespace qv::presetbrowser
{
namespace
{
// The path with every symbolic link resolved, for telling whether two names reach one folder;
// the path as written when it cannot be resolved.
std::string resolved (const juce::File& f)
{
    std::error_code error;
    const auto path = std::filesystem::weakly_canonical (std::filesystem::path (f.getFullPathName().toStdString()), error);
    return error ? f.getFullPathName().toStdString() : path.string();
}

bool sameItem (const juce::File& a, const juce::File& b) { return a == b || resolved (a) == resolved (b); }

juce::Array<juce::File> children (const juce::File& dir)
{
    // Our own listing: JUCE's reads past its buffers on a name that is not UTF-8.
    auto found = files::findChildren (dir, juce::File::findFilesAndDirectories, false, "*");
    std::sort (found.begin(), found.end(),
               [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
    return found;
}

void walk (const juce::File& dir, int depth, std::set<std::string>& seen, juce::Array<juce::File>& out, int& entries,
           int maxEntries)
{
    if (depth > maxWalkDepth || ! seen.insert (resolved (dir)).second)
        return;
    for (const auto& child : children (dir))
    {
        if (++entries > maxEntries)
            return;
        if (child.isDirectory())
            walk (child, depth + 1, seen, out, entries, maxEntries);
        else
            out.add (child);
    }
}

bool copyTree (const juce::File& source, const juce::File& target, int depth, std::set<std::string>& seen, int& entries)
{
    if (depth > maxWalkDepth || ! seen.insert (resolved (source)).second)
        return true; // a folder reached again through a link is copied once, where it was met first
    if (! target.createDirectory().wasOk())
        return false;
    bool ok = true;
    for (const auto& child : children (source))
    {
        // The same cap as the walk of a dropped folder: a copy of a whole disk is refused.
        if (++entries > maxWalkEntries)
            return false;
        const auto destination = target.getChildFile (child.getFileName());
        if (child.isDirectory())
            ok = copyTree (child, destination, depth + 1, seen, entries) && ok;
        else
            ok = files::copyFile (child, destination).ok && ok; // a pipe or a device is refused: it never ends
    }
    return ok;
}
} // namespace

juce::Array<juce::File> filesBelow (const juce::File& folder, int maxEntries)
{
    juce::Array<juce::File> out;
    std::set<std::string> seen;
    int entries = 0;
    if (folder.isDirectory())
        walk (folder, 0, seen, out, entries, maxEntries);
    return out;
}

bool wantsFiles (const juce::StringArray& paths, const juce::String& extension)
{
    for (const auto& path : paths)
        if (path.endsWithIgnoreCase (extension) || juce::File (path).isDirectory())
            return true;
    return false;
}

ImportResult importPresets (const presets::Store& store, const juce::Array<juce::File>& items,
                            const std::function<juce::String (const juce::String&)>& clean)
{
    ImportResult result;
    if (! store.isValid())
        return result;

    for (const auto& item : items)
    {
        const bool fromFolder = item.isDirectory();
        const auto candidates = fromFolder ? filesBelow (item) : juce::Array<juce::File> { item };
        for (const auto& file : candidates)
        {
            if (! file.getFileName().endsWithIgnoreCase (store.extension) || platform::isInside (store.root, file))
                continue;

            auto name = file.getFileName().upToLastOccurrenceOf (".", false, false);
            if (fromFolder)
            {
                const auto below = file.getRelativePathFrom (item).replaceCharacter ('\\', '/');
                name = item.getFileName() + "/" + below.upToLastOccurrenceOf (".", false, false);
            }
            name = clean ? clean (name) : presets::safeRelativePath (name);
            if (name.isEmpty())
                continue;

            const auto chosen = freePresetName (store, name);
            if (chosen.isEmpty())
                continue; // a name that leaves the presets folder, or no free name at all

            const auto target = presets::presetFile (store, chosen);
            if (platform::isPlainFile (file) && target.getParentDirectory().createDirectory().wasOk()
                && files::copyFile (file, target).ok)
            {
                ++result.count;
                result.names.add (chosen);
            }
        }
    }
    return result;
}

bool copyFolder (const juce::File& source, const juce::File& target)
{
    if (! source.isDirectory() || sameItem (source, target) || platform::isInside (source, target))
        return false;
    // Counted before anything is written: a folder over the cap is refused whole, at once.
    {
        std::set<std::string> counted;
        juce::Array<juce::File> files;
        int entries = 0;
        walk (source, 0, counted, files, entries, maxWalkEntries);
        if (entries > maxWalkEntries)
            return false;
    }
    std::set<std::string> seen;
    int entries = 0;
    // A copy cut short leaves nothing behind when it made the target itself.
    const bool made = ! target.exists();
    const bool ok = copyTree (source, target, 0, seen, entries);
    if (! ok && made)
        target.deleteRecursively();
    return ok;
}

juce::File exportCopy (const juce::File& source, const juce::File& chosen)
{
    if (chosen == juce::File() || ! source.exists())
        return {};

    if (source.isDirectory())
    {
        auto target = chosen;
        if (chosen.isDirectory() && chosen.getFileName() != source.getFileName())
            target = chosen.getChildFile (source.getFileName());
        return copyFolder (source, target) ? target : juce::File();
    }

    // Onto itself (also through a link, or a differently cased name on a disk that ignores
    // case): copyFileTo would delete the target first, which is the source.
    if (sameItem (source, chosen))
        return chosen;
    // Over a file the user chose to replace: it stays until the copy is whole.
    return files::copyFile (source, chosen).ok ? chosen : juce::File();
}

bool differsOnlyInCase (const juce::String& a, const juce::String& b)
{
    return a != b && a.equalsIgnoreCase (b);
}

bool renameCaseOnly (const presets::Store& store, const juce::String& oldName, const juce::String& newName)
{
    if (! differsOnlyInCase (oldName, newName))
        return false;
    const auto from = presets::presetFile (store, oldName);
    const auto to = presets::presetFile (store, newName);
    if (from == juce::File() || to == juce::File() || ! from.existsAsFile())
        return false;

    const auto parked = from.getParentDirectory().getNonexistentChildFile (from.getFileNameWithoutExtension() + " renaming",
                                                                           ".tmp", false);
    if (! from.moveFileTo (parked))
        return false;

    // With the old name gone, a target that still exists is another file: leave it alone.
    const bool moved = ! to.exists() && to.getParentDirectory().createDirectory().wasOk() && parked.moveFileTo (to);
    if (! moved)
        parked.moveFileTo (from);
    return moved;
}
} // namespace qv::presetbrowser
