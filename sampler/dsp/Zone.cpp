#include "sampler/dsp/Zone.h"

#include <algorithm>
#include <cmath>

namespace qv::sampler
{
const std::array<const char*, numOwnValues>& ownValueNames()
{
    static const std::array<const char*, numOwnValues> names {
        "attack",     "decay",      "sustain",     "release",    "ftype",     "cutoff",
        "reso",       "fenv",       "fdecay",      "drive",      "touch",     "eqlow",
        "eqmid",      "eqmidhz",    "eqhigh",      "compthresh", "compratio", "compattack",
        "comprelease", "compmakeup", "compauto",   "trattack",   "trsustain"
    };
    return names;
}

int ownValueIndex (const juce::String& name)
{
    const auto& names = ownValueNames();
    for (int i = 0; i < numOwnValues; ++i)
        if (name == names[(size_t) i])
            return i;
    return -1;
}

juce::String Zone::getDisplayName() const
{
    if (label.isNotEmpty())
        return label;
    if (isStarterPath (path))
        return path.fromFirstOccurrenceOf (":", false, false);
    // Paths from kits made on Windows keep their backslashes.
    const auto name = path.fromLastOccurrenceOf ("/", false, false).fromLastOccurrenceOf ("\\", false, false);
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

bool Zone::hasOwnCompressor() const noexcept
{
    return isOwn (15) && ownValues[15] < -0.05f;
}

void Zone::setOwn (int index, float value) noexcept
{
    if (index < 0 || index >= numOwnValues)
        return;
    ownValues[(size_t) index] = value;
    ownMask |= 1u << index;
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
    for (float Zone::*field : { &Zone::start, &Zone::end, &Zone::ls, &Zone::le, &Zone::frzat, &Zone::chopSense, &Zone::ratio })
        z.*field = finiteOr (z.*field, defaults.*field);

    z.start = juce::jlimit (0.0f, 0.99f, z.start);
    z.end = juce::jmin (1.0f, juce::jmax (z.end, z.start + 0.005f));
    z.ls = juce::jlimit (0.0f, 1.0f, z.ls);
    z.le = z.ls > z.le ? z.ls : juce::jmin (z.le, 1.0f);
    z.frzat = juce::jlimit (0.0f, 1.0f, z.frzat);
    z.lo = juce::jlimit (0, 127, z.lo);
    z.hi = juce::jlimit (z.lo, 127, z.hi);
    z.root = juce::jlimit (0, 127, z.root);
    z.vlo = juce::jlimit (1, 127, z.vlo);
    z.vhi = juce::jlimit (z.vlo, 127, z.vhi);
    z.choke = juce::jlimit (0, 8, z.choke);
    z.mode = ownModeFromCode (codeOf (z.mode));
    z.trig = triggerFromCode (codeOf (z.trig));
    z.chopKey = juce::jlimit (1, 127, z.chopKey);
    z.chopCount = juce::jlimit (2, 64, z.chopCount);
    z.chopStep = juce::jlimit (0, 3, z.chopStep);
    z.chopSense = juce::jlimit (0.0f, 1.0f, z.chopSense);
    z.chopBy = juce::jlimit (0, 3, z.chopBy);
    z.sync = juce::jlimit (0, 3, z.sync);
    z.ratio = juce::jlimit (0.25f, 4.0f, z.ratio);
    z.warp = juce::jlimit (0, 1, z.warp);
    std::sort (z.cuts.begin(), z.cuts.end());
}
} // namespace qv::sampler
