#pragma once

// Small per-user settings files: "<name>.settings" in "Quorvel Audio/Settings" under the user's
// application-data folder. This layer stores the folder a save dialog last saved into; the
// MIDI-learn bindings ("<Product> MIDI.settings") and the UI kit's files live in the same folder.
//
// Threading: message thread only. Several plug-in instances share these files; the last writer
// wins.
//
// When the application-data folder cannot be determined, folder() and filePath() are invalid
// files (empty paths): reads find nothing and writes are skipped, rather than writing into the
// host's working directory or the filesystem root.

#include <juce_core/juce_core.h>

namespace qv::settings
{
/** "Quorvel Audio" under the user's application-data folder: the maker's folder, which holds the
    settings folder and the update check's cache. An invalid juce::File when it cannot be
    determined. */
juce::File makerFolder();

/** "Quorvel Audio/Settings" under the user's application-data folder, or an invalid juce::File. */
juce::File folder();

/** "Quorvel Audio/Settings" under the given application-data folder; an invalid juce::File when
    that folder is not usable (empty, relative, a filesystem root). */
juce::File folderWithin (const juce::File& applicationData);

/** folder() / (name + ".settings"), or an invalid juce::File when folder() is one. name is one of
    our own fixed names ("Tembrix", "Tembrix macros", "Thumpora MIDI"), never user text. */
juce::File filePath (const juce::String& name);

/** Stores folder as the file's "lastSaveFolder", keeping the element's name and everything else
    in it; a file that is missing or not XML starts over as a "SETTINGS" element. Creates the
    settings folder when needed. Returns whether the file was written (callers may ignore it: a
    failed write is not reported to the user). */
bool setLastSaveFolder (const juce::String& name, const juce::String& folder);

/** The stored "lastSaveFolder" of the file, whatever its element is called; empty when the file,
    the element or the attribute is missing. */
juce::String lastSaveFolder (const juce::String& name);

/** The folder a save dialog starts in: current when it is not empty and allowed holds it exactly;
    else the stored folder when allowed holds it; else the empty text (the dialog's root). */
juce::String lastSaveFolderWithin (const juce::String& current, const juce::String& name,
                                   const juce::StringArray& allowed);
} // namespace qv::settings
