// Unpacking an Ableton preset, and finding the samples its parts refer to.

#include "sampler/import/Ableton.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/import/Source.h"
#include "sampler/import/Values.h"

#include <deque>
#include <filesystem>
#include <map>

namespace qv::sampler::importer
{
namespace
{
namespace fs = std::filesystem;

/** The "Value" attribute of the element's first child of that name, empty without one. */
juce::String valueOf (const juce::XmlElement& element, const char* name)
{
    // A missing child and a missing attribute both come back empty, so callers need only one test.
    const auto* child = childNamed (element, name);
    return child != nullptr ? child->getStringAttribute ("Value") : juce::String();
}

/** Refuses relative references that climb: a preset names its samples below the folders it
    sits in, never beside them by way of "..". */
bool climbs (const juce::String& relative)
{
    juce::StringArray pieces;
    // Only a whole piece counts: "..\kick.wav" climbs, "a..b/kick.wav" does not.
    pieces.addTokens (relative.replaceCharacter ('\\', '/'), "/", {});
    return pieces.contains ("..");
}

/** Every file name below folder with the path of its first file met breadth first, within the
    depth and entry caps, never through a link. Names are the file system's bytes. */
std::map<std::string, std::string> indexBelow (const juce::File& folder)
{
    std::map<std::string, std::string> index;
    // Taking folders from the front and adding them at the back makes the walk breadth first; the
    // starting folder has depth 0.
    std::deque<std::pair<fs::path, int>> pending { { fs::u8path (folder.getFullPathName().toStdString()), 0 } };
    int visited = 0;
    while (! pending.empty())
    {
        const auto [dir, depth] = pending.front();
        pending.pop_front();
        std::error_code e;
        // Errors go to e instead of being thrown, so a folder that cannot be read ends its own
        // loop and the walk goes on with the next one.
        for (fs::directory_iterator it (dir, fs::directory_options::skip_permission_denied, e), end; ! e && it != end; it.increment (e))
        {
            // Links and folders count as well as files, over the whole walk; at the cap the names
            // gathered so far are still used.
            if (++visited > maxAbletonSearchEntries)
                return index;
            // Describes the entry itself, not what a link points to, so a link is neither a
            // regular file nor a directory and is passed over.
            const auto status = it->symlink_status (e);
            if (e)
                break;
            if (fs::is_regular_file (status))
            {
                auto full = it->path().string();
                // Names that are not valid UTF-8 would not survive the conversion to juce::String
                // in find. emplace keeps an existing entry, so the shallowest file of a name wins.
                if (xml::isValidUtf8 (full.data(), full.size()))
                    index.emplace (it->path().filename().string(), std::move (full));
            }
            else if (fs::is_directory (status) && depth + 1 <= maxAbletonSearchDepth)
            {
                pending.emplace_back (it->path(), depth + 1);
            }
        }
    }
    return index;
}

bool isFileAt (const juce::String& path) { return path.isNotEmpty() && isPlainFile (juce::File (path)); }
} // namespace

bool gunzipBytes (const juce::File& file, juce::MemoryBlock& bytes, bool& overflowed)
{
    overflowed = false;
    bytes.reset();
    auto in = platform::openPlainFile (file);
    if (in == nullptr)
        return false;
    // The decompressor takes ownership of the released stream and deletes it.
    juce::GZIPDecompressorInputStream unzip (in.release(), true, juce::GZIPDecompressorInputStream::gzipFormat);
    juce::MemoryOutputStream out (bytes, false);
    char block[8192];
    // Full blocks reach the 64 MiB limit after 8192 reads; the pass count also bounds a stream
    // that yields little at each read.
    for (int reads = 0; reads < 100000; ++reads)
    {
        const int got = unzip.read (block, (int) sizeof (block));
        // End of data and a read error both stop here, so a true result means that the file was
        // opened, not that it unpacked whole.
        if (got <= 0)
            break;
        out.write (block, (size_t) got);
        if ((juce::int64) out.getDataSize() > maxAbletonBytes)
        {
            overflowed = true;
            break;
        }
    }
    out.flush();
    // The stream may grow the block beyond what was written, so it is cut to the real size.
    bytes.setSize (out.getDataSize());
    return true;
}

juce::String gunzipText (const juce::File& file)
{
    juce::MemoryBlock bytes;
    bool overflowed = false;
    if (! gunzipBytes (file, bytes, overflowed))
        return {};
    return textOf (bytes.getData(), bytes.getSize());
}

juce::String AbletonSearch::find (const juce::File& folder, const juce::String& name)
{
    // One walk for every part of the preset: a preset of thousands of parts that name missing
    // samples would otherwise walk the folder once for each.
    if (! walked || folder != indexed)
    {
        // Only one folder's index is held: asking for another folder replaces it. Files added
        // after the walk are not seen, while one removed since is caught by the isFileAt check
        // below.
        index = indexBelow (folder);
        indexed = folder;
        walked = true;
    }
    const auto it = index.find (name.toStdString());
    return it != index.end() && isFileAt (juce::String::fromUTF8 (it->second.data(), (int) it->second.size()))
               ? juce::String::fromUTF8 (it->second.data(), (int) it->second.size())
               : juce::String();
}

juce::String resolveFileRef (const juce::XmlElement* sampleRef, const juce::File& preset)
{
    // A fresh search walks the folder again at each call; for many parts, share one through the
    // other overload.
    AbletonSearch search;
    return resolveFileRef (sampleRef, preset, search);
}

// Tries the absolute path, then the relative one from the preset's folder upwards, then the bare
// name beside the preset and below it. The costly walk comes last.
juce::String resolveFileRef (const juce::XmlElement* sampleRef, const juce::File& preset, AbletonSearch& search)
{
    if (sampleRef == nullptr)
        return {};
    const auto* fileRef = childNamed (*sampleRef, "FileRef");
    const auto& ref = fileRef != nullptr ? *fileRef : *sampleRef;
    const auto absolute = valueOf (ref, "Path").replaceCharacter ('\\', '/');
    auto relative = valueOf (ref, "RelativePath").replaceCharacter ('\\', '/');
    auto name = valueOf (ref, "Name");
    // The relative path is either a Value or a list of elements: Dir values "Samples" and "Kicks"
    // give "Samples/Kicks/", and the name "k.wav" then completes it to "Samples/Kicks/k.wav".
    if (relative.isEmpty())
        if (const auto* pieces = childNamed (ref, "RelativePath"))
            for (const auto* piece : pieces->getChildIterator())
                if (piece->getTagName().equalsIgnoreCase ("RelativePathElement"))
                    relative << piece->getStringAttribute ("Dir").replaceCharacter ('\\', '/') << "/";
    if (relative.isNotEmpty() && name.isNotEmpty() && ! relative.endsWithIgnoreCase (name))
        relative << (relative.endsWithChar ('/') ? "" : "/") << name;
    // Checked after the name is appended, so ".." in the name counts too. Clearing drops only this
    // route; the search by name still runs.
    if (climbs (relative))
        relative.clear();

    const bool absoluteIsLocal = absolute.isNotEmpty() && platform::isLocalFullPath (absolute);
    if (absoluteIsLocal && isFileAt (absolute))
        return juce::File (absolute).getFullPathName();

    const auto folder = preset.getParentDirectory();
    // Ends at the root, which is its own parent and is not tried: for a preset in /home/u, the
    // bases are /home/u and /home.
    if (relative.isNotEmpty())
        for (auto at = folder; at.isDirectory() && at.getParentDirectory() != at; at = at.getParentDirectory())
            if (const auto file = platform::resolveInside (at, relative); file != juce::File() && isPlainFile (file))
                return file.getFullPathName();

    if (name.isEmpty())
        name = fileNameOf (absolute.isNotEmpty() ? absolute : relative);
    // Cut to its last part, so a name holding folders cannot lead the lookups below elsewhere.
    name = fileNameOf (name);
    if (name.isNotEmpty() && name != "." && name != "..")
    {
        if (const auto beside = sampleFileFrom (folder, name); beside != juce::File() && isPlainFile (beside))
            return beside.getFullPathName();
        if (const auto found = search.find (folder, name); found.isNotEmpty())
            return found;
    }
    // Nothing was found: from here on the path only says what is missing, and it is not empty even
    // when the reference held no name.
    if (absoluteIsLocal)
        return juce::File (absolute).getFullPathName();
    const auto fallback = sampleFileFrom (folder, name.isNotEmpty() ? name : juce::String ("missing"));
    return fallback != juce::File() ? fallback.getFullPathName() : folder.getChildFile ("missing").getFullPathName();
}
} // namespace qv::sampler::importer
