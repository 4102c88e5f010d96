#include "sampler/kits/Bundles.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/files/SafeZip.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/UnfinishedSaves.h"

#include <algorithm>
#include <functional>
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

/** A file no bundle installs, in any folder of a kit: a save's record of the copies it planned,
    which the next start would take back as a killed save's, and the writer's temporaries, which
    it removes. Either would cost the installed kit its files. */
bool isLeftOut (const juce::String& entryName)
{
    const auto fileName = entryName.fromLastOccurrenceOf ("/", false, false);
    return fileName.equalsIgnoreCase (unfinishedSaveName) || files::isTemporaryName (fileName);
}

/** What an install has made so far, so that one that fails takes back its own and nothing else:
    the files it wrote, the folders it made, and the holds on its kit folders, kept until it is
    whole or taken back so that no save writes into them meanwhile. */
struct Installed
{
    std::vector<juce::File> files, folders;
    std::vector<std::unique_ptr<KitFolderHold>> holds;

    void addFolders (const std::vector<juce::File>& made) { folders.insert (folders.end(), made.begin(), made.end()); }

    /** The folders made for file, then file written by write; why not (a fragment), or empty. */
    juce::String write (const juce::File& file, const std::function<files::WriteResult()>& writer)
    {
        std::vector<juce::File> made;
        auto why = makeFolders (file.getParentDirectory(), made);
        addFolders (made);
        if (why.isEmpty())
        {
            const auto written = writer();
            if (written)
                files.push_back (file);
            why = written.reason;
        }
        return why;
    }

    /** The folders made that nothing went into, deepest first, then the holds; with takeBack,
        every file written first. */
    void end (bool takeBack)
    {
        if (takeBack)
            for (auto it = files.rbegin(); it != files.rend(); ++it)
                it->deleteFile();
        std::stable_sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().length() > b.getFullPathName().length();
        });
        for (const auto& f : folders)
            f.deleteFile(); // only while empty
        holds.clear();
    }
};

/** The name a kit of the bundle is installed under, its folder made and held by made until the
    install ends: the first of its free names (freeKitName) that this install made the folder of
    and, once it holds it, finds empty. The hold is taken before the name is judged free, as a
    save takes it before it looks into the folder, so that a name judged free is still free when
    it is written: a save that made the folder first, or came between the making and the hold,
    keeps it, and the next name is tried. Empty when no name is free, or, with why said, when a
    folder could not be made or a save held one longer than kitSaveWaitMs. */
juce::String claimKitFolder (const juce::File& kitsRoot, const juce::String& bundleKit, const std::map<juce::String, juce::String>& planned,
                             std::set<juce::String>& taken, presets::FreeNames& numbers, Installed& made, juce::String& why)
{
    for (;;)
    {
        // Two bundle names that clean to one name get two kits, not one folder mixing both.
        const auto name = freeKitName (kitsRoot, bundleKit, taken, numbers);
        if (name.isEmpty())
            return {};
        taken.insert (name);
        // Never inside a kit this install holds: its files go there.
        if (std::any_of (planned.begin(), planned.end(), [&name] (const auto& p) { return name.startsWith (p.second + "/"); }))
            continue;
        const auto folder = kitFolderOf (kitsRoot, name);
        std::vector<juce::File> folders;
        if (why = makeFolders (folder, folders); why.isNotEmpty())
            return {};
        made.addFolders (folders);
        if (folders.empty() || folders.back() != folder)
            continue; // made by another since it was looked at
        auto hold = std::make_unique<KitFolderHold> (folder);
        made.addFolders (hold->made());
        const bool held = hold->isHeld();
        if (held && files::findChildren (folder, juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).isEmpty())
        {
            made.holds.push_back (std::move (hold));
            return name;
        }
        // A save's now, which holds it or has put its kit in it: never this install's to remove.
        made.folders.erase (std::remove (made.folders.begin(), made.folders.end(), folder), made.folders.end());
        if (! held)
        {
            why = hold->problem();
            return {};
        }
    }
}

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

    // The kits: bundle name to installed name. A kit inside another kit of the bundle goes
    // inside that kit's folder, under its name there.
    std::set<juce::String> bundleKits;
    for (int i = 0; i < count; ++i)
    {
        const auto name = files::normalisedEntryName (zip.getEntry (i)->filename);
        if (! name.startsWith (kitsPrefix) || ! name.endsWith (juce::String ("/") + kitFileName) || files::isRefusedEntryName (name))
            continue;
        if (const auto bundleKit = name.substring (kitsPrefix.length()).upToLastOccurrenceOf ("/", false, false); ! bundleKit.contains (".."))
            bundleKits.insert (bundleKit);
    }
    const auto holderOf = [&bundleKits] (const juce::String& kit)
    {
        for (int slash = kit.indexOfChar ('/'); slash > 0; slash = kit.indexOfChar (slash + 1, '/'))
            if (bundleKits.count (kit.substring (0, slash)) > 0)
                return kit.substring (0, slash);
        return juce::String();
    };

    // In byte order of the bundle names, so that two installs wait for each other in one order.
    Installed made;
    std::map<juce::String, juce::String> kitsPlanned;
    std::set<juce::String> takenNames;
    presets::FreeNames kitNumbers;
    juce::String failure;
    for (const auto& bundleKit : bundleKits)
    {
        if (stopped() || failure.isNotEmpty())
            break;
        if (holderOf (bundleKit).isEmpty())
            if (const auto name = claimKitFolder (kitsRoot, bundleKit, kitsPlanned, takenNames, kitNumbers, made, failure); name.isNotEmpty())
                kitsPlanned[bundleKit] = name;
    }
    for (const auto& bundleKit : bundleKits)
        if (const auto holder = holderOf (bundleKit); holder.isNotEmpty() && kitsPlanned.count (holder) > 0)
            kitsPlanned[bundleKit] = kitsPlanned[holder] + bundleKit.substring (holder.length());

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
    // written) takes back every file and folder this install made, and says why.
    juce::int64 written = 0;
    for (int i = 0; i < count && ! kitsPlanned.empty() && ! stopped() && failure.isEmpty(); ++i)
    {
        const auto* entry = zip.getEntry (i);
        const auto name = files::normalisedEntryName (entry->filename);
        if (! name.startsWith (kitsPrefix) || name.endsWithChar ('/') || files::isRefusedEntryName (name) || isSymbolicLinkEntry (*entry)
            || isLeftOut (name))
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
        // A kit file carries the name its kit is installed under (even when a stop ends the
        // install after it), a kit inside the one it is unpacked into too.
        const auto inFolder = (plan->first + "/" + rest).upToLastOccurrenceOf ("/", false, false);
        const auto named = rest.fromLastOccurrenceOf ("/", false, false) == kitFileName ? kitsPlanned.find (inFolder) : kitsPlanned.end();
        auto kitXml = named != kitsPlanned.end() ? xml::parse (data.getData(), data.getSize()) : nullptr;
        if (kitXml != nullptr)
            kitXml->setAttribute ("name", named->second);
        failure = made.write (destination, [&]
        {
            return kitXml != nullptr ? files::writeXml (destination, *kitXml) : files::writeFile (destination, data);
        });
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
        if (failure = made.write (file, [&] { return files::writeXml (file, *xml); }); failure.isNotEmpty())
            break;
        installed.add (free);
    }
    made.end (failure.isNotEmpty());
    if (failure.isEmpty())
        return installed;
    if (problem != nullptr)
        *problem = "the bundle couldn't be installed: " + failure + ".";
    return {};
}
} // namespace qv::sampler::kits
