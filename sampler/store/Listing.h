#pragma once

// What the installed packs hold, listed once on a worker and kept: each pack's sound files and
// the folders of its kits. The store panel searches and shows this snapshot, so typing in the
// search box or a download's progress never walks the packs folders on the message thread; the
// store lists again when it starts and after each install.
//
// Threading: listPackFiles runs on a store worker (plain disk reads); the snapshot is immutable
// once made and handed to the message thread whole.

#include <juce_core/juce_core.h>

#include <vector>

namespace qv::sampler::packs
{
struct InstalledFiles
{
    juce::String folder, id;
    int version = 0;
    juce::StringArray sounds; // full paths, natural order
    juce::StringArray kits;   // folders holding a "kit.tbkit", nearest to the pack folder first
};

using Listing = std::vector<InstalledFiles>;

/** A pack folder's files beyond this many are left out of the listing. */
constexpr int maxListedFiles = 20000;

/** ".wav", ".aif"... from a wildcard list such as "*.wav;*.aif" (lower case, each once). */
juce::StringArray extensionsOf (const juce::String& wildcards);

/** Every installed pack (in the installed-pack order) with its sounds (files whose extension is
    one of soundExtensions, compared without regard to case) and kits. Links are not followed
    out of a pack's folder. */
Listing listPackFiles (const juce::StringArray& soundExtensions);

/** The file name after the last separator, cut before its last "." unless that dot starts the
    name: what a sound row shows. */
juce::String soundName (const juce::String& path);
} // namespace qv::sampler::packs
