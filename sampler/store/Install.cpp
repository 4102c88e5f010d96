#include "sampler/store/Install.h"

#include "framework/files/SafeZip.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/kits/AtomicFile.h"
#include "sampler/packs/InstalledPacks.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <mutex>

namespace qv::sampler::packs
{
namespace
{
/** What the archive's names tell before anything is written. */
struct Plan
{
    juce::String problem;
    juce::String topFolder; // the one folder every entry lies below, else empty
};

Plan checkNames (juce::ZipFile& zip, juce::int64 cap)
{
    Plan plan;
    juce::int64 declared = 0;
    bool single = true;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto name = files::normalisedEntryName (entry->filename);
        // A name that could only land outside the pack (a parent step, a root, a drive, a UNC or
        // device path), or that names no file at all, is no pack of ours: damaged, not a full disk.
        if (files::isRefusedEntryName (name) || files::entryKey (name).isEmpty())
            return { installMessages::damaged, {} };
        declared += juce::jmax ((juce::int64) 0, entry->uncompressedSize);
        if (entry->uncompressedSize > maxPackEntryBytes || declared > cap)
            return { installMessages::damaged, {} };
        const auto top = name.upToFirstOccurrenceOf ("/", false, false);
        if (i == 0)
            plan.topFolder = top;
        single = single && name.containsChar ('/') && top == plan.topFolder;
    }
    if (! single)
        plan.topFolder.clear();
    return plan;
}

/** The unpacking's sentence for a file or folder that could not be made, from the errno of the
    failure: a name too long for the disk is the archive's, not a full disk. */
juce::String unpackFailure (int error)
{
    switch (writeFaultOf (error))
    {
        case WriteFault::nameTooLong: return installMessages::nameTooLong;
        case WriteFault::notWritable: return installMessages::notWritable;
        case WriteFault::full:
        case WriteFault::other: break;
    }
    return installMessages::unpack;
}

/** Every entry below work, in archive order: empty, or the message of the first entry that cannot
    be written, would land outside work or holds more than it declares. Link entries are not
    recreated. */
juce::String extract (juce::ZipFile& zip, const std::vector<juce::uint32>& checksums, const juce::File& work, juce::int64 cap)
{
    if (! work.createDirectory().wasOk())
        return unpackFailure (errno);
    juce::int64 written = 0;
    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        if (entry->isSymbolicLink)
            continue;
        const auto name = files::normalisedEntryName (entry->filename);
        const auto destination = platform::resolveInside (work, name);
        // The names were checked; what is refused here still is the archive's doing (a name this
        // system's files cannot take), and the work folder holds no link that could lead out.
        if (destination == juce::File())
            return installMessages::damaged;
        if (! platform::isInside (work, destination))
            return installMessages::unpack;
        if (name.endsWithChar ('/'))
        {
            if (! destination.createDirectory().wasOk())
                return installMessages::unpack;
            continue;
        }
        const auto limit = juce::jmin (maxPackEntryBytes, cap - written, (juce::int64) entry->uncompressedSize);
        if (int error = 0; ! ensureFolder (destination.getParentDirectory(), &error))
            return unpackFailure (error);
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in == nullptr)
            return installMessages::unpack;
        int error = 0;
        // An entry inflating past what it declares, or unpacking to other bytes than its checksum
        // says, is a damaged pack, not a full disk.
        switch (files::writeCapped (*in, destination, limit, written, files::checksumAt (checksums, i), &error))
        {
            case files::EntryWrite::whole: break;
            case files::EntryWrite::overLimit:
            case files::EntryWrite::badChecksum: return installMessages::damaged;
            case files::EntryWrite::failed: return unpackFailure (error);
        }
    }
    return {};
}

/** A hidden name of this install's own beside the packs. */
juce::File privateFolder (const juce::File& root, const char* prefix)
{
    return root.getChildFile (juce::String (prefix) + juce::Uuid().toString());
}

bool isDirectChild (const juce::File& root, const juce::File& folder)
{
    return folder.getParentDirectory() == root && platform::isInside (root, folder);
}

/** The folder of an installed pack with this id (the last in folder-name order), or none. */
juce::File installedFolderOf (const juce::File& root, const juce::String& id)
{
    juce::File found;
    for (const auto& installed : listInstalledPacks())
        if (installed.id == id && isDirectChild (root, juce::File (installed.folder)))
            found = juce::File (installed.folder);
    return found;
}

/** name, or "name 2", "name 3"... : the first that nothing in root holds yet. */
juce::File freeFolder (const juce::File& root, const juce::String& name)
{
    auto candidate = root.getChildFile (name);
    for (int n = 2; candidate.exists() && n < 10000; ++n)
        candidate = root.getChildFile (name + " " + juce::String (n));
    return candidate.exists() ? juce::File() : candidate;
}

/** Moves source to target, keeping whatever target held until the new content is in place. */
bool replaceFolder (const juce::File& root, const juce::File& source, const juce::File& target)
{
    if (! target.exists())
        return source.moveFileTo (target);
    const auto aside = privateFolder (root, ".replacing-");
    if (! target.moveFileTo (aside))
        return false;
    if (! source.moveFileTo (target))
    {
        aside.moveFileTo (target);
        return false;
    }
    aside.deleteRecursively (false);
    return true;
}

bool writeRecord (const juce::File& folder, const Pack& pack)
{
    juce::DynamicObject::Ptr record = new juce::DynamicObject();
    record->setProperty ("id", pack.id);
    record->setProperty ("version", pack.version);
    const auto text = juce::JSON::toString (juce::var (record.get()), false);
    return kits::replaceAtomically (folder.getChildFile ("pack.json"), [&text] (juce::OutputStream& out)
                                    { return out.writeText (text, false, false, "\r\n"); });
}

// Choosing the target and moving into it is one step within the process, so two installs never
// pick the same free name.
std::mutex placing;
} // namespace

WriteFault writeFaultOf (int error)
{
    switch (error)
    {
        case ENAMETOOLONG: return WriteFault::nameTooLong;
        case ENOSPC:
        case EDQUOT: return WriteFault::full;
        case EROFS:
        case EACCES:
        case EPERM: return WriteFault::notWritable;
        default: return WriteFault::other;
    }
}

juce::int64 packByteCap (const Pack& pack) { return byteCapFor (announcedBytes (pack)); }

juce::int64 byteCapFor (juce::int64 announced)
{
    if (announced < 0 || announced > maxPackBytes)
        return maxPackBytes;
    return std::min (maxPackBytes, 2 * announced + ((juce::int64) 16 << 20));
}

void removeStaleWork (juce::RelativeTime maxAge)
{
    const auto root = packsFolder();
    if (root == juce::File() || ! root.isDirectory())
        return;
    const auto cutoff = juce::Time::getCurrentTime() - maxAge;
    for (const auto& entry : juce::RangedDirectoryIterator (root, false, ".*", juce::File::findFilesAndDirectories))
    {
        const auto item = entry.getFile();
        const auto name = item.getFileName();
        const bool work = (name.startsWith (".unpacking-") && item.isDirectory())
                          || (name.startsWith (".download-") && name.endsWith (".zip") && item.existsAsFile());
        if (work && item.getLastModificationTime() < cutoff && ! item.isSymbolicLink())
            item.isDirectory() ? (void) item.deleteRecursively (false) : (void) item.deleteFile();
    }
}

juce::String packFolderName (const Pack& pack)
{
    const auto name = juce::File::createLegalFileName (pack.name.isNotEmpty() ? pack.name : pack.id);
    if (name.trim().isEmpty() || name.containsOnly (". ") || platform::isReservedDeviceName (name))
        return {};
    return name;
}

juce::String install (const juce::File& archive, const Pack& pack)
{
    if (! archive.existsAsFile())
        return installMessages::notAPack;
    const auto cap = packByteCap (pack);
    files::ZipLimits limits;
    limits.maxEntries = maxPackEntries;
    limits.maxTotalBytes = cap;
    // Opened once: the archive checked is the one unpacked.
    auto opened = platform::openPlainFile (archive);
    if (opened == nullptr)
        return installMessages::notAPack;
    if (files::checkZip (*opened, limits) != files::ZipProblem::none)
        return installMessages::damaged;
    const auto checksums = files::entryChecksums (*opened);
    juce::ZipFile zip (opened.release(), true);
    if (zip.getNumEntries() <= 0)
        return installMessages::notAPack;
    if (checksums.size() != (size_t) zip.getNumEntries())
        return installMessages::damaged;

    const auto plan = checkNames (zip, cap);
    if (plan.problem.isNotEmpty())
        return plan.problem;

    const auto root = packsFolder();
    if (root == juce::File() || ! ensureFolder (root))
        return installMessages::unpack;

    const auto folderName = packFolderName (pack);
    if (folderName.isEmpty() || ! isValidPackId (pack.id))
        return installMessages::place;

    const auto work = privateFolder (root, ".unpacking-");
    struct Cleanup
    {
        juce::File folder;
        ~Cleanup() { folder.deleteRecursively (false); }
    } cleanup { work };

    if (const auto failure = extract (zip, checksums, work, cap); failure.isNotEmpty())
        return failure;

    const auto source = plan.topFolder.isNotEmpty() ? platform::resolveInside (work, plan.topFolder) : work;
    if (source == juce::File() || ! source.isDirectory())
        return installMessages::place;

    // The record goes in before the folder moves into place: a pack folder is never seen without
    // it, so another install looking for this pack's folder by its id always finds it.
    if (! writeRecord (source, pack))
        return installMessages::record;

    const std::lock_guard<std::mutex> guard (placing);
    auto target = installedFolderOf (root, pack.id);
    if (target == juce::File())
        target = freeFolder (root, folderName);
    if (target == juce::File() || ! isDirectChild (root, target) || ! replaceFolder (root, source, target))
        return installMessages::place;
    return {};
}
} // namespace qv::sampler::packs
