#pragma once

// What a dropped path is to the panel: a preset, a bundle, a folder, a sound the loader reads, an
// instrument of another sampler, or a sound a host has promised and not yet written; the audio
// file behind a host's analysis side file; the files a dropped text names; and the split of a
// drop into presets and sounds. Preset folders are told apart by walking them with a depth and
// a count cap, so a drop of a huge tree never holds the message thread for long.
//
// Threading: plain functions, message thread (they read the file system).

#include <juce_core/juce_core.h>

#include <functional>

namespace qv::sampler::kitui
{
/** For a path ending ".asd", the audio file without that ending when it exists; else path. */
juce::String audioBehindAsd (const juce::String& path);

/** The source files of a "<vst-xml" payload's regions, else the one file a "file://" address or
    path names; empty when the text names no local file. */
juce::StringArray filesInText (const juce::String& text);
} // namespace qv::sampler::kitui

namespace qv::sampler::dropui
{
using CanRead = std::function<bool (const juce::File&)>;

bool isPreset (const juce::String& path);
bool isBundle (const juce::String& path);
bool isInstrument (const juce::String& path);
/** A file that does not exist yet but names an audio format a host writes. */
bool isSoundToCome (const juce::String& path);

/** The kit folder a dropped path names: the folder of a dropped "kit.tbkit", or a dropped folder
    that holds one; none for anything else. */
juce::File droppedKit (const juce::String& path);

/** Whether the panel takes a drag of these files at all (after audioBehindAsd): presets,
    bundles, kits, folders, sounds, instruments and sounds still to come. */
bool acceptsAny (const juce::StringArray& files, const CanRead& canRead);
/** Whether the first file lights a key or the drop area while it hovers. */
bool lightsUp (const juce::StringArray& files, const CanRead& canRead);

struct WalkCap
{
    int maxDepth = 12;
    int maxListed = 4096;
};

/** A folder holding at least one file and no sound ("tbpreset" files never count as sounds);
    the walk follows no links and stops at the cap, judging only what it saw. */
bool isPresetFolder (const juce::File& folder, const CanRead& canRead, WalkCap cap = {});

struct SortedDrop
{
    juce::StringArray presets, sounds;
};

/** Presets, bundles and preset folders apart from everything else, in the order given. */
SortedDrop sortDrop (const juce::StringArray& paths, const CanRead& canRead, WalkCap cap = {});
} // namespace qv::sampler::dropui
