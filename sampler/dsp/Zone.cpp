/*
 * Names a zone for display, records settings the zone holds as its own, and forces its fields into
 * range. clampZone works in place and in a fixed order: non-finite floats are replaced first, then
 * each lower bound is settled before the upper bound that depends on it.
 */
#include "sampler/dsp/Zone.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
juce::String Zone::getDisplayName() const
{
    if (label.isNotEmpty())
        return label;
    if (isStarterPath (path))
        return path.fromFirstOccurrenceOf (":", false, false);
    // Paths from kits made on Windows keep their backslashes.
    const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    // Only the last dot is cut, so "kits/kick.v2.wav" shows as "kick.v2".
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

bool Zone::hasOwnCompressor() const noexcept
{
    // An own threshold from -0.05 up to zero or above counts as no compressor.
    return isOwn (OwnSetting::compThreshold) && ownValue (OwnSetting::compThreshold) < -0.05f;
}

void Zone::setOwn (OwnSetting setting, float value) noexcept
{
    jassert (bitOf (setting) >= 0 && bitOf (setting) < numOwnSettings);
    ownValues[(size_t) bitOf (setting)] = value;
    // One index serves both stores: index 3 fills ownValues[3] and sets mask bit 8.
    ownMask |= 1u << bitOf (setting);
}

namespace
{
// A value that is not a number compares false both ways and would pass every clamp as it is.
float finiteOr (float value, float fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

void clampZone (Zone& z)
{
    const Zone defaults;
    for (float Zone::*field : { &Zone::start, &Zone::end, &Zone::loopStart, &Zone::loopEnd, &Zone::freezeAt, &Zone::chopSensitivity, &Zone::ratio })
        z.*field = finiteOr (z.*field, defaults.*field);

    z.start = juce::jlimit (0.0f, 0.99f, z.start);
    // Keeps at least 0.005 of sound: start 0.99 with end 0.2 gives end 0.995, still within 1.
    z.end = juce::jmin (1.0f, juce::jmax (z.end, z.start + 0.005f));
    z.loopStart = juce::jlimit (0.0f, 1.0f, z.loopStart);
    // A reversed loop collapses to zero length at its start: 0.6 to 0.4 becomes 0.6 to 0.6.
    z.loopEnd = z.loopStart > z.loopEnd ? z.loopStart : juce::jmin (z.loopEnd, 1.0f);
    z.freezeAt = juce::jlimit (0.0f, 1.0f, z.freezeAt);
    z.keyLow = juce::jlimit (0, 127, z.keyLow);
    // Crossed keys move the high one up: 80 to 60 becomes 80 to 80.
    z.keyHigh = juce::jlimit (z.keyLow, 127, z.keyHigh);
    z.root = juce::jlimit (0, 127, z.root);
    z.velocityLow = juce::jlimit (1, 127, z.velocityLow);
    z.velocityHigh = juce::jlimit (z.velocityLow, 127, z.velocityHigh);
    z.choke = juce::jlimit (0, 8, z.choke);
    z.mode = ownModeFromCode (codeOf (z.mode));
    z.trigger = triggerFromCode (codeOf (z.trigger));
    z.chopKey = juce::jlimit (1, 127, z.chopKey);
    z.chopCount = juce::jlimit (2, 64, z.chopCount);
    z.chopStep = chopStepFromCode (codeOf (z.chopStep));
    z.chopSensitivity = juce::jlimit (0.0f, 1.0f, z.chopSensitivity);
    z.chopBy = chopByFromCode (codeOf (z.chopBy));
    z.sync = tempoSyncFromCode (codeOf (z.sync));
    z.ratio = juce::jlimit (0.25f, 4.0f, z.ratio);
    z.warp = warpFromCode (codeOf (z.warp));
    std::sort (z.cuts.begin(), z.cuts.end());
}
} // namespace qv::sampler
