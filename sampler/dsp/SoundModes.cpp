#include "sampler/dsp/SoundModes.h"

#include <algorithm>

namespace qv::sampler::modes
{
bool countsMelodic (const Zone& z, int kitMode) noexcept
{
    return ! z.source && ! z.preview && effective (z, kitMode) != beats && z.lo < z.hi;
}

bool anyMelodic (const std::vector<Zone>& zones, int kitMode) noexcept
{
    return std::any_of (zones.begin(), zones.end(), [kitMode] (const Zone& z) { return countsMelodic (z, kitMode); });
}

int forNewSound (int mode, int kitMode, std::vector<Zone>& zones, int exceptId, int& kitModeOut)
{
    kitModeOut = kitMode;
    if (mode == kitMode)
        return -1;
    const bool other = std::any_of (zones.begin(), zones.end(), [&] (const Zone& z)
                                    { return z.id != exceptId && countsMelodic (z, kitMode); });
    if (other)
        return mode;
    for (auto& z : zones)
        if (z.mode < 0)
            z.mode = kitMode;
    kitModeOut = mode;
    return -1;
}
} // namespace qv::sampler::modes
