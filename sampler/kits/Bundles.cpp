#include "sampler/kits/Bundles.h"

#include "framework/files/Listing.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "sampler/kits/AtomicFile.h"
#include "sampler/kits/KitFiles.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace qv::sampler::kits
{
namespace
{
const juce::String presetsPrefix ("presets/"), kitsPrefix ("kits/"), presetExtension (".tbpreset");

presets::Store storeAt (const juce::File& root) { return { root, presetExtension }; }

uint32_t littleEndian32 (const uint8_t* p) { return (uint32_t) p[0] | ((uint32_t) p[1] << 8) | ((uint32_t) p[2] << 16) | ((uint32_t) p[3] << 24); }
uint16_t littleEndian16 (const uint8_t* p) { return (uint16_t) (p[0] | (p[1] << 8)); }

bool readAt (juce::FileInputStream& in, juce::int64 at, void* into, int bytes)
{
    return at >= 0 && in.setPosition (at) && in.read (into, bytes) == bytes;
}

/** The central directory JUCE's reader would walk from an end record at eocd: whether its entry
    count and every name are acceptable. */
bool directoryIsSafe (juce::FileInputStream& in, juce::int64 eocd, int maxEntries)
{
    uint8_t record[22];
    if (! readAt (in, eocd, record, 22))
        return true; // JUCE reads nothing from a cut record either
    const int count = littleEndian16 (record + 10);
    juce::int64 offset = littleEndian32 (record + 16);
    const auto length = in.getTotalLength();
    if (offset >= 4)
    {
        uint8_t sig[4];
        if (! (readAt (in, offset, sig, 4) && littleEndian32 (sig) == 0x02014b50))
            if (readAt (in, offset - 4, sig, 4) && littleEndian32 (sig) == 0x02014b50)
                offset -= 4;
    }
    if (offset < 0 || offset >= length)
        return true;
    if (count > maxEntries)
        return false;
    juce::int64 pos = offset;
    std::vector<char> name;
    for (int i = 0; i < count; ++i)
    {
        uint8_t header[46];
        if (pos + 46 > length || ! readAt (in, pos, header, 46))
            break;
        const int nameLength = littleEndian16 (header + 28);
        if (pos + 46 + nameLength > length)
            break;
        name.resize ((size_t) nameLength);
        if (nameLength > 0 && in.read (name.data(), nameLength) != nameLength)
            break;
        if (! xml::isValidUtf8 (name.data(), name.size()))
            return false;
        pos += 46 + nameLength + littleEndian16 (header + 30) + littleEndian16 (header + 32);
    }
    return true;
}

/** An entry name as read from the archive with "/" for either separator. */
juce::String normalised (const juce::String& name) { return name.replaceCharacter ('\\', '/'); }

/** Names no archive of ours holds, refused before anything else looks at them. */
bool isRefusedName (const juce::String& name)
{
    return name.contains ("..") || name.containsChar (0) || platform::isRootedPath (name) || platform::isUncPath (name)
           || platform::isDevicePath (name);
}

bool isSymbolicLinkEntry (const juce::ZipFile::ZipEntry& e) { return e.isSymbolicLink; }

} // namespace

bool writeCapped (juce::InputStream& in, const juce::File& file, juce::int64 limit, juce::int64& written)
{
    if (file.exists() && ! file.deleteFile())
        return false;
    bool ok = true;
    {
        juce::FileOutputStream out (file, 16384);
        if (! out.openedOk())
            return false;
        juce::HeapBlock<char> buffer (65536);
        juce::int64 total = 0;
        for (;;)
        {
            const int got = in.read (buffer.get(), 65536);
            if (got <= 0)
                break;
            total += got;
            if (total > limit || ! out.write (buffer.get(), (size_t) got))
            {
                ok = false;
                break;
            }
        }
        out.flush();
        ok = ok && ! out.getStatus().failed();
        written += total;
    }
    if (! ok)
        file.deleteFile();
    return ok;
}

namespace
{
/** The whole entry as bytes, when it declares and holds at most limit of them. */
bool readEntry (juce::ZipFile& zip, int index, juce::int64 limit, juce::MemoryBlock& data)
{
    const auto* entry = zip.getEntry (index);
    if (entry == nullptr || entry->uncompressedSize > limit)
        return false;
    std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (index));
    if (in == nullptr)
        return false;
    juce::MemoryOutputStream out (data, false);
    const auto copied = out.writeFromInputStream (*in, limit + 1);
    return copied <= limit;
}
} // namespace

bool zipNamesAreSafe (const juce::File& zip, int maxEntries)
{
    juce::FileInputStream in (zip);
    if (! in.openedOk())
        return true;
    const auto length = in.getTotalLength();
    // JUCE looks for the end record in the last megabyte; every place it could find one is checked.
    const juce::int64 tailStart = std::max ((juce::int64) 0, length - 1048576 - 64);
    juce::MemoryBlock tail;
    in.setPosition (tailStart);
    in.readIntoMemoryBlock (tail, (ssize_t) (length - tailStart));
    const auto* bytes = static_cast<const uint8_t*> (tail.getData());
    for (juce::int64 i = (juce::int64) tail.getSize() - 4; i >= 0; --i)
        if (littleEndian32 (bytes + i) == 0x06054b50 && ! directoryIsSafe (in, tailStart + i, maxEntries))
            return false;
    return true;
}

bool exportBundle (const juce::StringArray& presetNames, const juce::File& target, const juce::File& presetsRoot,
                   const juce::File& kitsRoot)
{
    juce::ZipFile::Builder builder;
    juce::StringArray kitsDone;
    int added = 0;
    const auto store = storeAt (presetsRoot);
    for (const auto& name : presetNames)
    {
        const auto file = presets::presetFile (store, name);
        if (file == juce::File() || ! file.existsAsFile())
            continue;
        builder.addFile (file, 9, presetsPrefix + name + presetExtension);
        ++added;

        const auto xml = xml::parseFile (file);
        const auto kitName = xml != nullptr ? xml->getStringAttribute ("kit") : juce::String();
        if (kitName.isEmpty() || kitsDone.contains (kitName, false))
            continue;
        const auto folder = kitFolderOf (kitsRoot, kitName);
        if (folder == juce::File() || ! folder.getChildFile (kitFileName).existsAsFile())
            continue;
        kitsDone.add (kitName);
        auto found = files::findChildren (folder, juce::File::findFiles, true);
        std::vector<juce::File> kitFiles (found.begin(), found.end());
        std::sort (kitFiles.begin(), kitFiles.end(), [] (const juce::File& a, const juce::File& b) { return a.getFullPathName() < b.getFullPathName(); });
        for (const auto& f : kitFiles)
        {
            // Hidden files stay at home; so does anything a link inside the kit reaches outside it.
            if (f.isHidden() || ! platform::isInside (folder, f))
                continue;
            const auto rel = f.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
            builder.addFile (f, f.hasFileExtension (".tbkit") ? 9 : 0, kitsPrefix + kitName + "/" + rel);
        }
    }
    if (added == 0)
        return false;

    const auto part = target.getSiblingFile (target.getFileName() + ".part");
    // A file or an empty folder of that name goes; a folder holding anything is not ours to clear.
    if (part.exists() && ! part.deleteFile())
        return false;
    bool written = false;
    {
        juce::FileOutputStream out (part, 16384);
        if (out.openedOk())
        {
            written = builder.writeToStream (out, nullptr);
            out.flush();
            written = written && ! out.getStatus().failed();
        }
    }
    if (! written)
    {
        part.deleteFile();
        return false;
    }
    // One rename: whoever looks at the target meanwhile finds the old bundle or the new one.
    if (! renameOver (part, target))
    {
        part.deleteFile();
        return false;
    }
    return true;
}

juce::StringArray installBundle (const juce::File& bundle, const juce::File& presetsRoot, const juce::File& kitsRoot,
                                 juce::String* problem)
{
    auto refuse = [problem] (const char* why)
    {
        if (problem != nullptr)
            *problem = why;
        return juce::StringArray();
    };
    if (problem != nullptr)
        problem->clear();
    juce::StringArray installed;
    if (! bundle.existsAsFile())
        return refuse ("the bundle is not there.");
    if (! zipNamesAreSafe (bundle))
        return refuse ("the bundle holds names no bundle of ours has.");
    juce::ZipFile zip (bundle);
    const int count = zip.getNumEntries();
    if (count <= 0)
        return refuse ("the bundle holds nothing to install.");
    if (count > maxBundleEntries)
        return refuse ("the bundle holds more files than any bundle of ours.");

    // Counted before anything is written: a bundle over a cap installs nothing at all.
    int kitFiles = 0, presetFiles = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto name = normalised (zip.getEntry (i)->filename);
        if (name.startsWith (kitsPrefix) && name.endsWith (juce::String ("/") + kitFileName))
            ++kitFiles;
        else if (name.startsWith (presetsPrefix) && name.endsWith (presetExtension))
            ++presetFiles;
    }
    if (kitFiles > maxBundleKits)
        return refuse ("the bundle holds more kits than any bundle of ours.");
    if (presetFiles > maxBundlePresets)
        return refuse ("the bundle holds more presets than any bundle of ours.");

    // The kits: bundle name to installed name, in byte order of the bundle names.
    std::map<juce::String, juce::String> kitsPlanned;
    std::set<juce::String> takenNames;
    presets::FreeNames kitNumbers;
    for (int i = 0; i < count; ++i)
    {
        const auto name = normalised (zip.getEntry (i)->filename);
        if (! name.startsWith (kitsPrefix) || ! name.endsWith (juce::String ("/") + kitFileName) || isRefusedName (name))
            continue;
        const auto bundleKit = name.substring (kitsPrefix.length()).upToLastOccurrenceOf ("/", false, false);
        if (bundleKit.contains ("..") || kitsPlanned.count (bundleKit) > 0)
            continue;
        // Two bundle names that clean to one name get two kits, not one folder mixing both.
        const auto free = freeKitName (kitsRoot, bundleKit, takenNames, kitNumbers);
        if (free.isEmpty())
            continue;
        kitsPlanned[bundleKit] = free;
        takenNames.insert (free);
    }

    // The kit a file below "kits/" belongs to: the first planned kit, in the map's order, whose
    // folder holds it, which is the shortest one (a name sorts before every longer name it
    // begins). Looked up at each "/" of the path rather than by walking every kit per file.
    auto planFor = [&kitsPlanned] (const juce::String& below)
    {
        for (int slash = below.indexOfChar ('/'); slash > 0; slash = below.indexOfChar (slash + 1, '/'))
            if (const auto it = kitsPlanned.find (below.substring (0, slash)); it != kitsPlanned.end())
                return it;
        return kitsPlanned.end();
    };

    juce::int64 written = 0;
    for (int i = 0; i < count && ! kitsPlanned.empty(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto name = normalised (entry->filename);
        if (! name.startsWith (kitsPrefix) || name.endsWithChar ('/') || isRefusedName (name) || isSymbolicLinkEntry (*entry))
            continue;
        const auto plan = planFor (name.substring (kitsPrefix.length()));
        if (plan == kitsPlanned.end())
            continue;
        const auto folder = kitFolderOf (kitsRoot, plan->second);
        const auto rest = name.substring ((kitsPrefix + plan->first + "/").length());
        const auto destination = folder != juce::File() ? platform::resolveInside (folder, rest) : juce::File();
        if (destination == juce::File() || ! platform::isInside (kitsRoot, destination))
            continue;
        const auto limit = std::min ({ maxBundleEntryBytes, maxBundleBytes - written, (juce::int64) entry->uncompressedSize });
        if (limit < 0 || ! destination.getParentDirectory().createDirectory().wasOk())
            continue;
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        if (in != nullptr)
            writeCapped (*in, destination, limit, written);
    }

    for (const auto& planned : kitsPlanned)
    {
        const auto& name = planned.second;
        if (const auto folder = kitFolderOf (kitsRoot, name); folder != juce::File())
            rewriteKitFile (folder, [&name] (juce::XmlElement& root) { root.setAttribute ("name", name); });
    }

    const auto store = storeAt (presetsRoot);
    presets::FreeNames presetNumbers;
    for (int i = 0; i < count; ++i)
    {
        const auto name = normalised (zip.getEntry (i)->filename);
        if (! name.startsWith (presetsPrefix) || ! name.endsWith (presetExtension) || isRefusedName (name))
            continue;
        juce::MemoryBlock data;
        if (! readEntry (zip, i, maxBundleTextBytes, data))
            continue;
        auto xml = xml::parse (data.getData(), data.getSize());
        if (xml == nullptr)
            continue;
        const auto rel = presets::cleanFolderPath (name.substring (presetsPrefix.length()).dropLastCharacters (presetExtension.length()));
        if (rel.isEmpty())
            continue;
        if (const auto kit = xml->getStringAttribute ("kit"); kit.isNotEmpty())
        {
            if (const auto it = kitsPlanned.find (kit); it != kitsPlanned.end())
                xml->setAttribute ("kit", it->second);
            else
                xml->removeAttribute ("kit");
        }
        const auto free = presets::freePresetName (store, rel, presetNumbers);
        const auto file = free.isNotEmpty() ? presets::presetFile (store, free) : juce::File();
        if (file == juce::File() || ! file.getParentDirectory().createDirectory().wasOk())
            continue;
        if (replaceWithXml (file, *xml))
            installed.add (free);
    }
    return installed;
}
} // namespace qv::sampler::kits
