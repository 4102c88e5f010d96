/*
 * Sorts dropped paths into kinds, by name alone where that is enough and by asking the file system
 * otherwise. Paths first go through audioBehindAsd, so an analysis side file is judged as its
 * audio. acceptsAny and lightsUp answer while a drag hovers; sortDrop splits the drop itself and
 * is the one that walks folders, under the cap.
 */
#include "sampler/editor/drops/DropKinds.h"

#include "sampler/drops/HostDrops.h"
#include "sampler/import/Formats.h"
#include "sampler/kits/KitFiles.h"
#include "platform/PlainFiles.h"

namespace qv::sampler
{
namespace kitui
{
juce::String audioBehindAsd (const juce::String& path)
{
    // At least five characters, so something is left in front of ".asd": "/a/kick.wav.asd" becomes
    // "/a/kick.wav" if that file exists, and stays as it is if not.
    if (path.length() >= 5 && path.endsWithIgnoreCase (".asd"))
    {
        const auto audio = path.dropLastCharacters (4);
        if (juce::File::isAbsolutePath (audio) && juce::File (audio).existsAsFile())
            return audio;
    }
    return path;
}

juce::StringArray filesInText (const juce::String& text)
{
    juce::StringArray files;
    for (const auto& region : dawdrop::parseVstXml (text))
        files.add (region.file);
    // Only a text without any region is tried as a single address or path.
    if (files.isEmpty())
    {
        const auto one = dawdrop::filesFromUrls (text);
        if (one.isNotEmpty())
            files.add (one);
    }
    return files;
}
} // namespace kitui

namespace dropui
{
namespace
{
bool hasExtension (const juce::String& path, const char* list)
{
    // The dot is cut off to match the list's bare names, and case is ignored: "Kick.WAV" gives
    // "WAV", which matches "wav".
    const auto ext = juce::File::createFileWithoutCheckingPath (path).getFileExtension().fromFirstOccurrenceOf (".", false, false);
    return ext.isNotEmpty() && juce::StringArray::fromTokens (list, ";", "").contains (ext, true);
}

/** A path from outside that may be touched at all: full and local (no network or device path). */
juce::File localFile (const juce::String& path)
{
    // Checked on the text, before a File is made from it or the disk is asked. The empty File
    // returned here is what the callers test for as a refusal.
    if (! juce::File::isAbsolutePath (path) || path.startsWith ("\\\\") || path.startsWith ("//"))
        return {};
    return juce::File (path);
}

bool isSound (const juce::String& path, const CanRead& canRead)
{
    const auto f = localFile (path);
    // A pipe or a device is no sound: the loader would refuse it, so the drop offers nothing.
    return f != juce::File() && platform::isPlainFile (f) && canRead != nullptr && canRead (f);
}

bool isFolder (const juce::String& path)
{
    const auto f = localFile (path);
    return f != juce::File() && f.isDirectory();
}

/** Walks a folder's files, depth first without following links; stops at the cap or when
    visit says so. */
void walk (const juce::File& folder, int depth, int& listed, const WalkCap& cap, const std::function<bool (const juce::File&)>& visit,
           bool& stop)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        // Folders and links count towards the cap as well as files: with maxListed 4096, the
        // 4097th entry ends the walk. stop is shared by all levels, so a stop deep inside ends the
        // outer loops at their next entry.
        if (stop || ++listed > cap.maxListed)
        {
            stop = true;
            return;
        }
        const auto& f = entry.getFile();
        // Skipping links keeps the walk inside the folder and out of loops.
        if (f.isSymbolicLink())
            continue;
        if (entry.isDirectory())
        {
            // The top folder is depth 0, so with maxDepth 12 a folder at depth 12 is still listed,
            // but its subfolders are not entered.
            if (depth < cap.maxDepth)
                walk (f, depth + 1, listed, cap, visit, stop);
        }
        else if (! visit (f))
        {
            stop = true;
        }
    }
}
} // namespace

bool isPreset (const juce::String& path) { return path.endsWithIgnoreCase (".tbpreset"); }
bool isBundle (const juce::String& path) { return path.endsWithIgnoreCase (".tembrix"); }
bool isInstrument (const juce::String& path) { return importer::isInstrumentFile (path); }

bool isSoundToCome (const juce::String& path)
{
    const auto f = localFile (path);
    // The file cannot be opened yet, so its extension is all there is to go by.
    return f != juce::File() && ! f.exists() && hasExtension (path, "wav;wave;aif;aiff;flac;mp3;ogg");
}

juce::File droppedKit (const juce::String& path)
{
    const auto f = localFile (path);
    if (f == juce::File())
        return {};
    // The kit file itself and the folder holding it both lead to the same folder.
    if (f.existsAsFile() && f.getFileName().equalsIgnoreCase (kits::kitFileName))
        return f.getParentDirectory();
    if (f.isDirectory() && f.getChildFile (kits::kitFileName).existsAsFile())
        return f;
    return {};
}

bool acceptsAny (const juce::StringArray& files, const CanRead& canRead)
{
    // One usable file is enough to take the whole drag.
    for (const auto& raw : files)
    {
        const auto p = kitui::audioBehindAsd (raw);
        // A sound still to come counts too: a host that promises its clip names a file it has
        // not written yet, and a drop nobody wants could never be promised.
        if (isPreset (p) || isBundle (p) || isFolder (p) || isSound (p, canRead) || isInstrument (p) || isSoundToCome (p)
            || droppedKit (p) != juce::File())
            return true;
    }
    return false;
}

bool lightsUp (const juce::StringArray& files, const CanRead& canRead)
{
    if (files.isEmpty())
        return false;
    // Only the first path is looked at; presets and bundles are accepted but light nothing.
    const auto p = kitui::audioBehindAsd (files[0]);
    return isSoundToCome (p) || isSound (p, canRead) || isFolder (p);
}

bool isPresetFolder (const juce::File& folder, const CanRead& canRead, WalkCap cap)
{
    int files = 0, listed = 0;
    bool sound = false, stop = false;
    walk (folder, 0, listed, cap,
          [&] (const juce::File& f) {
              ++files;
              // The walk ends at the first sound, so the value left here is the answer for the
              // whole folder.
              sound = ! f.hasFileExtension ("tbpreset") && canRead != nullptr && canRead (f);
              return ! sound;
          },
          stop);
    // An empty folder is not a preset folder, so sortDrop puts it with the sounds.
    return files > 0 && ! sound;
}

SortedDrop sortDrop (const juce::StringArray& paths, const CanRead& canRead, WalkCap cap)
{
    SortedDrop out;
    for (const auto& raw : paths)
    {
        const auto p = kitui::audioBehindAsd (raw);
        // The name tests come first, so only real folders are walked. A folder of nothing but
        // ".tbpreset" files goes to the presets; one readable sound in it sends it to the sounds.
        if (isPreset (p) || isBundle (p) || (isFolder (p) && isPresetFolder (juce::File (p), canRead, cap)))
            out.presets.add (p);
        else
            out.sounds.add (p);
    }
    return out;
}
} // namespace dropui
} // namespace qv::sampler
