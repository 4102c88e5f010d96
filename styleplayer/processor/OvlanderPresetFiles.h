#pragma once

// Where the chord and style player keeps its user presets and macro sets, and how typed names are
// made safe: ".ovpreset" files below "Ovlander Presets" in the documents folder, in folders of
// any depth, named by their path below it without the extension ("Pads/Warm Keys"); macro sets
// as ".ovmacros" files below "Ovlander Macros". The processor's save, load, copy and swap are in
// OvlanderPresetFiles.cpp beside these.
//
// Threading: message thread only (file work).

#include "framework/presets/Presets.h"

namespace qv::styleplayer
{
/** The presets folder; made only by what writes into it. */
juce::File presetsFolder();
/** The preset store over presetsFolder() with the ".ovpreset" extension. */
presets::Store presetStore();
/** A typed path made safe: trimmed, split at "/", each piece trimmed and made a legal file name,
    empty, "." and ".." pieces dropped; may come out empty. */
juce::String safeRelativePath (const juce::String& name);
/** Every preset's relative name, in natural order. */
juce::StringArray listPresetFiles();
/** Every folder below the presets folder, as relative paths, in natural order. */
juce::StringArray listPresetFolders();
/** Moves the preset's file to the system's trash; false when there is no such file or the move
    failed. The name is taken as listed, but it never reaches outside the presets folder. */
bool trashPresetFile (const juce::String& relativeName);

/** The macro-set folder "Ovlander Macros" in the documents folder. */
juce::File macroSetsFolder();
/** Moves the set's ".ovmacros" file to the system's trash; false when missing or not moved. */
bool trashMacroSet (const juce::String& name);
} // namespace qv::styleplayer
