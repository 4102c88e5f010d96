// The processor's side of loading: giving the zones of a list about to be installed their
// samples, collecting what the loader thread decoded, and making a file a sound of the kit.
// Everything here runs on the message thread (or a host's state thread) under the kit's lock; the
// loader is only ever asked, never waited for.

#include "sampler/processor/TembrixLoading.h"

#include "platform/Paths.h"
#include "sampler/dsp/StarterSounds.h"
#include "sampler/processor/TembrixProcessor.h"

namespace qv::sampler
{
namespace
{
bool isSeparator (juce::juce_wchar c) { return c == '/' || c == '\\'; }

/** The first key from key (kept within 21..108) that no short sound of the list covers, or the
    clamped key when every one is taken. */
int firstFreeKey (int key, const std::vector<Zone>& zones)
{
    const int from = juce::jlimit (21, 108, key);
    for (int k = from; k <= 108; ++k)
    {
        const bool taken = std::any_of (zones.begin(), zones.end(), [k] (const Zone& z)
                                        { return z.span() < 24 && z.lo <= k && k <= z.hi; });
        if (! taken)
            return k;
    }
    return from;
}
} // namespace

bool isUsableSamplePath (const juce::String& path)
{
    if (path.isEmpty() || platform::isUncPath (path) || platform::isDevicePath (path))
        return false;
   #if JUCE_WINDOWS
    // A drive letter, a colon and a separator; "\x" (the current drive's root) and "C:x" (the
    // drive's current folder) depend on where the host happens to stand.
    if (! (juce::CharacterFunctions::isLetter (path[0]) && path[1] == ':' && isSeparator (path[2])))
        return false;
    return ! platform::isReservedDeviceName (platform::lastPathPart (path));
   #else
    // JUCE also takes "~" as absolute and expands it: a file's text must not pick the home.
    return path[0] == '/' && ! isSeparator (path[1]);
   #endif
}

void TembrixProcessor::resolveSamples (std::vector<Zone>& list)
{
    zoneList.assignIds (list);
    for (auto& z : list)
    {
        if (z.sample != nullptr)
        {
            z.missing = z.loading = false;
            continue;
        }
        if (auto it = sampleCache.find (z.path); it != sampleCache.end())
        {
            if (auto cached = it->second.lock())
            {
                z.sample = std::move (cached);
                z.missing = z.loading = false;
                continue;
            }
        }
        if (isStarterPath (z.path))
        {
            auto made = makeStarterSound (z.path.fromFirstOccurrenceOf (":", false, false));
            sampleCache[z.path] = made;
            z.sample = std::move (made);
            z.missing = z.loading = false;
            continue;
        }
        if (! isUsableSamplePath (z.path) || ! juce::File (z.path).existsAsFile())
        {
            z.missing = true;
            z.loading = false;
            continue;
        }
        z.loading = true;
        z.missing = false;
        loader.request (z.path);
    }
}

void TembrixProcessor::collectLoadedSamples()
{
    const juce::ScopedLock hold (kitLock);
    bool changed = false;
    for (auto& result : loader.takeResults())
    {
        if (result.sample != nullptr)
            sampleCache[result.name] = result.sample;

        bool waited = false;
        for (auto& z : zoneList.zones())
        {
            if (z.path != result.name || z.sample != nullptr)
                continue;
            z.sample = result.sample;
            z.loading = false;
            z.missing = result.sample == nullptr;
            waited = changed = true;
        }
        // A result nobody waits for any more (its sound was removed) says nothing to the user.
        if (waited && result.problem.isNotEmpty())
            setStatus (result.problem);
    }
    if (changed)
        publishZones();

    mailbox.freeRetired();
    for (auto it = sampleCache.begin(); it != sampleCache.end();)
        it = it->second.expired() ? sampleCache.erase (it) : std::next (it);
}

bool TembrixProcessor::addFileOnKey (const juce::String& path, int key)
{
    if (! isUsableSamplePath (path))
        return false;
    const juce::File file (path);
    if (! file.existsAsFile() || ! loader.canReadFile (file))
        return false;

    const juce::ScopedLock hold (kitLock);
    const undo::EditScope step (&history); // a step only on the message thread
    Zone zone;
    zone.path = path;
    const int kitMode = juce::roundToInt (parameters.getRawParameterValue ("mode")->load());
    auto copy = zoneList.zones();

    if (key < 0 && kitMode != 0)
    {
        // Played as an instrument: the one sound across every key.
        zone.lo = 0;
        zone.hi = 127;
        zone.root = 60;
        zone.loopAndRootOnArrival = true;
        zone.tempoOnArrival = true;
        copy.clear();
        copy.push_back (std::move (zone));
    }
    else
    {
        const int k = key >= 0 ? std::min (key, 127) : juce::jlimit (0, 127, lastKey);
        zone.lo = zone.hi = zone.root = k;
        zone.mode = kitMode == 0 ? -1 : 0;
        zone.tempoOnArrival = true;
        zone.levelOnArrival = true;
        if (! zoneList.layerOnAdd)
            copy.erase (std::remove_if (copy.begin(), copy.end(), [k] (const Zone& z) { return z.lo == k && z.hi == k; }),
                        copy.end());
        if ((int) copy.size() > maxZones - 1)
            return false;
        copy.push_back (std::move (zone));
        lastKey = k;
        nextFreeKey = firstFreeKey (k + 1, copy);
    }

    setZones (std::move (copy));
    zoneList.pickedZone = std::max (0, zoneList.size() - 1);
    if (! zoneList.zones().empty() && zoneList.zones().back().span() > 0)
        zoneList.lastSpreadZoneId = zoneList.zones().back().id;
    notifySoundUsed (path);
    return true;
}
} // namespace qv::sampler
