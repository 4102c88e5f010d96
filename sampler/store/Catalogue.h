#pragma once

// The store's catalogue: the document "/packs.json" on the store site, parsed into one record a
// pack, and where the store keeps what it fetched for a pack. A pack's id is the one thing of the
// catalogue that reaches request paths and file names, so a pack whose id is anything but
// "a"-"z", "0"-"9" and "-" is dropped, never repaired.
//
// Threading: pure functions over text and the packs folder; the parse runs on the message thread,
// the file names are built on both the message thread and the store's workers.

#include <juce_core/juce_core.h>

namespace qv::sampler::packs
{
struct Pack
{
    juce::String id, name, by, about, size, category, section;
    juce::StringArray tags;
    int version = 1;
};

/** The largest catalogue document read: far above a real one. */
constexpr size_t maxCatalogueBytes = 4u << 20;

/** More packs than this in one document is no catalogue of ours but a damaged one. */
constexpr int maxCataloguePacks = 10000;

/** The bytes a pack's display size announces ("350 MB", "1.2 GB", "800 kB", "12000 B"; units
    read as powers of 1024, the larger reading), or -1 when it names no unit or is no size. */
juce::int64 announcedBytes (const Pack& pack);

/** Only "a"-"z", "0"-"9" and "-", and not empty. */
bool isValidPackId (const juce::String& id);

/** The packs of the document's "packs" array in document order, bad entries dropped; empty for
    text that is not JSON, too deeply nested or without such an array. */
juce::Array<Pack> parseCatalogue (const juce::String& jsonText);

/** siteUrl() + "/packs.json", with "?t=" and the time in milliseconds since 1970 when fresh. */
juce::String catalogueAddress (bool fresh);

/** The version of the first installed pack (in folder-name order) whose id is the pack's, or 0. */
int installedVersion (const Pack& pack);

/** Creates the folder and its parents when missing; true when it is there. Two workers may
    create the packs or cache folder at the same moment, which JUCE's own creation reports to one
    of them as a failure. When it fails, error (when given) gets the errno of the failure. */
bool ensureFolder (const juce::File& folder, int* error = nullptr);

/** The store's cache folder ".store" in the packs folder. */
juce::File cacheFolder();

/** ".store" / id + "-" + version + ".jpg" and ".mp3": a new catalogue version gets new names. */
juce::File coverCacheFile (const Pack& pack);
juce::File listenCacheFile (const Pack& pack);
} // namespace qv::sampler::packs
