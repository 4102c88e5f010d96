#pragma once

// Where a product's macro-set files live: one folder (sets may lie in subfolders of any depth)
// and one extension. Names are paths relative to the folder with "/" between levels and no
// extension.
//
// Every name that comes in is confined to the folder: a name that is absolute, climbs out with
// "..", or is a UNC or device path resolves to no file at all, so neither a load nor a save can
// touch anything outside it. Naming, cleaning, listing and confinement are the user-preset file
// layer's (framework/presets), applied to the macro folder and extension.
//
// Threading: message thread (file work); the object itself is immutable after construction.

#include <juce_core/juce_core.h>

#include <functional>

namespace qv::mod
{
class MacroFiles
{
public:
    MacroFiles() = default;
    MacroFiles (std::function<juce::File()> folder, juce::String extension);

    /** The macro folder; an invalid File when the product gave none. */
    juce::File folder() const;
    const juce::String& extension() const noexcept { return ext; }

    /** The file of an existing set's name as listed (not cleaned, so listed names with any
        legal characters load); an invalid File when the name would leave the folder. */
    juce::File fileToRead (const juce::String& name) const;

    /** The file a typed name saves to: the name cleaned to a safe relative path; an invalid
        File when nothing usable is left. */
    juce::File fileToWrite (const juce::String& typedName) const;

    /** Every set file below the folder, as relative names without the extension, sorted in
        natural order; empty when the folder is missing. */
    juce::StringArray listFiles() const;

    /** Every folder below the macro folder, as relative paths, sorted in natural order. */
    juce::StringArray listFolders() const;

    /** A typed relative path made safe (presets::cleanFolderPath): pieces split at "/", trimmed,
        made legal file names, empty, "." and ".." pieces dropped. */
    static juce::String cleanPath (const juce::String& typed);

    /** The folder `name` in the user's documents folder: the usual place of a product's sets. */
    static juce::File documentsFolder (const juce::String& name);

private:
    std::function<juce::File()> folderFn;
    juce::String ext;
};
} // namespace qv::mod
