#include "sampler/kits/UnfinishedSaves.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/xml/SafeXml.h"
#include "platform/FolderLock.h"
#include "platform/Paths.h"
#include "platform/Worker.h"
#include "sampler/dsp/ZoneList.h"
#include "sampler/kits/FileIdentity.h"
#include "sampler/kits/KitFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <set>

#if JUCE_WINDOWS
 #include <filesystem>
#else
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace qv::sampler::kits
{
namespace
{
const juce::Identifier recordTag ("UNFINISHED"), folderTag ("FOLDER"), copyTag ("COPY"), pathId ("path");
const juce::Identifier installTag ("INSTALLING"), fileTag ("FILE");
const juce::String samplesName ("samples");

// What one save plans at most: a copy for each sound of a full kit, and the kit folder and its
// samples folder when it made them.
constexpr int maxRecordedCopies = maxZones;
constexpr int maxRecordedFolders = 2;
// A recorded copy is "samples/" and a file name of at most 255 bytes, each of which JUCE writes
// as six at most ("&quot;"), on a line of its own: 2 KiB an entry holds any record a save writes.
constexpr size_t maxRecordBytes = (size_t) (maxRecordedCopies + maxRecordedFolders + 1) * 2048;
// An install's names are a bundle's, deeper than a save's copies but as many as its entries at
// most: a kilobyte an entry on average is room for paths far longer than any bundle of ours.
constexpr size_t maxInstallRecordBytes = (size_t) maxInstallRecordEntries * 1024;

juce::File recordOf (const juce::File& kitFolder) { return kitFolder.getChildFile (unfinishedSaveName); }

/** A file or folder of the kit as the record names it: "." for the kit folder itself. */
juce::String recordedName (const juce::File& kitFolder, const juce::File& f)
{
    return f == kitFolder ? juce::String (".") : f.getRelativePathFrom (kitFolder).replaceCharacter ('\\', '/');
}

/** The pieces of a recorded name, "" and "." left out. */
juce::StringArray piecesOf (const juce::String& name)
{
    juce::StringArray pieces;
    pieces.addTokens (name, "/\\", {});
    pieces.removeString (".");
    pieces.removeEmptyStrings();
    return pieces;
}

bool holdsKitFile (const juce::File& folder) { return standingAt (folder.getChildFile (kitFileName)) != Standing::nothing; }

/** A folder strictly between root and folder holds a kit file: folder lies inside another kit
    (its samples folder, a folder in it, a kit inside it), and a save of that kit plans nothing
    there. */
bool insideAnotherKit (const juce::File& root, const juce::File& folder)
{
    for (auto dir = folder.getParentDirectory(); dir != root && dir.isAChildOf (root); dir = dir.getParentDirectory())
        if (holdsKitFile (dir))
            return true;
    return false;
}

/** Only what a save that made this folder and was killed before its kit file took its place can
    have left there: its samples folder of plain files, its record and the writer's temporaries.
    Anything else (a kit below it, a folder of the user's) says a record claims a folder that is
    no new kit's. */
bool holdsOnlyANewSavesFiles (const juce::File& kitFolder)
{
    for (const auto& f : files::findChildren (kitFolder, juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
    {
        const auto name = f.getFileName();
        const auto standing = standingAt (f);
        if (name == samplesName && standing == Standing::folder)
        {
            for (const auto& g : files::findChildren (f, juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
                if (standingAt (g) != Standing::file)
                    return false;
            continue;
        }
        if (standing != Standing::file || (name != unfinishedSaveName && ! files::isTemporaryName (name)))
            return false;
    }
    return true;
}

/** What a record lists that a save of this kit can have made: copies, plain files directly in
    its samples folder (a real folder, no kit of its own), never its kit file; and the kit folder
    and its samples folder. */
struct Planned
{
    std::vector<juce::File> copies, folders;
};

/** The record in kitFolder when it counts: a plain file (no link) within what one save can plan,
    in a kit's own folder (one that holds its kit file, or the new folder the record says the save
    made), not inside another kit below within. Anything else is set aside unread: left as it
    is, for it may be no record of ours (and a save of this kit writes its own over it). */
std::optional<Planned> readRecord (const juce::File& kitFolder, const juce::File& within)
{
    const auto record = recordOf (kitFolder);
    if (standingAt (kitFolder) != Standing::folder || standingAt (record) != Standing::file || record.getSize() > (juce::int64) maxRecordBytes)
        return std::nullopt;
    if (within != juce::File() && (! kitFolder.isAChildOf (within) || insideAnotherKit (within, kitFolder)))
        return std::nullopt;
    xml::Limits limits;
    limits.maxBytes = maxRecordBytes;
    limits.maxElements = maxRecordedCopies + maxRecordedFolders + 1;
    const auto xml = xml::parseFile (record, limits);
    if (xml == nullptr || ! xml->hasTagName (recordTag.toString()))
        return std::nullopt;

    Planned planned;
    bool madeTheFolder = false;
    int copies = 0, folders = 0;
    const auto samples = kitFolder.getChildFile (samplesName);
    const bool samplesAreItsOwn = standingAt (samples) == Standing::folder && ! holdsKitFile (samples);
    for (auto* entry : xml->getChildIterator())
    {
        const auto pieces = piecesOf (entry->getStringAttribute (pathId));
        if (entry->hasTagName (folderTag.toString()))
        {
            if (++folders > maxRecordedFolders)
                return std::nullopt;
            if (pieces.isEmpty())
                madeTheFolder = true;
            else if (pieces.size() == 1 && pieces[0] == samplesName && standingAt (samples) == Standing::folder)
                planned.folders.push_back (samples);
            continue;
        }
        if (! entry->hasTagName (copyTag.toString()) || ++copies > maxRecordedCopies)
            return std::nullopt;
        if (! samplesAreItsOwn || pieces.size() != 2 || pieces[0] != samplesName || pieces[1] == ".."
            || pieces[1].equalsIgnoreCase (kitFileName) || pieces[1] == unfinishedSaveName)
            continue;
        if (const auto f = samples.getChildFile (pieces[1]); standingAt (f) == Standing::file)
            planned.copies.push_back (f);
    }
    if (! holdsKitFile (kitFolder) && ! (madeTheFolder && holdsOnlyANewSavesFiles (kitFolder)))
        return std::nullopt;
    if (madeTheFolder)
        planned.folders.insert (planned.folders.begin(), kitFolder);
    return planned;
}

void collectNamed (const juce::File& kitFolder, const juce::XmlElement& element, std::set<FileIdentity>& named)
{
    for (auto* child : element.getChildIterator())
    {
        const auto path = child->getStringAttribute (pathId);
        juce::File f;
        if (path.startsWith (kitPathPrefix))
            f = kitFolder.getChildFile (path.substring ((int) std::strlen (kitPathPrefix)).replaceCharacter ('\\', '/'));
        else if (platform::isLocalFullPath (path))
            f = juce::File (path);
        if (f != juce::File())
            if (const auto id = identityOf (f))
                named.insert (*id);
        collectNamed (kitFolder, *child, named);
    }
}

/** The files the kit file as it stands plays (and the kit file itself), by identity, however it
    spells them; nothing at all when a kit file stands that cannot be read, so that then no copy
    is taken back. */
std::optional<std::set<FileIdentity>> namedByKitFile (const juce::File& kitFolder)
{
    std::set<FileIdentity> named;
    const auto kitFile = kitFolder.getChildFile (kitFileName);
    if (standingAt (kitFile) == Standing::nothing)
        return named;
    const auto xml = xml::parseFile (kitFile);
    if (xml == nullptr)
        return std::nullopt;
    if (const auto id = identityOf (kitFile))
        named.insert (*id);
    collectNamed (kitFolder, *xml, named);
    return named;
}

/** The writer's temporaries of the kit: in its folder, and in its samples folder while that is a
    folder of its own (not a link to elsewhere, where another kit's save may be writing, nor a kit
    or a new kit's save of its own). The folder is held: a temporary there is no live save's. */
void removeOwnTemporaries (const juce::File& kitFolder)
{
    const auto now = juce::Time::getCurrentTime() + juce::RelativeTime::days (1);
    files::removeTemporaries (kitFolder, now, false);
    const auto samples = kitFolder.getChildFile (samplesName);
    if (standingAt (samples) == Standing::folder && ! holdsKitFile (samples) && standingAt (recordOf (samples)) == Standing::nothing)
        files::removeTemporaries (samples, now, false);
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

/** One folder made: 0, EEXIST when a folder stands there already (another save's, made this
    moment), or the errno. */
int makeFolder (const juce::File& dir)
{
   #if JUCE_WINDOWS
    std::error_code error;
    if (std::filesystem::create_directory (std::filesystem::path (dir.getFullPathName().toWideCharPointer()), error))
        return 0;
    if (! error)
        return EEXIST;
    return dir.getParentDirectory().isDirectory() ? EACCES : ENOENT;
   #else
    if (::mkdir (dir.getFullPathName().toRawUTF8(), 0777) == 0)
        return 0;
    const int error = errno;
    if (error == EEXIST && ! leadsToFolder (dir))
        return EACCES; // a file stands where a folder must go
    return error;
   #endif
}

/** Whether the record in kitFolder is an install's (read no further than its opening). */
bool isInstallRecord (const juce::File& kitFolder)
{
    const auto record = recordOf (kitFolder);
    if (standingAt (record) != Standing::file)
        return false;
    juce::FileInputStream in (record);
    if (! in.openedOk())
        return false;
    juce::MemoryBlock head;
    in.readIntoMemoryBlock (head, 512);
    return head.toString().contains ("<" + installTag.toString());
}

/** A killed install's kit taken back, as the header says: nothing when the record is set aside
    or its kit file stands (the install's kit is whole; only the record goes); else every file
    and folder it lists, then the kit folder while empty with removeFolders, else answered as
    standing, for the save about to run there, which counts it as its own. */
std::vector<juce::File> takeBackInstall (const juce::File& kitFolder, bool removeFolders, const juce::File& within)
{
    const auto record = recordOf (kitFolder);
    const auto setAside = [&kitFolder]
    {
        removeOwnTemporaries (kitFolder);
        return std::vector<juce::File>();
    };
    if (standingAt (kitFolder) != Standing::folder || standingAt (record) != Standing::file
        || record.getSize() > (juce::int64) maxInstallRecordBytes)
        return setAside();
    if (within != juce::File() && (! kitFolder.isAChildOf (within) || insideAnotherKit (within, kitFolder)))
        return setAside();
    xml::Limits limits;
    limits.maxBytes = maxInstallRecordBytes;
    limits.maxElements = maxInstallRecordEntries + 1;
    const auto xml = xml::parseFile (record, limits);
    if (xml == nullptr || ! xml->hasTagName (installTag.toString()))
        return setAside();
    if (holdsKitFile (kitFolder))
    {
        record.deleteFile();
        return setAside();
    }

    std::set<juce::String> files, folders;
    bool madeTheFolder = false;
    for (auto* entry : xml->getChildIterator())
    {
        const auto pieces = piecesOf (entry->getStringAttribute (pathId));
        if (pieces.contains (".."))
            return setAside();
        if (entry->hasTagName (folderTag.toString()))
        {
            if (pieces.isEmpty())
                madeTheFolder = true;
            else
                folders.insert (pieces.joinIntoString ("/"));
        }
        else if (entry->hasTagName (fileTag.toString()) && ! pieces.isEmpty())
            files.insert (pieces.joinIntoString ("/"));
        else
            return setAside();
    }
    if (! madeTheFolder)
        return setAside();
    // Only what the install was to write stands there, or the folder is no killed install's
    // (nor one it may take anything from).
    std::vector<juce::File> listedFiles, listedFolders;
    for (const auto& f : files::findChildren (kitFolder, juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto rel = f.getRelativePathFrom (kitFolder).replaceCharacter ('\\', '/');
        const auto standing = standingAt (f);
        if (standing == Standing::folder && folders.count (rel) > 0)
            listedFolders.push_back (f);
        else if (standing == Standing::file && files.count (rel) > 0)
            listedFiles.push_back (f);
        else if (standing != Standing::file || (rel != unfinishedSaveName && ! files::isTemporaryName (f.getFileName())))
            return setAside();
    }
    for (const auto& f : listedFiles)
        f.deleteFile();
    removeOwnTemporaries (kitFolder);
    for (const auto& f : files::findChildren (kitFolder, juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        if (files::isTemporaryName (f.getFileName()) && standingAt (f) == Standing::file)
            f.deleteFile();
    sortDeepestFirst (listedFolders);
    for (const auto& f : listedFolders)
        f.deleteFile(); // only while empty
    record.deleteFile();
    if (removeFolders)
        kitFolder.deleteFile();
    return kitFolder.isDirectory() ? std::vector<juce::File> { kitFolder } : std::vector<juce::File>();
}
} // namespace

juce::String makeFolders (const juce::File& folder, std::vector<juce::File>& made)
{
    // One look at each folder (whether a folder is there, links followed) and one make of each
    // missing one: a folder another save makes between the look and the make is found by the
    // make, and used. One that another save takes back meanwhile is looked for again.
    for (int round = 0; round < 16; ++round)
    {
        std::vector<juce::File> missing;
        for (auto dir = folder;; dir = dir.getParentDirectory())
        {
            const auto standing = standingAt (dir);
            if (standing == Standing::folder || (standing == Standing::link && leadsToFolder (dir)))
                break;
            if (standing != Standing::nothing)
                return files::reasonFor (EACCES); // a file stands where a folder must go
            if (dir == dir.getParentDirectory())
                return files::reasonFor (ENOENT);
            missing.push_back (dir);
        }
        int error = 0;
        for (auto it = missing.rbegin(); it != missing.rend() && error == 0; ++it)
        {
            error = makeFolder (*it);
            if (error == 0)
                made.push_back (*it);
            else if (error == EEXIST)
                error = 0; // the other save's, to take back as it sees fit
        }
        if (error != ENOENT)
            return files::reasonFor (error);
    }
    return files::reasonFor (ENOENT);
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
        {
            // The folder itself, as it is now that it is held, to tell it from whatever the path
            // names later.
            path = folder;
            if (const auto id = identityOf (folder))
            {
                device = id->device;
                number = id->number;
            }
           #if ! JUCE_WINDOWS
            descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            struct stat info;
            if (descriptor >= 0 && (::fstat (descriptor, &info) != 0 || (std::uint64_t) info.st_dev != device || (std::uint64_t) info.st_ino != number))
            {
                ::close (descriptor);
                descriptor = -1;
            }
           #endif
            return;
        }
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

KitFolderHold::~KitFolderHold()
{
   #if ! JUCE_WINDOWS
    if (descriptor >= 0)
        ::close (descriptor);
   #endif
}

bool KitFolderHold::isHeld() const noexcept { return lock != nullptr && lock->isLocked(); }

bool KitFolderHold::stillHere() const
{
    if (! isHeld() || standingAt (path) != Standing::folder)
        return false;
    const auto id = identityOf (path);
    return id && id->device == device && id->number == number;
}

juce::String KitFolderHold::makeInside (const juce::String& rel, std::vector<juce::String>& made) const
{
    const auto pieces = piecesOf (rel);
    if (pieces.contains (".."))
        return files::reasonFor (EACCES);
    juce::String below;
    for (const auto& piece : pieces)
    {
        below = below.isEmpty() ? piece : below + "/" + piece;
        if (! stillHere())
            return files::reasonFor (ENOENT);
       #if JUCE_WINDOWS
        const auto error = makeFolder (path.getChildFile (below));
       #else
        // Made in the folder held, wherever it is: a folder of the path that has gone is never
        // made again, and one moved away makes its folder where it went (and no write follows).
        int error = descriptor >= 0 && ::mkdirat (descriptor, below.toRawUTF8(), 0777) == 0 ? 0 : (descriptor >= 0 ? errno : EBADF);
        if (error == EEXIST)
        {
            // One there already is used as a save writes through it, a link to a folder too.
            struct stat info;
            if (::fstatat (descriptor, below.toRawUTF8(), &info, 0) != 0 || ! S_ISDIR (info.st_mode))
                error = EACCES; // a file stands where a folder must go
        }
       #endif
        if (error == 0)
            made.push_back (below);
        else if (error != EEXIST)
            return files::reasonFor (error);
    }
    return {};
}

bool KitFolderHold::moveTo (const juce::File& target, bool& taken)
{
    taken = false;
    if (! stillHere())
        return false;
    int error = 0;
   #if JUCE_LINUX
    error = ::renameat2 (AT_FDCWD, path.getFullPathName().toRawUTF8(), AT_FDCWD, target.getFullPathName().toRawUTF8(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    if (error == EEXIST)
        taken = true;
    if (error == EINVAL || error == ENOSYS || error == ENOTSUP)
   #else
    error = -1;
    if (error != 0)
   #endif
    {
        // A disk that cannot refuse a name that is taken: looked at first, which leaves only the
        // moment between the look and the rename.
        if (standingAt (target) != Standing::nothing)
            taken = true;
        else
            error = path.moveFileTo (target) ? 0 : EACCES;
    }
    if (error != 0 || taken)
        return false;
    path = target;
    return true;
}

void KitFolderHold::removeInside (const juce::String& rel, bool folder) const
{
    if (stillHere())
    {
        const auto f = path.getChildFile (rel);
        if (standingAt (f) == (folder ? Standing::folder : Standing::file))
            f.deleteFile();
        return;
    }
   #if ! JUCE_WINDOWS
    // Each folder on the way opened without following a link, so nothing outside is reached.
    const auto pieces = piecesOf (rel);
    if (descriptor < 0 || pieces.isEmpty() || pieces.contains (".."))
        return;
    int dir = ::dup (descriptor);
    for (int i = 0; dir >= 0 && i < pieces.size() - 1; ++i)
    {
        const int next = ::openat (dir, pieces[i].toRawUTF8(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close (dir);
        dir = next;
    }
    if (dir < 0)
        return;
    struct stat info;
    const auto last = pieces[pieces.size() - 1].toRawUTF8();
    if (::fstatat (dir, last, &info, AT_SYMLINK_NOFOLLOW) == 0 && (folder ? S_ISDIR (info.st_mode) : S_ISREG (info.st_mode)))
        ::unlinkat (dir, last, folder ? AT_REMOVEDIR : 0);
    ::close (dir);
   #endif
}

std::vector<juce::File> takeBackUnfinishedSave (const juce::File& kitFolder, bool removeFolders, const juce::File& within)
{
    if (isInstallRecord (kitFolder))
        return takeBackInstall (kitFolder, removeFolders, within);
    std::vector<juce::File> folders;
    if (const auto planned = readRecord (kitFolder, within))
    {
        // A save killed after its kit file took its place but before its record went: what the
        // kit file plays stays.
        if (const auto named = namedByKitFile (kitFolder))
            for (const auto& f : planned->copies)
                if (const auto id = identityOf (f); id && named->count (*id) == 0)
                    f.deleteFile();
        folders = planned->folders;
        recordOf (kitFolder).deleteFile();
    }
    removeOwnTemporaries (kitFolder);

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

void endRecord (const KitFolderHold& hold) { hold.removeInside (unfinishedSaveName); }

juce::String recordInstall (const juce::File& kitFolder, const juce::StringArray& folders, const juce::StringArray& files)
{
    if (folders.size() + files.size() + 1 > maxInstallRecordEntries)
        return files::reasonFor (ENAMETOOLONG);
    juce::XmlElement xml (installTag.toString());
    xml.createNewChildElement (folderTag.toString())->setAttribute (pathId, ".");
    for (const auto& f : folders)
        xml.createNewChildElement (folderTag.toString())->setAttribute (pathId, f);
    for (const auto& f : files)
        xml.createNewChildElement (fileTag.toString())->setAttribute (pathId, f);
    // Never one the take-back would set aside unread, leaving a killed install's kit for good.
    if (xml.toString().getNumBytesAsUTF8() > maxInstallRecordBytes)
        return files::reasonFor (ENAMETOOLONG);
    return files::writeXml (recordOf (kitFolder), xml).reason;
}

void sweepUnfinishedSaves (const juce::File& kitsRoot, const juce::Array<juce::File>& otherRoots, juce::Time olderThan,
                           const std::function<bool()>& stop)
{
    const auto stopped = [&stop] { return stop && stop(); };
    if (kitsRoot.isDirectory())
        for (const auto& folder : foldersBelow (kitsRoot))
        {
            if (stopped())
                return;
            // An install's folder killed before its record was in place, under the name of the
            // writer's temporaries that no user's folder has: nothing in it but temporaries.
            if (files::isTemporaryName (folder.getFileName()) && standingAt (recordOf (folder)) == Standing::nothing)
            {
                const platform::FolderLock hold (folder, 0);
                if (hold.isLocked())
                {
                    files::removeTemporaries (folder, juce::Time::getCurrentTime() + juce::RelativeTime::days (1), false);
                    folder.deleteFile(); // only while empty
                }
                continue;
            }
            // No kit is the kits folder itself, nor lies inside another kit: a record there is
            // no save's of a kit.
            if (folder == kitsRoot || standingAt (recordOf (folder)) == Standing::nothing || insideAnotherKit (kitsRoot, folder))
                continue;
            // Not at once: a live save holds it, and its record is its own.
            const platform::FolderLock hold (folder, 0);
            if (hold.isLocked())
                takeBackUnfinishedSave (folder, true, kitsRoot);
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
