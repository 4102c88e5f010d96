#pragma once

// The home search's folder walks and its cache of listings. A walk lists every kit folder and
// sound file below a folder; listings are kept per folder for five minutes so that a search while
// the user types only filters them in memory. The cache is shared by every home list in the
// process and holds at most maxListings folders: the oldest listing goes first, so hosts that
// keep the sampler open for days do not keep every walk ever made.
//
// Walks follow no links (a link to a parent folder would never end) and stop after maxEntries.
//
// Threading: walks run on the home list's pool thread; the cache's map is guarded by one mutex
// (look-up copies out a shared pointer; a stored listing is never changed, so it is read without
// the lock).

#include "sampler/drops/SoundKeys.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::sampler::homesearch
{
struct Entry
{
    juce::String path;
    juce::String text; // the walked folder's name, a space, the path below it with separators as spaces, lower case
    juce::String name; // the last path component
    bool isKit = false;
};

using Listing = std::shared_ptr<const std::vector<Entry>>;

inline constexpr int maxEntries = 300000;
inline constexpr juce::int64 freshForMs = 300000;
inline constexpr size_t maxListings = 64;

/** Walks root into out, calling each (false stops) after every entry appended; stop() is asked
    before each item. True when the walk finished. extensions: "wav;aif;...". */
bool scanFolder (const juce::String& root, const juce::String& extensions, std::vector<Entry>& out,
                 const std::function<bool (const Entry&)>& each, const std::function<bool()>& stop);

/** The fresh listing stored for the folder, or null. */
Listing freshListing (const juce::String& folder);
/** Stores a listing with the time now, replacing any earlier one; the oldest goes past maxListings. */
void storeListing (const juce::String& folder, Listing listing);
/** How many listings the cache holds (tests). */
size_t cachedListings();
/** Empties the cache (tests). */
void clearCache();

/** The search text as terms: lower case, split at spaces, a double-quoted stretch kept as one
    term with its quotes; blank terms dropped. */
juce::StringArray splitTerms (const juce::String& text);

/** What a search knows of keys: whether some term names a musical key, and a copy of the keys
    analysis found per file, taken on the message thread when the search starts. */
struct KeyTerms
{
    bool any = false;
    std::shared_ptr<const std::map<juce::String, soundinfo::SoundKey>> found;
};
/** foundKeys is asked only when some term names a key. */
KeyTerms keyTermsOf (const juce::StringArray& terms,
                     const std::function<std::map<juce::String, soundinfo::SoundKey>()>& foundKeys);

/** Every term passes: it is in the entry's text, or (a sound, when some term names a key) it
    names the sound's key or its relative. No terms: everything matches. */
bool matches (const Entry& entry, const juce::StringArray& terms, const KeyTerms& keys = {});
} // namespace qv::sampler::homesearch
