#pragma once

// The file layer under the user's own presets: one folder tree per product in the user's
// documents folder ("Thumpora Presets", ...) holding preset files of one extension, in folders as
// deep as the user likes. Presets and folders are named by relative names: the path below the
// root with "/" between levels and, for presets, no extension ("Pads/Warm Strings").
//
// Reading and writing preset contents, and every message shown to the user, belong to the
// products and their browsers; this layer answers with lists and true or false.
//
// Confinement: every name is resolved below the store's root; a name that would leave it (a ".."
// piece, an absolute path, a drive letter, a UNC or device path, a symbolic link out of the tree)
// touches nothing and the operation answers false.
//
// Threading: message thread only.

#include <juce_core/juce_core.h>

#include <functional>
#include <map>

namespace qv::presets
{
/** One product's user-preset tree. */
struct Store
{
    juce::File root;         // the product's preset folder
    juce::String extension;  // with its dot: ".tppreset"

    /** documents / "<product> Presets" with the product's extension, for "Tembrix", "Ovlander",
        "Gruntel", "Squoval", "Nebbit" and "Thumpora"; an invalid store for any other name or when
        the documents folder cannot be determined. */
    static Store forProduct (const juce::String& productName);

    bool isValid() const;
};

/** Turns a typed relative path into a safe one: trimmed, split at "/" (a backslash does not
    split), each piece trimmed and made a legal file name (juce::File::createLegalFileName, then
    trimmed again), empty,
    "." and ".." pieces dropped, the rest joined with "/". Empty when nothing usable is left, and
    for text that is not valid UTF-8. */
juce::String cleanFolderPath (const juce::String& relPath);

/** The same cleaning under a product-neutral name, for products whose own code calls it
    "safe relative path" (a product may alias it: namespace x { using presets::safeRelativePath; }). */
inline juce::String safeRelativePath (const juce::String& relPath) { return cleanFolderPath (relPath); }

/** Every file "*<extension>" below the root at any depth, hidden ones included, as relative
    names, in natural order (case-insensitive, digit runs by value). Empty when the root is missing.
    A file whose path below the root is not valid UTF-8, or that presetFile would refuse, is left
    out. */
juce::StringArray listUserPresets (const Store& store);

/** Every folder below the root at any depth, hidden ones included, as relative folder paths, in
    natural order (a folder before its sub-folders); as above, none that is not valid UTF-8 or
    would be refused. */
juce::StringArray listFolders (const Store& store);

/** The file of a relative preset name (as listUserPresets gives it) below the root, or an invalid
    juce::File when the name would leave the root. The name is used as written, not cleaned, so
    that files made outside our dialogs (with commas, say) can still be reached. */
juce::File presetFile (const Store& store, const juce::String& relName);

/** Cleans the path; false when it cleans to nothing or would leave the root; otherwise creates
    the folder with any missing parents and returns whether it exists now (true also when it
    existed already). */
bool createFolder (const Store& store, const juce::String& relPath);

/** Moves or renames a folder of the tree. Both paths are cleaned; false, with nothing created or
    moved, when either is empty, they are equal, the target lies inside the source, the source is
    not an existing folder, or the target exists. Creates the target's missing parents (removed
    again when the move fails). On success, a currentPresetName that starts with the source
    followed by "/" (case-sensitive) is rewritten to start with the target instead, so that it
    names the same preset. */
bool moveFolder (const Store& store, const juce::String& from, const juce::String& to,
                 juce::String& currentPresetName);

/** Moves the preset file of relName (not cleaned, but confined to the root) to the system's trash
    (toTrash) or deletes it. True only when a file was removed; false when the name leaves the
    root, no such file exists, or the trash or delete failed (then the file is untouched). */
bool deletePreset (const Store& store, const juce::String& relName, bool toTrash);

/** Cleans the path; when it names an existing folder below the root, moves the folder with
    everything in it to the system's trash. Returns whether that was done. */
bool trashFolder (const Store& store, const juce::String& relPath);

/** Numbered names handed out one after another (a bundle's presets and kits): each wanted name
    remembers the number its last search reached, so that n names wanted alike cost n look-ups
    rather than n squared (9,999 presets of one name held an install for minutes). It holds while
    no name it found taken is freed meanwhile, as in one install. */
/** The highest number a copied or moved preset's name takes ("<name> 999"): a folder holding a
    thousand copies of one name is full for it. What is imported numbers on to lastImportNumber,
    so that a pack of thousands of presets alike still goes in whole. */
inline constexpr int lastCopyNumber = 999;
inline constexpr int lastImportNumber = 99999;

class FreeNames
{
public:
    enum class Candidate { free, taken, refused };
    using Check = std::function<Candidate (const juce::String& candidate)>;

    /** The first of wanted, wanted + " 2", " 3", ... up to wanted + " " + last for which check
        answers free, from where the last search for wanted stopped; empty when check refuses one
        or no number up to last is free. */
    juce::String next (const juce::String& wanted, const Check& check, int last = lastImportNumber);

private:
    std::map<juce::String, int> reached;
};

/** The first of wanted, wanted + " 2", " 3", ... that no file takes yet; empty when a name would
    leave the store or no number up to lastImportNumber is free: the name of an imported preset.
    The form with names searches on from where its last search for the same name stopped. */
juce::String freePresetName (const Store& store, const juce::String& wanted);
juce::String freePresetName (const Store& store, const juce::String& wanted, FreeNames& names);

/** The same for a preset copied into a folder (a factory preset written out): numbers up to
    lastCopyNumber only. */
juce::String freeCopyName (const Store& store, const juce::String& wanted);

/** Moves or copies the user preset relName to wanted, or, where that is taken, to wanted + " 2",
    " 3", ...; a move that finds the preset already standing at one of those names leaves it there.
    The name the preset then has (the copy's, for a copy), or empty when the preset is missing,
    a name would leave the store, no number up to lastCopyNumber is free, or the file operation failed. */
juce::String placeUserPreset (const Store& store, const juce::String& relName, const juce::String& wanted, bool move);
} // namespace qv::presets
