/*
 * Decides which zones count as instruments and, from that, whether a new sound carries its own
 * mode or the kit switches to it.
 */
#include "sampler/dsp/SoundModes.h"

#include <algorithm>

namespace qv::sampler::modes
{
bool countsMelodic (const Zone& z, PlayMode kitMode) noexcept
{
    return ! z.source && ! z.preview && effective (z, kitMode) != PlayMode::beats && z.keyLow < z.keyHigh;
}

bool anyMelodic (const std::vector<Zone>& zones, PlayMode kitMode) noexcept
{
    return std::any_of (zones.begin(), zones.end(), [kitMode] (const Zone& z) { return countsMelodic (z, kitMode); });
}

PlayMode forNewSound (PlayMode mode, PlayMode kitMode, std::vector<Zone>& zones, int exceptId, PlayMode& kitModeOut)
{
    kitModeOut = kitMode;
    if (mode == kitMode)
        return PlayMode::followKit;
    // The zone with exceptId is left out, so a sound cannot block the change by itself.
    const bool other = std::any_of (zones.begin(), zones.end(), [&] (const Zone& z)
                                    { return z.id != exceptId && countsMelodic (z, kitMode); });
    if (other)
        return mode;
    // Pinning comes before the switch: with a Beats kit turning melodic, followers become Beats
    // explicitly.
    for (auto& z : zones)
        if (z.mode == PlayMode::followKit)
            z.mode = kitMode;
    kitModeOut = mode;
    return PlayMode::followKit;
}
} // namespace qv::sampler::modes
