#include "sampler/kits/Bundles.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/files/SafeZip.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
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

bool isSymbolicLinkEntry (const juce::ZipFile::ZipEntry& e) { return e.isSymbolicLink; }

const char* const damagedBundle = "the bundle is damaged: a file in it fails its checksum.";
const char* const misSizedBundle = "the bundle is damaged: a file in it is not the size it says.";
const char* const oversizedBundle = "the bundle unpacks to more than any bundle of ours.";
} // namespace

bool zipNamesAreSafe (const juce::File& zip, int maxEntries) { return files::zipNamesAreSafe (zip, maxEntries); }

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
        if (file == juce::File() || ! platform::isPlainFile (file))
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
            // A pipe or a device would block the archive's writing or never let it end.
            if (f.isHidden() || ! platform::isInside (folder, f) || ! platform::isPlainFile (f))
                continue;
            const auto rel = f.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
            builder.addFile (f, f.hasFileExtension (".tbkit") ? 9 : 0, kitsPrefix + kitName + "/" + rel);
        }
    }
    if (added == 0)
        return false;

    // Through the family's writer: whoever looks at the target meanwhile finds the old bundle or
    // the new one, and a bundle that cannot be written whole leaves the old one as it was.
    return files::writeFile (target, [&builder] (juce::OutputStream& out) { return builder.writeToStream (out, nullptr); }).ok;
}

juce::StringArray installBundle (const juce::File& bundle, const juce::File& presetsRoot, const juce::File& kitsRoot,
                                 juce::String* problem, const std::atomic<bool>* stop)
{
    auto stopped = [stop] { return stop != nullptr && stop->load (std::memory_order_relaxed); };
    auto refuse = [problem] (const char* why)
    {
        if (problem != nullptr)
            *problem = why;
        return juce::StringArray();
    };
    if (problem != nullptr)
        problem->clear();
    juce::StringArray installed;
    // Opened once: the bundle checked is the one unpacked, whatever is renamed over the path since.
    auto opened = platform::openPlainFile (bundle);
    if (opened == nullptr)
        return refuse ("the bundle is not there.");
    files::ZipLimits limits;
    limits.maxEntries = maxBundleEntries;
    limits.maxTotalBytes = maxBundleBytes;
    switch (files::checkZip (*opened, limits))
    {
        case files::ZipProblem::none: break;
        case files::ZipProblem::tooManyEntries: return refuse ("the bundle holds more files than any bundle of ours.");
        case files::ZipProblem::badName: return refuse ("the bundle holds names no bundle of ours has.");
        case files::ZipProblem::overlapping: return refuse ("the bundle is damaged: its files overlap.");
        case files::ZipProblem::tooLarge: return refuse ("the bundle unpacks to more than any bundle of ours.");
        case files::ZipProblem::repeatedName: return refuse ("the bundle is damaged: it holds a file twice.");
    }
    const auto checksums = files::entryChecksums (*opened);
    juce::ZipFile zip (opened.release(), true);
    const int count = zip.getNumEntries();
    if (count <= 0)
        return refuse ("the bundle holds nothing to install.");
    if (count > maxBundleEntries)
        return refuse ("the bundle holds more files than any bundle of ours.");
    // Kits and presets are written in place as they unpack, so a bundle with a damaged file is
    // found out whole before any of it is written: it installs nothing.
    if (checksums.size() != (size_t) count)
        return refuse (damagedBundle);
    // Every entry read through and held to the size and the checksum its directory gives: JUCE's
    // reader reads past a size stated too small, and would install an entry stated as empty as
    // nothing at all, its kit planned and its preset pointing at a kit never written.
    for (int i = 0; i < count; ++i)
    {
        if (stopped())
            return {};
        const auto* entry = zip.getEntry (i);
        if (entry->filename.endsWithChar ('/') || isSymbolicLinkEntry (*entry))
            continue;
        switch (files::checkEntry (zip, i, maxBundleEntryBytes, files::checksumAt (checksums, i)))
        {
            case files::EntryCheck::whole: break;
            case files::EntryCheck::overLimit: return refuse (oversizedBundle);
            case files::EntryCheck::wrongSize: return refuse (misSizedBundle);
            case files::EntryCheck::badChecksum: return refuse (damagedBundle);
        }
    }

    // Counted before anything is written: a bundle over a cap installs nothing at all.
    int kitFiles = 0, presetFiles = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto name = files::normalisedEntryName (zip.getEntry (i)->filename);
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
        const auto name = files::normalisedEntryName (zip.getEntry (i)->filename);
        if (! name.startsWith (kitsPrefix) || ! name.endsWith (juce::String ("/") + kitFileName) || files::isRefusedEntryName (name))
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

    // Whole or not at all: a file that cannot be written (a full disk, a folder that cannot be
    // written) takes back every kit folder and preset this install made, and says why.
    juce::String failure;
    juce::int64 written = 0;
    for (int i = 0; i < count && ! kitsPlanned.empty() && ! stopped() && failure.isEmpty(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto name = files::normalisedEntryName (entry->filename);
        if (! name.startsWith (kitsPrefix) || name.endsWithChar ('/') || files::isRefusedEntryName (name) || isSymbolicLinkEntry (*entry))
            continue;
        const auto plan = planFor (name.substring (kitsPrefix.length()));
        if (plan == kitsPlanned.end())
            continue;
        const auto folder = kitFolderOf (kitsRoot, plan->second);
        const auto rest = name.substring ((kitsPrefix + plan->first + "/").length());
        const auto destination = folder != juce::File() ? platform::resolveInside (folder, rest) : juce::File();
        if (destination == juce::File() || ! platform::isInside (kitsRoot, destination))
            continue;
        const auto declared = (juce::int64) entry->uncompressedSize;
        if (declared > maxBundleBytes - written)
        {
            failure = "it unpacks to more than any bundle of ours";
            break;
        }
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));
        juce::MemoryBlock data;
        // Checked before anything was written; checked again on what is written, so that a file
        // changed since is no half-installed bundle either.
        if (in == nullptr || ! platform::readAtMost (*in, declared, data) || (juce::int64) data.getSize() != declared)
        {
            failure = "a file in it is not the size it says";
            break;
        }
        if (! files::matchesChecksum (data, files::checksumAt (checksums, i)))
        {
            failure = "a file in it fails its checksum";
            break;
        }
        written += (juce::int64) data.getSize();
        // The kit file carries the name the kit is installed under (even when a stop ends the
        // install after it).
        auto kitXml = rest == kitFileName ? xml::parse (data.getData(), data.getSize()) : nullptr;
        if (kitXml != nullptr)
            kitXml->setAttribute ("name", plan->second);
        const auto saved = kitXml != nullptr ? files::writeXml (destination, *kitXml, {}, files::Folders::make)
                                             : files::writeFile (destination, data, files::Folders::make);
        if (! saved)
            failure = saved.reason;
    }

    const auto store = storeAt (presetsRoot);
    presets::FreeNames presetNumbers;
    for (int i = 0; i < count && ! stopped() && failure.isEmpty(); ++i)
    {
        const auto name = files::normalisedEntryName (zip.getEntry (i)->filename);
        if (! name.startsWith (presetsPrefix) || ! name.endsWith (presetExtension) || files::isRefusedEntryName (name))
            continue;
        juce::MemoryBlock data;
        // Larger than any preset: skipped, as a preset that does not parse is. Any other failure
        // to read what was checked whole before is a bundle changed since.
        if (zip.getEntry (i)->uncompressedSize > maxBundleTextBytes)
            continue;
        if (! files::readEntry (zip, i, maxBundleTextBytes, data, files::checksumAt (checksums, i)))
        {
            failure = "a file in it is not the size it says";
            break;
        }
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
        if (file == juce::File())
            continue;
        if (const auto saved = files::writeXml (file, *xml, {}, files::Folders::make); ! saved)
        {
            failure = saved.reason;
            break;
        }
        installed.add (free);
    }
    if (failure.isEmpty())
        return installed;
    for (const auto& rel : installed)
        presets::presetFile (store, rel).deleteFile();
    for (const auto& planned : kitsPlanned)
        if (const auto folder = kitFolderOf (kitsRoot, planned.second); folder != juce::File())
            folder.deleteRecursively(); // a free name when planned: nothing of anyone else's is in it
    if (problem != nullptr)
        *problem = "the bundle couldn't be installed: " + failure + ".";
    return {};
}
} // namespace qv::sampler::kits
