#include "sampler/kits/KitFiles.h"

#include "framework/files/Listing.h"
#include "framework/files/SafeWrite.h"
#include "framework/files/UserFiles.h"
#include "framework/presets/Presets.h"
#include "framework/xml/SafeXml.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"
#include "sampler/kits/AtomicFile.h"
#include "sampler/kits/FileIdentity.h"
#include "sampler/kits/UnfinishedSaves.h"
#include "sampler/dsp/KitText.h"
#include "sampler/dsp/ZoneList.h"

#include <algorithm>
#include <memory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>

#if ! JUCE_WINDOWS
 #include <unistd.h>
#endif

namespace qv::sampler::kits
{
namespace
{
const juce::Identifier pathId ("path");
const juce::Identifier zoneTag ("ZONE");

juce::String relativeWithSlashes (const juce::File& f, const juce::File& root)
{
    return f.getRelativePathFrom (root).replaceCharacter ('\\', '/');
}

/** The file a stored absolute path names, or an invalid File for anything else (a relative or
    "kit:" text, a UNC or device path). */
juce::File absoluteFile (const juce::String& path)
{
    if (path.isEmpty() || platform::isUncPath (path) || platform::isDevicePath (path) || ! juce::File::isAbsolutePath (path)
        || path.startsWithChar ('~'))
        return {};
    return juce::File (path);
}

/** A free name for a copy in folder: name.ext, then "name 2.ext", "name 3.ext", ... : one
    that nothing in folder has and no copy planned before took (in any letter case, for disks
    that ignore it). */
juce::File freeCopyTarget (const juce::File& folder, const juce::String& fileName, std::set<juce::String>& planned)
{
    auto legal = juce::File::createLegalFileName (fileName).trim();
    if (legal.isEmpty() || legal == "." || legal == "..")
        legal = "sound";
    const auto isFree = [&planned] (const juce::File& f)
    {
        return ! f.exists() && ! f.isSymbolicLink() && planned.count (f.getFileName().toLowerCase()) == 0;
    };
    const auto take = [&planned] (const juce::File& f)
    {
        planned.insert (f.getFileName().toLowerCase());
        return f;
    };
    const auto first = folder.getChildFile (legal);
    if (isFree (first))
        return take (first);
    const auto stem = first.getFileNameWithoutExtension();
    const auto ext = first.getFileExtension();
    for (int n = 2; n < 100000; ++n)
        if (const auto f = folder.getChildFile (stem + " " + juce::String (n) + ext); isFree (f))
            return take (f);
    return {};
}

bool holdsKitFile (const juce::File& folder) { return folder.getChildFile (kitFileName).existsAsFile(); }

} // namespace

juce::File resolveKitPath (const juce::File& kitFolder, const juce::String& path)
{
    if (! path.startsWith (kitPathPrefix))
        return {};
    return platform::resolveInside (kitFolder, path.substring ((int) std::strlen (kitPathPrefix)));
}

juce::ValueTree readKitTree (const juce::File& kitFolder, juce::String* problem)
{
    juce::String why;
    const auto xml = files::readUserXml (kitFolder.getChildFile (kitFileName), why);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase ("KIT"))
    {
        if (problem != nullptr)
            *problem = xml == nullptr ? why : juce::String ("it is not a kit file.");
        return {};
    }
    if (problem != nullptr)
        problem->clear();
    auto tree = juce::ValueTree::fromXml (*xml);
    // Only the zones readZones takes are resolved, each a look at the disk: a kit file of a
    // hundred thousand zones would otherwise hold the loading thread for seconds.
    int zonesSeen = 0;
    for (auto child : tree)
    {
        if (child.hasType (zoneTag) && ++zonesSeen > maxZones)
            break;
        const auto path = child[pathId].toString();
        if (! path.startsWith (kitPathPrefix))
            continue;
        // A path that would leave the kit stays as written: it names no file, so its sound is
        // installed as missing rather than playing something from elsewhere on the disk.
        if (const auto f = resolveKitPath (kitFolder, path); f != juce::File())
            child.setProperty (pathId, f.getFullPathName(), nullptr);
    }
    return tree;
}

juce::File kitFolderOf (const juce::File& root, const juce::String& relName)
{
    return platform::resolveInside (root, relName);
}

namespace
{
/** What a save has made so far, so that a save that fails takes it all back: the copies it wrote
    and the folders it made (shallowest first), never anything that was there before, and its
    record (UnfinishedSaves.h). */
struct Made
{
    juce::File kitFolder;
    const KitFolderHold* hold = nullptr;
    std::vector<juce::File> files, folders;

    void addFolder (const juce::File& folder)
    {
        if (std::find (folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back (folder);
        std::sort (folders.begin(), folders.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFullPathName().length() < b.getFullPathName().length();
        });
    }

    /** Inside the kit folder wherever it is now (the user may have moved it meanwhile), never at
        a path another save may have made a folder at since. */
    void takeBack() const
    {
        const bool here = hold == nullptr || hold->stillHere();
        for (const auto& f : files)
            if (hold != nullptr && f.isAChildOf (kitFolder))
                hold->removeInside (f.getRelativePathFrom (kitFolder).replaceCharacter ('\\', '/'));
            else if (here)
                f.deleteFile();
        if (hold != nullptr)
            endRecord (*hold);
        else
            endRecord (kitFolder);
        // Only while empty (deleteFile on a folder removes an empty one alone): another program
        // may have put something there since.
        for (auto it = folders.rbegin(); it != folders.rend(); ++it)
            if (hold != nullptr && it->isAChildOf (kitFolder))
                hold->removeInside (it->getRelativePathFrom (kitFolder).replaceCharacter ('\\', '/'), true);
            else if (here)
                it->deleteFile();
    }
};

/** The save taken back, with the reason it failed. */
KitSave fail (KitSave save, const Made& made, const juce::String& reason)
{
    made.takeBack();
    save.written = false;
    save.problem = reason.isNotEmpty() ? reason : files::reasonFor (EIO);
    save.copied.clear();
    return save;
}

/** The kit file a save with a step to follow replaces, kept under a name of the writer's
    temporaries (a second link to it, or a copy where the disk has no links) until that step is
    done: should the step fail, the old file goes back in one rename, and the new kit with it.
    A kill meanwhile leaves it as a temporary in the held folder, which the next holder removes. */
class KeptKitFile
{
public:
    /** Why it could not be kept, or empty (nothing to keep is no failure). */
    juce::String keep (const juce::File& kitFile)
    {
        if (const auto standing = standingAt (kitFile); standing == Standing::nothing || standing == Standing::folder)
            return {};
        const auto digits = juce::String::toHexString (juce::Random().nextInt64()).paddedLeft ('0', 16);
        kept = kitFile.getSiblingFile ("." + kitFile.getFileName() + "." + digits + ".qvtmp");
       #if ! JUCE_WINDOWS
        if (::link (kitFile.getFullPathName().toRawUTF8(), kept.getFullPathName().toRawUTF8()) == 0)
            return {};
       #endif
        if (const auto copied = files::copyFile (kitFile, kept); ! copied)
        {
            kept = juce::File();
            return copied.reason;
        }
        return {};
    }

    /** The old kit file back in place of the new one, or, when there was none, the new one
        gone; false when the disk refused. */
    bool putBack (const juce::File& kitFile)
    {
        if (kept == juce::File())
            return kitFile.deleteFile();
       #if JUCE_WINDOWS
        const bool back = kept.moveFileTo (kitFile);
       #else
        const bool back = std::rename (kept.getFullPathName().toRawUTF8(), kitFile.getFullPathName().toRawUTF8()) == 0;
       #endif
        if (back)
            kept = juce::File();
        return back;
    }

    ~KeptKitFile()
    {
        if (kept != juce::File())
            kept.deleteFile();
    }

private:
    juce::File kept;
};

/** One file a save copies into the kit, and whether it got there. */
struct Copy
{
    juce::File source, target;
    bool copied = false, cached = false;
};
} // namespace

KitSave saveKitFolder (const juce::File& parent, const juce::String& name, const std::vector<Zone>& zones, int mode,
                       const juce::ValueTree& steps, const juce::ValueTree& settings,
                       const std::function<juce::String()>& onceItStands, const juce::File& itsPreset)
{
    KitSave save;
    save.name = presets::cleanFolderPath (name);
    save.folder = save.name.isEmpty() ? juce::File() : kitFolderOf (parent, save.name);
    if (save.folder == juce::File())
    {
        save.problem = files::reasonFor (EACCES); // no name, or one that would leave parent
        return save;
    }
    // Held from before anything in it is looked at until the kit file is in place: the kit that
    // stands is one save's whole, whoever else saves it at the same moment.
    // Looked at before the kit's folder is made: a preset that an install puts there from then on
    // names the kit that install made, which this save would leave with none.
    const bool presetStood = itsPreset != juce::File() && standingAt (itsPreset) != Standing::nothing;
    const KitFolderHold hold (save.folder);
    if (! hold.isHeld())
    {
        save.problem = hold.problem();
        return save;
    }
    Made made;
    made.kitFolder = save.folder;
    made.hold = &hold;
    for (const auto& f : hold.made())
        made.addFolder (f);
    for (const auto& f : takeBackUnfinishedSave (save.folder, false, parent))
        made.addFolder (f);

    // Every copy is planned before any is made, so that the record names them all.
    const auto samples = save.folder.getChildFile ("samples");
    save.zones = zones;
    constexpr size_t kept = (size_t) -1, missing = (size_t) -2;
    std::map<juce::String, size_t> fates; // a path to its copy, or kept, or missing
    std::vector<Copy> copies;
    std::set<juce::String> planned;
    for (const auto& z : save.zones)
    {
        if (z.preview || isStarterPath (z.path) || fates.count (z.path) > 0)
            continue;
        const auto file = absoluteFile (z.path);
        // Only plain files count as there: a pipe would block the copy and a device such as
        // /dev/zero would be copied until the disk is full.
        if (file == juce::File() || ! platform::isPlainFile (file))
        {
            fates[z.path] = missing;
            continue;
        }
        if (platform::isInside (samples, file))
        {
            fates[z.path] = kept;
            continue;
        }
        const auto target = freeCopyTarget (samples, file.getFileName(), planned);
        if (target == juce::File())
            return fail (save, made, {});
        fates[z.path] = copies.size();
        copies.push_back ({ file, target });
    }
    std::vector<juce::File> targets;
    for (const auto& c : copies)
        targets.push_back (c.target);
    if (! samples.isDirectory())
        made.addFolder (samples);
    if (const auto why = recordSave (save.folder, made.folders, targets); why.isNotEmpty())
        return fail (save, made, why);
    std::vector<juce::String> countedAbove; // in the record already, as the save's own
    if (const auto why = hold.makeInside (samples.getFileName(), countedAbove); why.isNotEmpty())
        return fail (save, made, why);

    // A sound is missing when its file cannot be had; one that is there but cannot be written
    // into the kit fails the save, which then says why. Copied as it is read: a sound may be
    // larger than a host would like to hold.
    for (auto& c : copies)
    {
        if (const auto written = files::copyFile (c.source, c.target); ! written)
        {
            if (written.reason != files::unreadable)
                return fail (save, made, written.reason);
            continue;
        }
        c.copied = true;
        made.files.push_back (c.target);
    }
    for (auto& z : save.zones)
    {
        if (z.preview || isStarterPath (z.path))
            continue;
        const auto fate = fates.at (z.path);
        if (fate == kept)
            continue;
        if (fate == missing || ! copies[fate].copied)
        {
            ++save.missing;
            continue;
        }
        auto& c = copies[fate];
        z.path = c.target.getFullPathName();
        // The sample it holds, once, so that the copy is not read again.
        if (z.sample != nullptr && ! c.cached)
        {
            save.copied.emplace_back (z.path, z.sample);
            c.cached = true;
        }
    }

    auto tree = writeZones (save.zones);
    for (auto child : tree)
    {
        const auto path = child[pathId].toString();
        if (isStarterPath (path))
            continue;
        if (const auto file = absoluteFile (path); file != juce::File() && platform::isInside (save.folder, file))
            child.setProperty (pathId, kitPathPrefix + relativeWithSlashes (file, save.folder), nullptr);
    }
    tree.setProperty ("mode", juce::jlimit (0, 3, mode), nullptr);
    tree.setProperty ("name", save.name, nullptr);
    if (steps.isValid())
        tree.appendChild (steps.createCopy(), nullptr);
    if (settings.isValid())
    {
        juce::ValueTree holder ("SETTINGS");
        holder.appendChild (settings.createCopy(), nullptr);
        tree.appendChild (holder, nullptr);
    }
    const auto xml = tree.createXml();
    if (xml == nullptr)
        return fail (save, made, {});
    // With a step to follow (a preset that names the kit), the kit lands first, so that no
    // moment of a kill has that preset stand for a kit that is not there; the old kit file is
    // kept meanwhile, so that the step can still fail with the old kit as it was.
    // A kit folder moved or removed meanwhile (or a copy removed from it) holds no whole kit:
    // nothing more is written, and the kit is no kit of this save's to say saved of.
    if (! hold.stillHere() || ! std::all_of (made.files.begin(), made.files.end(), [] (const juce::File& f) { return standingAt (f) == Standing::file; }))
        return fail (save, made, files::reasonFor (ENOENT));
    const auto kitFile = save.folder.getChildFile (kitFileName);
    KeptKitFile old;
    if (onceItStands)
        if (const auto why = old.keep (kitFile); why.isNotEmpty())
            return fail (save, made, why);
    if (const auto written = files::writeXml (kitFile, *xml); ! written)
        return fail (save, made, written.reason);
    // Its preset's name is taken under the hold an install takes it under, and one that an
    // install put there since this save began is that install's: this save gives way.
    std::unique_ptr<KitFolderHold> presetHold;
    juce::String why;
    if (onceItStands && itsPreset != juce::File())
    {
        presetHold = std::make_unique<KitFolderHold> (itsPreset.getParentDirectory());
        if (! presetHold->isHeld())
            why = presetHold->problem();
        else if (! presetStood && standingAt (itsPreset) != Standing::nothing)
            why = anotherSaveUnderWay;
    }
    if (onceItStands && why.isEmpty())
        why = onceItStands();
    if (why.isNotEmpty())
    {
        // The folders made for the preset that never came, while empty.
        if (presetHold != nullptr)
            for (auto it = presetHold->made().rbegin(); it != presetHold->made().rend(); ++it)
                it->deleteFile();
        if (old.putBack (kitFile))
            return fail (save, made, why);
        // The old kit file could not go back: the new kit stands whole, its copies with it,
        // and the step's failure is still said.
        endRecord (hold);
        save.problem = why;
        save.copied.clear();
        return save;
    }
    endRecord (hold);
    save.written = true;
    return save;
}

bool rewriteKitFile (const juce::File& kitFolder, const std::function<void (juce::XmlElement&)>& edit)
{
    const auto file = kitFolder.getChildFile (kitFileName);
    auto xml = xml::parseFile (file);
    if (xml == nullptr)
        return false;
    edit (*xml);
    return replaceWithXml (file, *xml);
}

std::vector<KitSource> readKitSources (const juce::File& kitFolder)
{
    std::vector<KitSource> sources;
    const auto xml = xml::parseFile (kitFolder.getChildFile (kitFileName));
    if (xml == nullptr)
        return sources;
    for (auto* zone : xml->getChildWithTagNameIterator ("ZONE"))
    {
        if (zone->hasAttribute ("source"))
            continue;
        KitSource s;
        auto path = zone->getStringAttribute ("path");
        if (path.startsWith (kitPathPrefix))
        {
            const auto f = resolveKitPath (kitFolder, path);
            path = f != juce::File() ? f.getFullPathName() : juce::String();
        }
        const auto label = zone->getStringAttribute ("label");
        if (label.isNotEmpty())
            s.name = label;
        else if (isStarterPath (path))
            s.name = path.fromFirstOccurrenceOf (":", false, false);
        else
        {
            const auto file = platform::lastPathPart (path);
            s.name = file.containsChar ('.') ? file.upToLastOccurrenceOf (".", false, false) : file;
        }
        s.path = isStarterPath (path) ? juce::String() : path;
        s.lowKey = zone->getIntAttribute ("lo", 0);
        sources.push_back (std::move (s));
    }
    std::stable_sort (sources.begin(), sources.end(), [] (const KitSource& a, const KitSource& b) { return a.lowKey < b.lowKey; });
    return sources;
}

juce::StringArray listUserKits (const juce::File& root)
{
    juce::StringArray names;
    if (! root.isDirectory())
        return names;
    for (const auto& f : files::findChildren (root, juce::File::findFiles, true, kitFileName))
        if (f.getFileName() == kitFileName && f.getParentDirectory() != root)
            names.addIfNotAlreadyThere (relativeWithSlashes (f.getParentDirectory(), root));
    names.sortNatural();
    return names;
}

juce::StringArray listKitGroupFolders (const juce::File& root)
{
    juce::StringArray names;
    if (! root.isDirectory())
        return names;
    for (const auto& folder : files::findChildren (root, juce::File::findDirectories, true))
    {
        bool inKit = false;
        for (auto f = folder; f != root && f.isAChildOf (root); f = f.getParentDirectory())
            if (holdsKitFile (f))
            {
                inKit = true;
                break;
            }
        if (! inKit)
            names.add (relativeWithSlashes (folder, root));
    }
    names.sortNatural();
    return names;
}

bool isUserKit (const juce::File& root, const juce::String& name)
{
    return name.isNotEmpty() && listUserKits (root).contains (name, false);
}

juce::String freeKitName (const juce::File& root, const juce::String& name, const std::set<juce::String>& taken,
                          presets::FreeNames& names)
{
    const auto cleaned = presets::cleanFolderPath (name);
    if (cleaned.isEmpty())
        return {};
    // A name whose folder would lie outside root (below a link out of it) has no free form.
    if (kitFolderOf (root, cleaned) == juce::File())
        return {};
    return names.next (cleaned, [&] (const juce::String& candidate)
    {
        const auto folder = kitFolderOf (root, candidate);
        const bool free = folder != juce::File() && ! folder.exists() && taken.count (candidate) == 0;
        return free ? presets::FreeNames::Candidate::free : presets::FreeNames::Candidate::taken;
    });
}

juce::String freeKitName (const juce::File& root, const juce::String& name, const juce::StringArray& taken)
{
    presets::FreeNames names;
    return freeKitName (root, name, std::set<juce::String> (taken.begin(), taken.end()), names);
}
} // namespace qv::sampler::kits
