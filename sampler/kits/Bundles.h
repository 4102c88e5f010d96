#pragma once

// Bundles: one ZIP (".tembrix") carrying user presets with the kits they name, to hand a set of
// presets with their sounds to another machine. Entries use "/": "presets/" + preset name +
// ".tbpreset" (deflated) and "kits/" + kit name + "/" + a file of the kit folder (the kit file
// deflated, everything else stored).
//
// A bundle comes from outside, so installing trusts none of it: every entry name is read with
// both separators, and one holding "..", a root, a drive, a UNC or device path, or resolving
// outside the kits folder (links included) is never written; symbolic-link entries are skipped;
// an archive whose names are not valid UTF-8, or that holds more than maxBundleEntries entries,
// maxBundleKits kits or maxBundlePresets presets, is refused whole with a short sentence; every
// entry is read through before anything is written and must unpack to exactly the size it
// declares (at most maxBundleEntryBytes) and its checksum, or the bundle is damaged and installs
// nothing; an install writes at most maxBundleBytes in all; a bundle whose entries overlap, or
// whose declared sizes exceed maxBundleBytes or the ratio SafeZip allows to the bundle's own
// size, or that names one file twice (either copy could be the one installed), is refused whole
// before anything is written. Names that exist already are never written over:
// kits and presets take the next free " 2", " 3" name, and a kit inside another kit of the
// bundle goes with that kit, under its name there. What a kit save leaves in a kit folder is
// never installed, in any folder of a kit: its record of planned copies and the writer's
// temporaries (the next start would take the installed kit's files back as a killed save's).
//
// An install holds each kit folder it writes as a kit save does (UnfinishedSaves.h), from before
// it judges the name free until the install is whole or taken back. A save of that kit waits its
// turn; one that waits longer than kitSaveWaitMs says another save of it is under way, and so
// does an install that waits that long for a save, installing nothing. Before it writes into a
// kit folder it keeps a record there of every file and folder it is about to write, and each
// kit's own kit file goes in last, so that an install killed part way is taken back by the next
// start (or the next save of that kit) and an install again lands on the bundle's own names. An
// install that fails takes back the files it wrote and the folders it made while they are empty,
// nothing else. A kit folder moved or removed while the install runs is never made again: the
// install stops, takes back what it wrote (inside that folder, wherever it went) and says the
// kit's folder is gone.
//
// A preset's name is judged free and its file written under a hold of the folder it goes in,
// the hold a save of a kit with its preset takes for that preset (saveKitFolder), and a preset
// is only ever written where no file stands (a link to its name, not a rename over it): two
// installs, or an install and a save, never answer one preset name for two kits.
//
// Exporting writes the whole ZIP to the target's name + ".part" beside it and only then replaces
// the target, so a failed export leaves the target as it was and no ".part" behind.
//
// Threading: any thread but the audio thread (file work, and an install may wait up to
// kitSaveWaitMs for a save of its kit): an install writes a file for each preset and kit file it
// holds, seconds for a bundle of a thousand presets on a slow disk, so the window runs it on a
// thread of its own. Two installs never take one kit name nor one preset name (each holds what it
// takes).

#include <juce_core/juce_core.h>

#include <atomic>

namespace qv::sampler::kits
{
constexpr int maxBundleEntries = 10000;
constexpr juce::int64 maxBundleEntryBytes = (juce::int64) 2 << 30;  // a long take, uncompressed
constexpr juce::int64 maxBundleBytes = (juce::int64) 8 << 30;
constexpr juce::int64 maxBundleTextBytes = 16 << 20;                // a preset or kit file
// A bundle hands on a set of presets with their kits, never a library of thousands.
constexpr int maxBundleKits = 128;
constexpr int maxBundlePresets = 1000;

/** The presets (relative names below presetsRoot) and the kits below kitsRoot that they name,
    each kit once; false, writing nothing, when no preset could be added or the ZIP could not be
    written. */
bool exportBundle (const juce::StringArray& presetNames, const juce::File& target, const juce::File& presetsRoot,
                   const juce::File& kitsRoot);

/** Installs the bundle's kits below kitsRoot and its presets below presetsRoot; the relative
    names of the installed presets (empty when nothing was installed). problem, when given,
    receives one short lower-case sentence when the bundle is refused whole, or when a file of it
    cannot be written, a kit folder it writes moves or goes, or a save of its kit holds a kit
    folder for longer than kitSaveWaitMs (then every file and folder it made is taken back), else
    is emptied. stop, asked between files, ends the install there: the kits whose kit file is in
    place stay, whole, with the presets written so far; the rest is taken back. */
juce::StringArray installBundle (const juce::File& bundle, const juce::File& presetsRoot, const juce::File& kitsRoot,
                                 juce::String* problem = nullptr, const std::atomic<bool>* stop = nullptr);

/** Whether a ZIP's central directory holds at most maxEntries entries, each named in valid UTF-8
    (checked on the raw bytes, before JUCE's reader makes text of them). A file that is no ZIP
    passes: JUCE's reader then finds no entries in it. */
bool zipNamesAreSafe (const juce::File& zip, int maxEntries = maxBundleEntries);
} // namespace qv::sampler::kits
