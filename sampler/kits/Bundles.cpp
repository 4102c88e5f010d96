#include "sampler/kits/Bundles.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/files/SafeZip.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/kits/FileIdentity.h"
#include "sampler/kits/KitFiles.h"
#include "sampler/kits/UnfinishedSaves.h"

#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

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

const char* const folderGone = "the kit's folder is gone";

/** One kit folder an install claimed: held until the install is whole or taken back, with what
    it wrote inside it (relative names with "/"), to take back wherever the folder is by then. */
struct ClaimedKit
{
    juce::File folder;
    std::unique_ptr<KitFolderHold> hold;
    std::vector<juce::String> files, folders;
    bool recorded = false;
};

/** What an install has made so far, so that one that fails takes back its own and nothing else:
    the kits it claimed with the files it wrote there, the presets it wrote, and the folders it
    made outside its kits. */
struct Installed
{
    std::vector<ClaimedKit> kits;
    std::vector<juce::File> files, folders;

    void addFolders (const std::vector<juce::File>& made) { folders.insert (folders.end(), made.begin(), made.end()); }

    /** The file at rel in a claimed kit's folder, written by writer, the folders on its way made
        inside that folder only; why not (a fragment), or empty. A kit folder that has moved or
        gone is never made again, and nothing more is written there. */
    juce::String write (ClaimedKit& kit, const juce::String& rel, const std::function<files::WriteResult()>& writer)
    {
        if (! kit.hold->stillHere())
            return folderGone;
        std::vector<juce::String> made;
        auto why = kit.hold->makeInside (rel.substring (0, std::max (0, rel.lastIndexOfChar ('/'))), made);
        kit.folders.insert (kit.folders.end(), made.begin(), made.end());
        if (why.isEmpty())
        {
            const auto written = writer();
            if (written)
                kit.files.push_back (rel);
            why = written.reason;
        }
        return why.isNotEmpty() && ! kit.hold->stillHere() ? juce::String (folderGone) : why;
    }

    /** The records go, and the folders made that nothing went into, deepest first, then the
        holds; with takeBack, every file written first, each kit's inside its folder wherever it
        is by then, and its folders. A kit whose kit file is not in place (a stop came first) is
        taken back in any case: it is no kit. */
    void end (bool takeBack)
    {
        if (takeBack)
            for (auto it = files.rbegin(); it != files.rend(); ++it)
                it->deleteFile();
        for (auto& kit : kits)
            if (takeBack || std::find (kit.files.begin(), kit.files.end(), juce::String (kitFileName)) == kit.files.end())
            {
                for (auto it = kit.files.rbegin(); it != kit.files.rend(); ++it)
                    kit.hold->removeInside (*it);
                std::stable_sort (kit.folders.begin(), kit.folders.end(), [] (const juce::String& a, const juce::String& b)
                {
                    return a.length() > b.length();
                });
                for (const auto& f : kit.folders)
                    kit.hold->removeInside (f, true);
            }
        for (auto& kit : kits)
            if (kit.recorded)
                endRecord (*kit.hold);
        std::stable_sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().length() > b.getFullPathName().length();
        });
        // A claimed folder that has moved is the user's now, wherever it went.
        for (const auto& f : folders)
            if (std::none_of (kits.begin(), kits.end(), [&f] (const ClaimedKit& k) { return k.folder == f && ! k.hold->stillHere(); }))
                f.deleteFile(); // only while empty
        kits.clear();
    }
};

/** The preset as file, written only while no file stands there: through a temporary of the
    family's writer, linked to its name (which fails when a file took it meanwhile) rather than
    renamed over it. taken says the name was found taken. Why not (a fragment), or empty. */
juce::String writeNewPreset (const juce::File& file, const juce::XmlElement& xml, bool& taken)
{
    taken = false;
    const auto digits = juce::String::toHexString (juce::Random().nextInt64()).paddedLeft ('0', 16);
    const auto temp = file.getSiblingFile ("." + file.getFileName().substring (0, 40) + "." + digits + ".qvtmp");
    if (const auto written = files::writeXml (temp, xml); ! written)
        return written.reason;
    int error = 0;
   #if ! JUCE_WINDOWS
    error = ::link (temp.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0 ? 0 : errno;
    if (error == EEXIST)
        taken = true;
    if (error != 0 && ! taken && (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK || error == ENOSYS))
   #else
    error = -1;
    if (error != 0)
   #endif
    {
        // A disk without hard links: the hold this is written under is the only guard, and a
        // file that stands is never replaced.
        if (standingAt (file) != Standing::nothing)
            taken = true;
        else
            error = temp.moveFileTo (file) ? 0 : EACCES;
        if (error == 0)
            return {};
    }
    temp.deleteFile();
    return taken ? juce::String() : files::reasonFor (error);
}

/** The name a kit of the bundle is installed under, its folder made and held by made until the
    install ends: the first of its free names (freeKitName) that nothing took. The folder is made
    and held under a name of the writer's temporaries, its record of what the install made put in
    it, and only then renamed to the kit's name, in one step that fails when anything stands
    there (a save that made the folder first, or a folder of the user's): then the next name is
    tried. So a kit folder that bears a kit's name always holds the install's record until the
    install is whole, and a kill at any moment leaves nothing the next start does not take back.
    Empty when no name is free, or, with why said, when a folder could not be made or a save held
    one longer than kitSaveWaitMs. */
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
        if (why = makeFolders (folder.getParentDirectory(), folders); why.isNotEmpty())
            return {};
        made.addFolders (folders);
        const auto digits = juce::String::toHexString (juce::Random().nextInt64()).paddedLeft ('0', 16);
        const auto staged = folder.getSiblingFile ("." + folder.getFileName().substring (0, 40) + "." + digits + ".qvtmp");
        auto hold = std::make_unique<KitFolderHold> (staged);
        if (! hold->isHeld())
        {
            made.addFolders (hold->made());
            why = hold->problem();
            return {};
        }
        bool nameTaken = false;
        if (why = recordInstall (staged, {}, {}); why.isEmpty() && hold->moveTo (folder, nameTaken))
        {
            made.kits.push_back ({ folder, std::move (hold), {}, {}, true });
            made.folders.push_back (folder);
            return name;
        }
        endRecord (*hold);
        staged.deleteFile(); // only while empty
        if (! nameTaken)
        {
            if (why.isEmpty())
                why = files::reasonFor (EACCES);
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
    // written, a kit folder moved away meanwhile) takes back every file and folder this install
    // made, and says why. Every file is placed first, so that each kit's record names all it will
    // write before any of it is there, and a kill at any step is taken back at the next start.
    struct Placed
    {
        int entry;
        size_t kit;
        juce::String rel; // below the kit's folder, with "/"
        std::map<juce::String, juce::String>::const_iterator plan;
    };
    std::vector<Placed> placed;
    const auto claimedAt = [&made] (const juce::File& folder)
    {
        for (size_t k = 0; k < made.kits.size(); ++k)
            if (made.kits[k].folder == folder)
                return k;
        return made.kits.size();
    };
    for (int i = 0; i < count && ! kitsPlanned.empty() && failure.isEmpty(); ++i)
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
        const auto kit = claimedAt (folder);
        if (destination == juce::File() || ! platform::isInside (kitsRoot, destination) || ! destination.isAChildOf (folder) || kit == made.kits.size())
            continue;
        placed.push_back ({ i, kit, destination.getRelativePathFrom (folder).replaceCharacter ('\\', '/'), plan });
    }
    // Each kit's own kit file last: a kit folder whose kit file stands holds the whole kit.
    std::stable_partition (placed.begin(), placed.end(), [] (const Placed& p) { return p.rel != kitFileName; });
    for (auto& kit : made.kits)
    {
        if (failure.isNotEmpty())
            break;
        juce::StringArray names;
        std::set<juce::String> folders;
        for (const auto& p : placed)
            if (&made.kits[p.kit] == &kit)
            {
                names.add (p.rel);
                for (int slash = p.rel.lastIndexOfChar ('/'); slash > 0; slash = p.rel.substring (0, slash).lastIndexOfChar ('/'))
                    folders.insert (p.rel.substring (0, slash));
            }
        juce::StringArray folderNames;
        for (const auto& f : folders)
            folderNames.add (f);
        if (kit.hold->stillHere())
            failure = recordInstall (kit.folder, folderNames, names);
        if (! kit.hold->stillHere())
            failure = folderGone;
    }

    juce::int64 written = 0;
    for (const auto& p : placed)
    {
        if (stopped() || failure.isNotEmpty())
            break;
        const auto* entry = zip.getEntry (p.entry);
        auto& kit = made.kits[p.kit];
        const auto destination = kit.folder.getChildFile (p.rel);
        const auto declared = (juce::int64) entry->uncompressedSize;
        if (declared > maxBundleBytes - written)
        {
            failure = "it unpacks to more than any bundle of ours";
            break;
        }
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (p.entry));
        juce::MemoryBlock data;
        // Checked before anything was written; checked again on what is written, so that a file
        // changed since is no half-installed bundle either.
        if (in == nullptr || ! platform::readAtMost (*in, declared, data) || (juce::int64) data.getSize() != declared)
        {
            failure = "a file in it is not the size it says";
            break;
        }
        if (! files::matchesChecksum (data, files::checksumAt (checksums, p.entry)))
        {
            failure = "a file in it fails its checksum";
            break;
        }
        written += (juce::int64) data.getSize();
        // A kit file carries the name its kit is installed under, a kit inside the one it is
        // unpacked into too.
        const auto inFolder = (p.plan->first + "/" + p.rel).upToLastOccurrenceOf ("/", false, false);
        const auto named = p.rel.fromLastOccurrenceOf ("/", false, false) == kitFileName ? kitsPlanned.find (inFolder) : kitsPlanned.end();
        auto kitXml = named != kitsPlanned.end() ? xml::parse (data.getData(), data.getSize()) : nullptr;
        if (kitXml != nullptr)
            kitXml->setAttribute ("name", named->second);
        failure = made.write (kit, p.rel, [&]
        {
            return kitXml != nullptr ? files::writeXml (destination, *kitXml) : files::writeFile (destination, data);
        });
    }
    // Said installed only of kits that stand whole where their presets will name them: a folder
    // removed while it was written may have lost files and still be there.
    for (const auto& kit : made.kits)
        if (failure.isEmpty()
            && (! kit.hold->stillHere()
                || ! std::all_of (kit.files.begin(), kit.files.end(), [&kit] (const juce::String& rel) { return standingAt (kit.folder.getChildFile (rel)) == Standing::file; })))
            failure = folderGone;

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
        // The name is judged free and written under the hold a save of a kit with its preset
        // takes for its preset, so that two of them never answer one name; a file that stands
        // there, written by anyone, is never replaced: the next name is tried.
        const auto first = presets::presetFile (store, rel);
        if (first == juce::File())
            continue;
        const KitFolderHold hold (first.getParentDirectory());
        made.addFolders (hold.made());
        if (! hold.isHeld())
        {
            failure = hold.problem();
            break;
        }
        juce::String free;
        for (int tries = 0; tries < 100 && free.isEmpty() && failure.isEmpty(); ++tries)
        {
            const auto candidate = presets::freePresetName (store, rel, presetNumbers);
            const auto file = candidate.isNotEmpty() ? presets::presetFile (store, candidate) : juce::File();
            if (file == juce::File())
                break;
            bool taken = false;
            if (failure = writeNewPreset (file, *xml, taken); failure.isEmpty() && ! taken)
            {
                made.files.push_back (file);
                free = candidate;
            }
        }
        if (failure.isNotEmpty())
            break;
        if (free.isNotEmpty())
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
