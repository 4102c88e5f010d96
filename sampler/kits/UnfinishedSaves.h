#pragma once

// A kit save owns its kit folder while it writes, and what a save killed part way left is taken
// back.
//
// Two saves of one kit name at once (two instances in one host, two hosts) would otherwise write
// into one folder together: each copies its sounds under names that were free when it looked, and
// the kit file that stands plays some sounds of one and some of the other. So a save holds the
// kit folder (platform::FolderLock) from before it looks into it until its kit file is in place;
// another save of that kit waits its turn, for kitSaveWaitMs at most, then says so.
//
// Before it copies anything, a save writes a hidden record into the kit folder: the copies it is
// about to make and the folders inside the kit it made. A whole save, or one taken back, removes
// it. A killed save leaves it, and whoever next holds the folder (the next save of that kit, or a
// start of the sampler) takes back every copy it lists that the kit file does not play, then the
// folders it lists while they are empty, and the family writer's temporaries in the kit folder and
// its samples folder (files::isTemporaryName: never a user's file). A lock ends with its process,
// so a folder that can be held holds no live save, and its record is a dead save's.
//
// A record also comes with what users do (a kit folder copied from another machine, an unpacked
// bundle), so it is trusted only as far as a save of that kit could have made what it lists. It
// counts only in a kit's own folder (one that holds its kit file, or the new folder that the
// record says the save made, holding nothing a save did not put there), and not inside another
// kit; its copies only as plain files directly in that kit's samples folder, never the kit file,
// nothing below another kit, nothing the kit file plays (by the file itself, however the kit file
// spells its path), and never through a link: not a record that is a link, not a samples folder
// that is one (which may lead where another kit's save is writing). A record past what one save
// can plan (a copy for each sound of a full kit and two folders, in size or in entries) is set
// aside unread, left where it is: it may be no record of ours, and the next save of the kit
// writes its own over it.
//
// A bundle install keeps a record of its own in each kit folder it makes (recordInstall): every
// file and folder it is about to write there. Its kit file goes in last, so a kit folder whose
// kit file stands holds the install's whole kit, and only its record is left to go; one without
// is a killed install's, and whoever next holds the folder takes back every file and folder the
// record lists, then the folder itself, so that the next install lands on the bundle's own
// names. That too only in a folder the record says the install made and that holds nothing the
// record does not list (beside the writer's temporaries), never through a link.
//
// A hold knows the folder it holds, not only its path: one that the user moves or removes while
// a save or an install writes into it is no longer where the path leads (stillHere), and what
// was written there is taken back inside the folder wherever it went, never at the path, where
// another save may be making a folder of that name by now. Nothing is written there again.
//
// At a start the sampler does that for every kit below the kits folder that no live save holds,
// and removes the writer's temporaries that nothing has written to for an hour below the kits,
// presets, grooves and recordings folders: on a thread of its own, once per process.
//
// Threading: any thread but the audio thread (the hold waits; all of it touches files).

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace qv::platform
{
class FolderLock;
}

namespace qv::sampler::kits
{
/** The record's name in a kit folder. */
inline constexpr const char* unfinishedSaveName = ".kit.tbkit.unfinished";

/** How long a save waits for another save of its kit: saving a kit of small sounds takes well
    under a second, and the message thread waits. */
inline constexpr int kitSaveWaitMs = 3000;

/** What a save says, after "couldn't save the kit: ", when another save of the kit held it for
    longer than it waits. */
inline constexpr const char* anotherSaveUnderWay = "another save of it is under way";

/** Makes the missing folders down to folder, shallowest first, into made; why not, as a
    fragment of files::reasonFor's, or empty. A folder another writer makes meanwhile, even
    between this one's look and its make, is used: no failure, and not counted as made. */
juce::String makeFolders (const juce::File& folder, std::vector<juce::File>& made);

/** A kit folder made where missing and held for one save, until the object goes. */
class KitFolderHold
{
public:
    explicit KitFolderHold (const juce::File& folder, int timeoutMs = kitSaveWaitMs);
    ~KitFolderHold();

    bool isHeld() const noexcept;
    /** Why the folder is not held: anotherSaveUnderWay, or why it couldn't be made. */
    const juce::String& problem() const noexcept { return why; }
    /** The folders this hold made, shallowest first: the save's own to take back. */
    const std::vector<juce::File>& made() const noexcept { return madeFolders; }
    /** The held folder is still the one its path names: not moved, removed or replaced since. */
    bool stillHere() const;
    /** A folder made inside the held folder (rel below it, with "/"), each missing one down to it
        in turn, shallowest first into made; never the held folder itself nor one above it, so a
        folder that has gone is not made again. Why not (a fragment), or empty. */
    juce::String makeInside (const juce::String& rel, std::vector<juce::String>& made) const;
    /** A file (or, with folder, an empty folder) inside the held folder removed wherever the
        folder is now: at its path while stillHere, else inside the folder itself, never through
        a link. */
    void removeInside (const juce::String& rel, bool folder = false) const;
    /** The held folder renamed to target in one step, only while nothing stands there, the hold
        going with it; false, with taken said, when something stood there, or when the disk
        refused. */
    bool moveTo (const juce::File& target, bool& taken);

private:
    std::unique_ptr<platform::FolderLock> lock;
    juce::String why;
    std::vector<juce::File> madeFolders;
    juce::File path;
    std::uint64_t device = 0, number = 0;
    int descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE (KitFolderHold)
};

/** With the kit folder held: what an unfinished save left there taken back, as said above; with
    within (the folder kits are named below), a record inside another kit below it is set aside.
    Answers the folders it had made that still stand (the kit folder among them), shallowest
    first, for the save about to run, which counts them as its own; with removeFolders they go
    too while empty (and nothing is answered for those that went). */
std::vector<juce::File> takeBackUnfinishedSave (const juce::File& kitFolder, bool removeFolders, const juce::File& within = {});

/** The record of a save about to copy: the folders inside the kit folder it made and the copies
    it will make, written whole; why not (a fragment), or empty. */
juce::String recordSave (const juce::File& kitFolder, const std::vector<juce::File>& madeFolders,
                         const std::vector<juce::File>& copies);

/** A save is whole or taken back: its record goes. */
void endRecord (const juce::File& kitFolder);
/** The same, wherever the held folder is now. */
void endRecord (const KitFolderHold& hold);

/** The most entries an install's record lists: every file of a bundle, and folders for them. */
inline constexpr int maxInstallRecordEntries = 2 * 10000 + 1;

/** The record of an install about to write a kit into the folder it made and holds: the folders
    and the files it will make there, as relative names with "/", written whole; why not (a
    fragment: "the name is too long" for a record past what the take-back reads), or empty. */
juce::String recordInstall (const juce::File& kitFolder, const juce::StringArray& folders, const juce::StringArray& files);

/** The sweep of a start, as said above: every kit folder below kitsRoot (not kitsRoot itself, nor
    any inside another kit) that can be held at once has an unfinished save taken back, and
    temporaries below kitsRoot and otherRoots untouched since olderThan go. stop, asked between
    files, ends it there. */
void sweepUnfinishedSaves (const juce::File& kitsRoot, const juce::Array<juce::File>& otherRoots, juce::Time olderThan,
                           const std::function<bool()>& stop = {});

/** sweepUnfinishedSaves with an hour's age, on a thread of its own, the first time it is asked
    in this process; later calls do nothing. */
void sweepOnceAtStart (const juce::File& kitsRoot, const juce::Array<juce::File>& otherRoots);
} // namespace qv::sampler::kits
