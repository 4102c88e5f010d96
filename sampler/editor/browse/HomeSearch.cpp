/*
 * Walks a folder tree into a flat list of entries, keeps such lists in a cache, and filters
 * entries against typed search terms. storeListing puts a listing in and freshListing gives it
 * back while it is young enough; scanFolder does not touch the cache itself, so joining the two is
 * up to the caller. A query goes through splitTerms and keyTermsOf once, and matches then tests
 * one entry at a time against their result. The cache functions share one map and one mutex; the
 * rest keep no state.
 */
#include "sampler/editor/browse/HomeSearch.h"

#include "platform/Paths.h"

#include <map>
#include <mutex>

namespace qv::sampler::homesearch
{
namespace
{
struct Stored
{
    juce::int64 storedAt = 0;
    Listing entries;
};

std::mutex cacheLock;
// Built on first use and handed out by reference without locking, so callers must hold cacheLock
// for as long as they use it.
std::map<juce::String, Stored>& listingCache()
{
    static std::map<juce::String, Stored> cache;
    return cache;
}

juce::int64 now() { return juce::Time::currentTimeMillis(); }
} // namespace

bool scanFolder (const juce::String& root, const juce::String& extensions, std::vector<Entry>& out,
                 const std::function<bool (const Entry&)>& each, const std::function<bool()>& stop)
{
    if (root.isEmpty() || ! juce::File::isAbsolutePath (root))
        return true;
    const juce::File folder (root);
    const auto prefix = platform::lastPathPart (root) + " ";
    const auto wanted = juce::StringArray::fromTokens (extensions.toLowerCase(), ";", "");
    for (const auto& item : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles,
                                                           juce::File::FollowSymlinks::no))
    {
        if ((stop != nullptr && stop()) || (int) out.size() >= maxEntries)
            return false;
        const auto& file = item.getFile();
        const auto rel = file.getRelativePathFrom (folder);
        // Only the path below root is tested, so a root that itself lies under a dotted folder is
        // still walked.
        if (rel.startsWithChar ('.') || rel.contains ("/.") || rel.contains ("\\."))
            continue;
        bool kit = false;
        if (item.isDirectory())
        {
            // A plain folder is no entry itself, but the walk goes on into it, and also into a kit
            // folder, whose sounds become entries of their own.
            if (! file.getChildFile ("kit.tbkit").existsAsFile())
                continue;
            kit = true;
        }
        else if (! wanted.contains (file.getFileExtension().substring (1).toLowerCase()))
            continue;
        const auto full = file.getFullPathName();
        // For root /snd/Drums and the file Kicks/Deep.wav the text is "drums kicks deep.wav", so a
        // search finds folder names as well.
        out.push_back ({ full, (prefix + rel.replaceCharacters ("/\\", "  ")).toLowerCase(), platform::lastPathPart (full), kit });
        if (each != nullptr && ! each (out.back()))
            return false;
    }
    return true;
}

Listing freshListing (const juce::String& folder)
{
    const std::lock_guard<std::mutex> hold (cacheLock);
    const auto& cache = listingCache();
    const auto at = cache.find (folder);
    if (at == cache.end() || now() - at->second.storedAt >= freshForMs)
        return nullptr;
    // The shared pointer keeps the listing alive for the caller even if another thread replaces or
    // drops it next.
    return at->second.entries;
}

void storeListing (const juce::String& folder, Listing listing)
{
    const std::lock_guard<std::mutex> hold (cacheLock);
    auto& cache = listingCache();
    cache[folder] = { now(), std::move (listing) };
    while (cache.size() > maxListings)
    {
        auto oldest = cache.begin();
        for (auto it = cache.begin(); it != cache.end(); ++it)
            if (it->second.storedAt < oldest->second.storedAt)
                oldest = it;
        cache.erase (oldest);
    }
}

size_t cachedListings()
{
    const std::lock_guard<std::mutex> hold (cacheLock);
    return listingCache().size();
}

void clearCache()
{
    const std::lock_guard<std::mutex> hold (cacheLock);
    listingCache().clear();
}

juce::StringArray splitTerms (const juce::String& text)
{
    juce::StringArray terms;
    terms.addTokens (text.toLowerCase(), " ", "\"");
    terms.trim();
    terms.removeEmptyStrings();
    return terms;
}

KeyTerms keyTermsOf (const juce::StringArray& terms,
                     const std::function<std::map<juce::String, soundinfo::SoundKey>()>& foundKeys)
{
    KeyTerms keys;
    // splitTerms has lower-cased the terms, so the first letter is raised again before the key is
    // read: "am" is tried as "Am".
    for (const auto& t : terms)
        keys.any = keys.any || soundinfo::keyFromName (t.substring (0, 1).toUpperCase() + t.substring (1)).pitchClass >= 0;
    if (keys.any)
        keys.found = std::make_shared<const std::map<juce::String, soundinfo::SoundKey>> (foundKeys());
    return keys;
}

bool matches (const Entry& entry, const juce::StringArray& terms, const KeyTerms& keys)
{
    soundinfo::SoundKey key;
    bool keyRead = false;
    for (const auto& t : terms)
    {
        if (t.isEmpty() || entry.text.contains (t))
            continue;
        if (entry.isKit || ! keys.any)
            return false;
        // The key is read at most once per entry, and only when some term is not in the text.
        if (! keyRead)
        {
            // The name's own key first, else the one analysis found for this very file.
            const auto stem = entry.name.containsChar ('.') ? entry.name.upToLastOccurrenceOf (".", false, false) : entry.name;
            key = soundinfo::keyFromName (stem);
            if (key.pitchClass < 0 && keys.found != nullptr)
                if (const auto it = keys.found->find (entry.path); it != keys.found->end())
                    key = it->second;
            keyRead = true;
        }
        if (soundinfo::keyFit (key, t) == 0)
            return false;
    }
    return true;
}
} // namespace qv::sampler::homesearch
