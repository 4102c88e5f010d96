/*
 * Walks the installed packs' folders and turns them into a snapshot of plain strings, with sounds
 * in natural order and kits by depth. listPackFiles does the disk work and compares lower-cased
 * file extensions with the set it is given, so that set must have the dotted lower-case form
 * extensionsOf makes: "WAV" or "*.wav" would match nothing.
 */
#include "sampler/store/Listing.h"

#include "framework/files/Listing.h"
#include "platform/Paths.h"
#include "sampler/packs/InstalledPacks.h"

#include <algorithm>

namespace qv::sampler::packs
{
juce::StringArray extensionsOf (const juce::String& wildcards)
{
    juce::StringArray out;
    for (auto pattern : juce::StringArray::fromTokens (wildcards, ";,", {}))
    {
        pattern = pattern.trim().toLowerCase();
        // "*.WAV" ends up as ".wav". Patterns such as "*.*" or "*.wa?" are dropped, because the
        // result is compared as plain text and a wildcard left in it would match no file.
        if (pattern.startsWith ("*.") && pattern.length() > 2 && ! pattern.substring (1).containsAnyOf ("*?/\\"))
            out.addIfNotAlreadyThere (pattern.substring (1));
    }
    return out;
}

namespace
{
bool naturalLess (const juce::String& a, const juce::String& b) { return a.compareNatural (b) < 0; }

int depthBelow (const juce::File& root, const juce::File& file)
{
    return file.getRelativePathFrom (root).retainCharacters ("/\\").length();
}
} // namespace

Listing listPackFiles (const juce::StringArray& soundExtensions)
{
    Listing listing;
    const auto root = packsFolder();
    for (const auto& installed : listInstalledPacks())
    {
        InstalledFiles pack;
        pack.folder = installed.folder;
        pack.id = installed.id;
        pack.version = installed.version;
        const juce::File folder (installed.folder);
        std::vector<juce::File> kitFiles;
        auto files = files::findChildren (folder, juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
        // The cap counts each file found, not just sounds, so other files use it up too.
        for (int i = 0; i < files.size() && i < maxListedFiles; ++i)
        {
            const auto& file = files.getReference (i);
            if (! platform::isInside (root, file))
                continue;
            if (file.getFileName() == "kit.tbkit")
                kitFiles.push_back (file);
            else if (soundExtensions.contains (file.getFileExtension().toLowerCase()))
                pack.sounds.add (file.getFullPathName());
        }
        std::sort (pack.sounds.begin(), pack.sounds.end(), naturalLess);
        std::stable_sort (kitFiles.begin(), kitFiles.end(), [&folder] (const juce::File& a, const juce::File& b)
                          {
                              // Depth is the number of separators: "kit.tbkit" has 0 and
                              // "Kits/A/kit.tbkit" has 2, so the first leads. Equal depths fall
                              // back to natural path order.
                              const auto da = depthBelow (folder, a), db = depthBelow (folder, b);
                              return da != db ? da < db : naturalLess (a.getFullPathName(), b.getFullPathName());
                          });
        for (const auto& kit : kitFiles)
            pack.kits.add (kit.getParentDirectory().getFullPathName());
        listing.push_back (std::move (pack));
    }
    return listing;
}

juce::String soundName (const juce::String& path)
{
    const auto name = platform::lastPathPart (path);
    const auto dot = name.lastIndexOfChar ('.');
    // "kick.01.wav" gives "kick.01". A dot at 0 (".wav") or none at all (-1) keeps the whole name.
    return dot > 0 ? name.substring (0, dot) : name;
}
} // namespace qv::sampler::packs
