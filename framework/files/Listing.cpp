/*
 * Lists folder contents and prunes empty folder trees. On Linux and BSD a recursive walk reads
 * each entry through the system's calls, and a name reaches juce::String only after passing the
 * UTF-8 check; on other systems the listing goes straight to JUCE. Pruning works apart from the
 * listing: it collects folder paths first, then removes them from the bottom up.
 */
#include "framework/files/Listing.h"
#include "framework/xml/SafeXml.h"

#if JUCE_LINUX || JUCE_BSD
 #include <dirent.h>
 #include <fnmatch.h>
 #include <sys/stat.h>

 #include <cstring>
 #include <set>
 #include <string>
 #include <utility>
#endif

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace qv::files
{
#if JUCE_LINUX || JUCE_BSD
namespace
{
struct Walk
{
    int whatToFind;
    bool recursive;
    std::string wildcard;
    juce::File::FollowSymlinks follow;
    // Device and inode identify a folder whatever path led to it, so a link back to an ancestor is
    // recognised.
    std::set<std::pair<dev_t, ino_t>> open; // the folders being listed, for noCycles
    juce::Array<juce::File> found;

    void list (const std::string& path, const juce::File& dir)
    {
        struct stat self {};
        if (::stat (path.c_str(), &self) != 0)
            return;
        const auto key = std::make_pair (self.st_dev, self.st_ino);
        // With a/loop linking to a, listing a/loop finds a's key already here and returns, leaving
        // the key for the outer call to erase.
        if (follow == juce::File::FollowSymlinks::noCycles && ! open.insert (key).second)
            return;

        if (DIR* d = ::opendir (path.c_str()))
        {
            while (const dirent* entry = ::readdir (d))
            {
                const char* name = entry->d_name;
                if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
                    continue;
                // The one check that keeps JUCE's string code inside its buffers.
                if (! qv::xml::isValidUtf8 (name, std::strlen (name)))
                    continue;
                // Skipping here also keeps the walk out of hidden folders.
                if ((whatToFind & juce::File::ignoreHiddenFiles) != 0 && name[0] == '.')
                    continue;

                const auto childPath = path + "/" + name;
                struct stat link {}, target {};
                if (::lstat (childPath.c_str(), &link) != 0)
                    continue;
                const bool isLink = S_ISLNK (link.st_mode);
                // stat follows links, so a link to a folder counts as a folder; a dangling link
                // fails here and counts as a file.
                const bool isDir = ::stat (childPath.c_str(), &target) == 0 && S_ISDIR (target.st_mode);

                const auto child = dir.getChildFile (juce::String::fromUTF8 (name));
                const bool matches = ::fnmatch (wildcard.c_str(), name, FNM_CASEFOLD) == 0;
                const bool wanted = isDir ? (whatToFind & juce::File::findDirectories) != 0
                                          : (whatToFind & juce::File::findFiles) != 0;
                if (matches && wanted)
                    found.add (child);

                // Entered whether or not its own name matched: "*.tppreset" still finds files
                // inside a folder called Bank.
                if (recursive && isDir && ! (isLink && follow == juce::File::FollowSymlinks::no))
                    list (childPath, child);
            }
            ::closedir (d);
        }

        // Only folders on the current path stay in the set, so two sibling links to one folder are
        // both listed.
        if (follow == juce::File::FollowSymlinks::noCycles)
            open.erase (key);
    }
};
} // namespace

juce::Array<juce::File> findChildren (const juce::File& dir, int whatToFind, bool recursive,
                                      const juce::String& wildcard, juce::File::FollowSymlinks followSymlinks)
{
    if (! dir.isDirectory())
        return {};
    Walk walk { whatToFind, recursive, wildcard.toStdString(), followSymlinks, {}, {} };
    walk.list (dir.getFullPathName().toStdString(), dir);
    return std::move (walk.found);
}
#else
juce::Array<juce::File> findChildren (const juce::File& dir, int whatToFind, bool recursive,
                                      const juce::String& wildcard, juce::File::FollowSymlinks followSymlinks)
{
    return dir.findChildFiles (whatToFind, recursive, wildcard, followSymlinks);
}
#endif

bool removeEmptyFolders (const juce::File& dir)
{
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path root (dir.getFullPathName().toStdString());
    // The status is the link's own, so a root that is a link is refused and its target left alone.
    if (! fs::is_directory (fs::symlink_status (root, error)))
        return false;
    std::vector<fs::path> folders { root };
    // An error ends the collecting; a folder not reached stays, and so does every folder above it.
    // Links are left out because fs::remove would delete the link itself.
    for (fs::recursive_directory_iterator it (root, fs::directory_options::none, error), end; ! error && it != end;
         it.increment (error))
        if (it->is_directory (error) && ! it->is_symlink (error))
            folders.push_back (it->path());
    // Deepest first: a longer path below the same root is never above a shorter one.
    std::sort (folders.begin(), folders.end(), [] (const fs::path& a, const fs::path& b)
               { return a.native().size() > b.native().size(); });
    for (const auto& f : folders)
        fs::remove (f, error); // removes an empty folder only; a full one stays
    return ! fs::exists (fs::symlink_status (root, error));
}
} // namespace qv::files
