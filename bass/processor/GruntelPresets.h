#pragma once

// Where the bass synthesizer's user presets live and how their names are made safe: the folder
// "Gruntel Presets" in the documents folder (moved once from the plug-in's former folder name),
// ".vdpreset" files in folders of any depth, named by their path below the folder without the
// extension ("Imported/Deep Sub").
//
// Threading: message thread only (file work).

#include "framework/presets/Presets.h"

namespace qv::bass
{
/** The presets folder, after moving a former "Vardomel Presets" folder to its name when only
    that one exists. The folder itself is made only by what writes into it. */
juce::File presetsFolder();

/** The preset store over presetsFolder() with the ".vdpreset" extension. */
presets::Store presetStore();

/** A typed name made a safe relative path: trimmed, split at "/", each piece trimmed and made a
    legal file name, empty, "." and ".." pieces dropped. */
juce::String cleanPresetPath (const juce::String& path);

/** Every user preset's relative name, in natural order. */
juce::StringArray listUserPresets();

/** Moves the preset's file to the system's trash; true also when there was no such file. */
bool trashPresetFile (const juce::String& relName);
} // namespace qv::bass
