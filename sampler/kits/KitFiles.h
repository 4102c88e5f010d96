#pragma once

// Kits on disk: a kit is a folder holding "kit.tbkit" and a folder "samples" with copies of its
// sound files, so it survives when the files it was made from move or vanish. Sounds inside the
// kit folder are stored as "kit:" + their path below it; a "kit:" path is only ever resolved
// inside its own kit folder (one that would leave it, through "..", a root, a UNC or device path
// or a link, is left unresolved and its sound counts as missing).
//
// Saving copies every sound file once, under a legal name that is free in "samples" ("Kick.wav",
// "Kick 2.wav"); the browsing sound is never copied nor written. A save is whole or not at all:
// every sound is copied and checked before the kit file is written (through a temporary file
// renamed over the old one), and a save that fails at any step takes back the copies and folders
// it made, so the kit is left byte for byte as it was, or not there at all when it was new. A
// save holds its kit folder throughout, so that two saves of one kit never mix, and keeps a
// record there of what it makes, so that a save killed part way is taken back by the next one
// (UnfinishedSaves.h).
//
// The user's kits live below a folder given by the caller (the processor passes
// kits::userKitsFolder()); kits are named by their path there with "/" between folders.
//
// Threading: message thread (file work; never the audio thread).

#include "sampler/dsp/Zone.h"

#include "framework/presets/Presets.h"

#include <juce_data_structures/juce_data_structures.h>

#include <set>

#include <functional>
#include <utility>
#include <vector>

namespace qv::sampler::kits
{
constexpr const char* kitFileName = "kit.tbkit";
constexpr const char* kitPathPrefix = "kit:";

/** A kit file's tree with its "kit:" paths made full paths inside the folder; invalid when the
    folder holds no readable "kit.tbkit" or its root is not "KIT", and then, when problem is given,
    it receives why as one short sentence about the kit file (files::readUserXml's, or "it is not
    a kit file."). */
juce::ValueTree readKitTree (const juce::File& kitFolder, juce::String* problem = nullptr);

/** The sound a "kit:" path names inside the kit folder; an invalid File when it would leave it
    or is no "kit:" path. */
juce::File resolveKitPath (const juce::File& kitFolder, const juce::String& path);

struct KitSave
{
    bool written = false;
    juce::String problem;     // why it was not written, to follow "couldn't save the kit: "
    juce::String name;        // the cleaned relative name
    juce::File folder;        // the kit's folder
    std::vector<Zone> zones;  // the kit with the paths it now plays from
    int missing = 0;          // sounds whose files are not there (or cannot be read) to copy
    std::vector<std::pair<juce::String, SamplePtr>> copied; // new path and the sample it holds
};

/** Saves zones as the kit parent / cleaned name: copies, then "kit.tbkit" with the ZONEs, the
    mode, the name, steps (when valid) and, when settings is valid, a SETTINGS element holding it.
    Not written, with nothing this save made left behind and the problem said, for an empty
    cleaned name, a name leaving parent, a folder that cannot be made, another save of the kit
    that holds it longer than kitSaveWaitMs (anotherSaveUnderWay), a sound that cannot be copied
    or a kit file that cannot be written. With onceItStands (a preset that names the kit), that
    runs once the new kit file has taken its place, before the save's record goes: a reason from
    it takes the save back, the old kit file back in its place (or none, for a new kit). With
    itsPreset (the preset file that step writes), the step runs under the hold a bundle install
    takes that preset's name under (its folder's, KitFolderHold), and a save finds no preset
    there at its start and one at its step gives way to that install (anotherSaveUnderWay).
    A kit folder moved or removed while the save runs, or a copy removed from it, takes the save
    back inside the folder wherever it went, and it says its folder is gone. */
KitSave saveKitFolder (const juce::File& parent, const juce::String& name, const std::vector<Zone>& zones, int mode,
                       const juce::ValueTree& steps, const juce::ValueTree& settings = {},
                       const std::function<juce::String()>& onceItStands = {}, const juce::File& itsPreset = {});

/** Rewrites a kit file with root changed by edit, through a temporary file; false when it cannot
    be read or written. */
bool rewriteKitFile (const juce::File& kitFolder, const std::function<void (juce::XmlElement&)>& edit);

/** One sound of a kit read without loading it. */
struct KitSource
{
    juce::String name;
    juce::String path; // empty for a built-in sound
    int lowKey = 0;
};

/** The sounds that are not hidden sources, by low key (file order among equal keys). */
std::vector<KitSource> readKitSources (const juce::File& kitFolder);

/** Every kit below root at any depth, as relative names in natural order. */
juce::StringArray listUserKits (const juce::File& root);

/** Every folder below root that is neither a kit nor inside one, in natural order. */
juce::StringArray listKitGroupFolders (const juce::File& root);

/** name is exactly (case counts) one of listUserKits. */
bool isUserKit (const juce::File& root, const juce::String& name);

/** The kit folder of a relative name below root, or an invalid File when it would leave root. */
juce::File kitFolderOf (const juce::File& root, const juce::String& relName);

/** The cleaned name, or it + " 2", " 3", ... : the first that names nothing below root and is not
    in taken. Empty when the name cleans to nothing. */
juce::String freeKitName (const juce::File& root, const juce::String& name, const juce::StringArray& taken = {});
/** The same for many names in a row: the numbers go on from where the last search of the same
    cleaned name stopped. */
juce::String freeKitName (const juce::File& root, const juce::String& name, const std::set<juce::String>& taken,
                          presets::FreeNames& names);
} // namespace qv::sampler::kits
