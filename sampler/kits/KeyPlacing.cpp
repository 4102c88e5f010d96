/*
 * Builds new zone lists and leaves the caller's as they were; only placing a zone on a key changes
 * its argument. Key lookup and range clearing pass over zones flagged as source, so the preview,
 * which carries that flag, neither answers to a key nor gets cut. Placing clears both flags, after
 * which the zone is found and cut like the others.
 */
#include "sampler/kits/KeyPlacing.h"

#include "sampler/dsp/ZoneList.h"

#include <algorithm>

namespace qv::sampler::kits
{
std::vector<int> zonesOnKey (const std::vector<Zone>& zones, int key)
{
    std::vector<int> found;
    for (size_t i = 0; i < zones.size(); ++i)
        if (! zones[i].source && zones[i].keyLow <= key && key <= zones[i].keyHigh)
            found.push_back ((int) i);
    return found;
}

int pickedZoneKey (const std::vector<Zone>& zones, int picked, int lastKey)
{
    // An index outside the list, such as -1, counts as nothing picked.
    if (picked < 0 || picked >= (int) zones.size())
        return lastKey;
    const auto& z = zones[(size_t) picked];
    return lastKey < z.keyLow || lastKey > z.keyHigh ? z.keyLow : lastKey;
}

std::vector<Zone> claimKeyRange (const std::vector<Zone>& zones, int a, int b, int32_t keepId)
{
    const int lo = std::min (a, b), hi = std::max (a, b);
    std::vector<Zone> kept;
    kept.reserve (zones.size());
    for (const auto& z : zones)
    {
        if (z.id == keepId || z.source || z.keyHigh < lo || z.keyLow > hi)
        {
            kept.push_back (z);
            continue;
        }
        // A zone reaching past both ends keeps only its lower part: claiming 40 to 45 turns 36..60
        // into 36..39, and its keys above 45 are given up.
        if (z.keyLow < lo)
        {
            auto cut = z;
            cut.keyHigh = lo - 1;
            kept.push_back (std::move (cut));
        }
        else if (z.keyHigh > hi)
        {
            auto cut = z;
            cut.keyLow = hi + 1;
            kept.push_back (std::move (cut));
        }
    }
    return kept;
}

std::vector<Zone> withoutPreview (const std::vector<Zone>& zones)
{
    std::vector<Zone> kept;
    std::copy_if (zones.begin(), zones.end(), std::back_inserter (kept), [] (const Zone& z) { return ! z.preview; });
    return kept;
}

std::optional<std::vector<Zone>> withPreview (const std::vector<Zone>& zones, const juce::String& path)
{
    // The old preview goes before the count, so it takes no place from the new one.
    auto copy = withoutPreview (zones);
    if ((int) copy.size() >= maxZones)
        return std::nullopt;
    Zone preview;
    preview.path = path;
    preview.preview = true;
    preview.source = true;
    preview.tempoOnArrival = true;
    preview.mode = PlayMode::beats;
    copy.push_back (std::move (preview));
    return copy;
}

void placeOnKey (Zone& zone, int key, bool isHat)
{
    const int k = juce::jlimit (0, 127, key);
    zone.source = zone.preview = false;
    zone.levelOnArrival = true;
    zone.keyLow = zone.keyHigh = zone.root = k;
    zone.mode = PlayMode::beats;
    if (isHat)
        zone.choke = 1;
}
} // namespace qv::sampler::kits
