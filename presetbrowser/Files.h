#pragma once

// The file work behind the page's import, export and rename: walking dropped folders, copying
// preset files into the library under free names, copying a preset or a folder out, and the
// case-only rename. Everything answers with results; the page turns them into messages.
//
// Walks never follow a symbolic link back into a folder they are already inside (each folder is
// entered once, by its resolved path) and stop at a fixed depth, so a link loop in a dropped or
// exported folder cannot recurse without end.
//
// Threading: message thread only (synchronous file work, as the page's operations are).

#include "framework/presets/Presets.h"

#include <juce_core/juce_core.h>

#include <functional>

namespace qv::presetbrowser
{
inline constexpr int maxWalkDepth = 64;
/** A dropped folder is someone's presets, not a whole disk: a walk lists at most this many
    entries (files and folders) and stops there. */
inline constexpr int maxWalkEntries = 50000;

/** Every file below folder at any depth (hidden ones included), each folder entered once by
    its resolved path; sorted by full path within each folder; at most maxWalkDepth levels and
    maxEntries entries. */
juce::Array<juce::File> filesBelow (const juce::File& folder, int maxEntries = maxWalkEntries);

/** Whether any path is a preset file of the extension (".tppreset", case ignored) or an
    existing folder: what the page accepts from a file drag. */
bool wantsFiles (const juce::StringArray& paths, const juce::String& extension);

using presets::freePresetName; // the next free numbered name in the store


struct ImportResult
{
    int count = 0;
    juce::StringArray names; // relative names given to the copies, in order
};

/** Copies the preset files among items (files, and every file below a folder item) into the
    store: files of another extension and files already inside the store are skipped; a file
    from a folder item keeps the folder's name and its path below it; names go through clean,
    and a taken name the next free number (freePresetName). */
ImportResult importPresets (const presets::Store& store, const juce::Array<juce::File>& items,
                            const std::function<juce::String (const juce::String&)>& clean);

/** Copies source (a file or a folder) to the place a save chooser gave: a folder chosen that
    exists under another name receives the source folder inside it. The result is the target,
    or an invalid file when nothing (or not everything) could be copied, or when the target is
    the source itself or lies inside it. */
juce::File exportCopy (const juce::File& source, const juce::File& chosen);

/** Copies a folder with everything below it into target (created when missing; files of the
    same name replaced); false when any part failed, the source holds more than maxWalkEntries
    entries or target lies inside source. A target the copy made is removed when it fails.
    Only plain files are copied: a pipe or a device fails the copy. */
bool copyFolder (const juce::File& source, const juce::File& target);

/** Renames the preset file of oldName to newName when the two differ only in letter case: by
    way of a temporary name, so that a disk that ignores case never sees the target "exist" and
    the file is never replaced by itself or deleted. False when the names differ otherwise, the
    file is missing or a step failed (the file then keeps its old name). */
bool renameCaseOnly (const presets::Store& store, const juce::String& oldName, const juce::String& newName);

/** Whether two relative names differ only in letter case. */
bool differsOnlyInCase (const juce::String& a, const juce::String& b);
} // namespace qv::presetbrowser
