#include "sampler/kits/UnfinishedSaves.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"
#include "platform/FolderLock.h"
#include "platform/Paths.h"
#include "platform/Worker.h"
#include "sampler/kits/KitFiles.h"

#include <algorithm>
#include <cerrno>
#include <set>

namespace qv::sampler::kits
{
namespace
{
const juce::Identifier recordTag ("UNFINISHED"), folderTag ("FOLDER"), copyTag ("COPY"), pathId ("path");

juce::File recordOf (const juce::File& kitFolder) { return kitFolder.getChildFile (unfinishedSaveName); }

/** A file or folder of the kit as the record names it: "." for the kit folder itself. */
juce::String recordedName (const juce::File& kitFolder, const juce::File& f)
{
    return f == kitFolder ? juce::String (".") : f.getRelativePathFrom (kitFolder).replaceCharacter ('\\', '/');
}

juce::File recordedFile (const juce::File& kitFolder, const juce::String& name)
{
    if (name == ".")
        return kitFolder;
    const auto f = platform::resolveInside (kitFolder, name);
    return f != juce::File() && platform::isInside (kitFolder, f) ? f : juce::File();
}

/** The full paths of every file the kit file names inside its folder. */
std::set<juce::String> namedByKitFile (const juce::File& kitFolder)
{
    std::set<juce::String> named;
    const auto xml = xml::parseFile (kitFolder.getChildFile (kitFileName));
    if (xml == nullptr)
        return named;
    for (auto* child : xml->getChildIterator())
    {
        const auto path = child->getStringAttribute (pathId);
        if (const auto f = resolveKitPath (kitFolder, path); f != juce::File())
            named.insert (f.getFullPathName());
        else if (juce::File::isAbsolutePath (path))
            named.insert (juce::File (path).getFullPathName());
    }
    return named;
}

/** Deepest first. */
void sortDeepestFirst (std::vector<juce::File>& folders)
{
    std::sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
    {
        return a.getFullPathName().length() > b.getFullPathName().length();
    });
}

/** Folders below root, root too, without following links. */
juce::Array<juce::File> foldersBelow (const juce::File& root)
{
    auto found = files::findChildren (root, juce::File::findDirectories, true, "*", juce::File::FollowSymlinks::no);
    found.insert (0, root);
    return found;
}
} // namespace

juce::String makeFolders (const juce::File& folder, std::vector<juce::File>& made)
{
    std::vector<juce::File> missing;
    for (auto dir = folder; ! dir.isDirectory() && dir != dir.getParentDirectory(); dir = dir.getParentDirectory())
    {
        if (dir.exists())
            return files::reasonFor (EACCES); // a file stands where a folder must go
        missing.push_back (dir);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
    {
        errno = 0;
        const auto result = it->createDirectory();
        const int error = errno; // JUCE's Result keeps only the system's text
        if (it->isDirectory())
        {
            // Made by another save of a kit beside this one at the same moment: theirs to take back.
            if (result.wasOk() && error != EEXIST)
                made.push_back (*it);
            continue;
        }
        return files::reasonFor (error != 0 ? error : ENOTDIR);
    }
    return {};
}

KitFolderHold::KitFolderHold (const juce::File& folder, int timeoutMs)
{
    const auto until = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    // A folder another save made and took back while this one waited for it is made again.
    for (;;)
    {
        if (why = makeFolders (folder, madeFolders); why.isNotEmpty())
            return;
        const auto left = (int) std::max (0.0, until - juce::Time::getMillisecondCounterHiRes());
        lock = std::make_unique<platform::FolderLock> (folder, left);
        if (lock->isLocked())
            return;
        const bool busy = lock->wasHeldElsewhere();
        lock.reset();
        if (busy || juce::Time::getMillisecondCounterHiRes() > until)
        {
            why = anotherSaveUnderWay;
            return;
        }
        // A folder that cannot be opened to be held cannot be looked into to be saved either.
        if (folder.isDirectory())
        {
            why = files::reasonFor (EACCES);
            return;
        }
    }
}

KitFolderHold::~KitFolderHold() = default;

bool KitFolderHold::isHeld() const noexcept { return lock != nullptr && lock->isLocked(); }

std::vector<juce::File> takeBackUnfinishedSave (const juce::File& kitFolder, bool removeFolders)
{
    std::vector<juce::File> folders;
    const auto record = recordOf (kitFolder);
    if (record.existsAsFile())
    {
        if (const auto xml = xml::parseFile (record); xml != nullptr && xml->hasTagName (recordTag.toString()))
        {
            // A save killed after its kit file took its place but before its record went: what
            // the kit file names stays.
            const auto named = namedByKitFile (kitFolder);
            for (auto* entry : xml->getChildWithTagNameIterator (copyTag.toString()))
                if (const auto f = recordedFile (kitFolder, entry->getStringAttribute (pathId));
                    f != juce::File() && f != kitFolder && ! f.isDirectory() && named.count (f.getFullPathName()) == 0)
                    f.deleteFile();
            for (auto* entry : xml->getChildWithTagNameIterator (folderTag.toString()))
                if (const auto f = recordedFile (kitFolder, entry->getStringAttribute (pathId)); f != juce::File())
                    folders.push_back (f);
        }
        record.deleteFile();
    }
    // The folder is held: a temporary in it is no live save's, whatever its age.
    const auto now = juce::Time::getCurrentTime() + juce::RelativeTime::days (1);
    files::removeTemporaries (kitFolder, now, false);
    files::removeTemporaries (kitFolder.getChildFile ("samples"), now, false);

    sortDeepestFirst (folders);
    std::vector<juce::File> standing;
    for (const auto& f : folders)
    {
        if (removeFolders)
            f.deleteFile(); // only while empty
        if (f.isDirectory())
            standing.push_back (f);
    }
    std::reverse (standing.begin(), standing.end());
    return standing;
}

juce::String recordSave (const juce::File& kitFolder, const std::vector<juce::File>& madeFolders, const std::vector<juce::File>& copies)
{
    juce::XmlElement xml (recordTag.toString());
    for (const auto& f : madeFolders)
        if (f == kitFolder || f.isAChildOf (kitFolder))
            xml.createNewChildElement (folderTag.toString())->setAttribute (pathId, recordedName (kitFolder, f));
    for (const auto& f : copies)
        xml.createNewChildElement (copyTag.toString())->setAttribute (pathId, recordedName (kitFolder, f));
    return files::writeXml (recordOf (kitFolder), xml).reason;
}

void endRecord (const juce::File& kitFolder) { recordOf (kitFolder).deleteFile(); }

void sweepUnfinishedSaves (const juce::File& kitsRoot, const juce::Array<juce::File>& otherRoots, juce::Time olderThan,
                           const std::function<bool()>& stop)
{
    const auto stopped = [&stop] { return stop && stop(); };
    if (kitsRoot.isDirectory())
        for (const auto& folder : foldersBelow (kitsRoot))
        {
            if (stopped())
                return;
            if (! recordOf (folder).existsAsFile())
                continue;
            // Not at once: a live save holds it, and its record is its own.
            const platform::FolderLock hold (folder, 0);
            if (hold.isLocked())
                takeBackUnfinishedSave (folder, true);
        }
    auto roots = otherRoots;
    roots.insert (0, kitsRoot);
    for (const auto& root : roots)
        if (! stopped() && root != juce::File())
            files::removeTemporaries (root, olderThan, true, stop);
}

void sweepOnceAtStart (const juce::File& kitsRoot, const juce::Array<juce::File>& otherRoots)
{
    static std::atomic<bool> started { false };
    if (started.exchange (true))
        return;
    // Left to the end of the process; its destructor asks the sweep to stop and waits a little.
    static platform::Worker worker ("Tembrix sweep", 2000);
    worker.start ([kitsRoot, otherRoots] (const platform::Worker::Control& control)
    {
        sweepUnfinishedSaves (kitsRoot, otherRoots, juce::Time::getCurrentTime() - juce::RelativeTime::hours (1),
                              [&control] { return control.shouldStop(); });
    });
}
} // namespace qv::sampler::kits
