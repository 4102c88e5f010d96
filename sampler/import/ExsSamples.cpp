// Finding the samples a Logic instrument names. Instruments move between machines with their
// stored folders left behind, so a sample is looked for beside the instrument, one folder up and
// in the library folders, first directly and then through an index of every file name below
// each folder. The index is built once per folder and shared by the process's imports; its walk
// runs outside the lock, so an import that needs another folder, or none, never waits on it.

#include "sampler/import/Exs.h"

#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "sampler/import/Source.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace qv::sampler::importer
{
namespace
{
namespace fs = std::filesystem;
using Index = std::map<std::string, std::string>; // file name to the full path of the first met

struct SampleIndex
{
    std::mutex lock;
    std::map<juce::String, std::shared_ptr<const Index>> folders;
    bool libraryFoldersSet = false;
    juce::Array<juce::File> libraryFolders;
    std::atomic<int> walks { 0 };
};

SampleIndex& sampleIndex()
{
    static auto* index = new SampleIndex(); // lives to the end of the process, like the imports that use it
    return *index;
}

juce::Array<juce::File> defaultLibraryFolders()
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return { home.getChildFile ("Music/Audio Music Apps/Samples"), home.getChildFile ("Music/Audio Music Apps/Sampler Instruments"),
             juce::File ("/Library/Application Support/Logic/EXS Factory Samples"),
             juce::File ("/Library/Application Support/Logic/Sampler Instruments") };
}

/** Every file name below folder with the path of its first file, over at most maxExsIndexFiles
    files, never through a link; names that are not valid UTF-8 are left out. */
std::shared_ptr<const Index> walk (const juce::File& folder, const std::atomic<bool>* stop)
{
    auto index = std::make_shared<Index>();
    std::vector<fs::path> pending { fs::u8path (folder.getFullPathName().toStdString()) };
    int visited = 0, entries = 0;
    while (! pending.empty() && visited <= maxExsIndexFiles)
    {
        const auto dir = pending.back();
        pending.pop_back();
        std::error_code e;
        for (fs::directory_iterator it (dir, fs::directory_options::skip_permission_denied, e), end; ! e && it != end; it.increment (e))
        {
            // Folders count too, so a tree of empty folders ends the walk as soon as files would.
            if (++entries > 4 * maxExsIndexFiles)
                return index;
            if (stop != nullptr && stop->load (std::memory_order_relaxed))
                return nullptr;
            const auto status = it->symlink_status (e);
            if (e)
                break;
            if (fs::is_directory (status))
            {
                pending.push_back (it->path());
                continue;
            }
            if (! fs::is_regular_file (status))
                continue;
            if (++visited > maxExsIndexFiles)
                break;
            auto name = it->path().filename().string();
            auto full = it->path().string();
            if (xml::isValidUtf8 (full.data(), full.size()))
                index->emplace (std::move (name), std::move (full));
        }
    }
    return index;
}

/** The file of that name in the folder's index, walking the folder when it has no index yet. */
juce::File lookUp (const juce::File& folder, const juce::String& name, const std::atomic<bool>* stop)
{
    auto& shared = sampleIndex();
    const auto key = folder.getFullPathName();
    std::shared_ptr<const Index> index;
    {
        std::lock_guard<std::mutex> hold (shared.lock);
        if (const auto it = shared.folders.find (key); it != shared.folders.end())
            index = it->second;
    }
    if (index == nullptr)
    {
        auto walked = walk (folder, stop);
        if (walked == nullptr)
            return {}; // stopped: a part of a walk is no index to keep
        ++shared.walks;
        std::lock_guard<std::mutex> hold (shared.lock);
        index = shared.folders.emplace (key, std::move (walked)).first->second; // a walk that finished first stays
    }
    const auto it = index->find (name.toStdString());
    if (it == index->end())
        return {};
    const juce::File file (juce::String::fromUTF8 (it->second.data(), (int) it->second.size()));
    if (isPlainFile (file))
        return file;
    // The file went since the walk: the folder is walked afresh by the next search.
    std::lock_guard<std::mutex> hold (shared.lock);
    if (const auto at = shared.folders.find (key); at != shared.folders.end() && at->second == index)
        shared.folders.erase (at);
    return {};
}

/** The stored folder is a path of the machine that wrote the instrument; only a full local one
    is tried, so a file never picks a server or a device. */
bool isStoredFullPath (const juce::String& folder)
{
    return folder.isNotEmpty() && (folder.startsWithChar ('/') || folder.startsWithChar ('\\')
                                   || (folder.length() >= 2 && juce::CharacterFunctions::isLetter (folder[0]) && folder[1] == ':'));
}
} // namespace

juce::Array<juce::File> exsLibraryFolders()
{
    auto& shared = sampleIndex();
    std::lock_guard<std::mutex> hold (shared.lock);
    return shared.libraryFoldersSet ? shared.libraryFolders : defaultLibraryFolders();
}

void setExsLibraryFolders (const juce::Array<juce::File>& folders)
{
    auto& shared = sampleIndex();
    std::lock_guard<std::mutex> hold (shared.lock);
    shared.libraryFolders = folders;
    shared.libraryFoldersSet = true;
}

void useDefaultExsLibraryFolders()
{
    auto& shared = sampleIndex();
    std::lock_guard<std::mutex> hold (shared.lock);
    shared.libraryFolders.clear();
    shared.libraryFoldersSet = false;
}

void refreshExsSampleIndex()
{
    auto& shared = sampleIndex();
    std::lock_guard<std::mutex> hold (shared.lock);
    shared.folders.clear();
}

int exsIndexWalks() { return sampleIndex().walks.load(); }

juce::File findExsSample (const juce::String& storedFolder, const juce::String& fileName, const juce::File& exsFile,
                          const std::atomic<bool>* stop)
{
    const auto name = fileNameOf (fileName);
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    if (isStoredFullPath (storedFolder))
    {
        const auto whole = storedFolder.replaceCharacter ('\\', '/').trimCharactersAtEnd ("/") + "/" + name;
        if (platform::isLocalFullPath (whole) && isPlainFile (juce::File (whole)))
            return juce::File (whole);
    }
    const auto folder = exsFile.getParentDirectory();
    juce::Array<juce::File> candidates { folder, folder.getParentDirectory() };
    candidates.addArray (exsLibraryFolders());
    for (const auto& candidate : candidates)
    {
        if (! platform::isLocalFullPath (candidate.getFullPathName()) || ! candidate.isDirectory())
            continue;
        if (const auto direct = sampleFileFrom (candidate, name); direct != juce::File() && isPlainFile (direct))
            return direct;
        if (const auto found = lookUp (candidate, name, stop); found != juce::File())
            return found;
    }
    return {};
}
} // namespace qv::sampler::importer
