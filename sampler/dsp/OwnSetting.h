#pragma once

// The kit settings a sound may hold its own value of. A setting's bit in Zone::ownMask and its
// place in Zone::ownValues are its position here, and kit files store it as "own_" + its name:
// order and names are part of the kit file, so a new setting goes at the end.

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

namespace qv::sampler
{
enum class OwnSetting : int
{
    attack,
    decay,
    sustain,
    release,
    filterType,
    cutoff,
    resonance,
    filterEnv,
    filterDecay,
    drive,
    touch,
    eqLow,
    eqMid,
    eqMidHz,
    eqHigh,
    compThreshold,
    compRatio,
    compAttack,
    compRelease,
    compMakeup,
    compAuto,
    trAttack,
    trSustain
};

constexpr int numOwnSettings = (int) OwnSetting::trSustain + 1;

/** The setting's bit of Zone::ownMask, also its index in Zone::ownValues. */
constexpr int bitOf (OwnSetting setting) noexcept { return (int) setting; }

/** Every setting, in bit order. */
constexpr std::array<OwnSetting, numOwnSettings> allOwnSettings = []
{
    std::array<OwnSetting, numOwnSettings> all {};
    for (int i = 0; i < numOwnSettings; ++i)
        all[(size_t) i] = (OwnSetting) i;
    return all;
}();

/** The first eleven stand for knobs of the kit (the sound's value replaces or scales the kit's);
    the EQ bands are flat and the compressor and transient shaper off until the sound has its own. */
constexpr bool replacesKitKnob (OwnSetting setting) noexcept { return setting <= OwnSetting::touch; }
constexpr bool isOwnEq (OwnSetting setting) noexcept { return setting >= OwnSetting::eqLow && setting <= OwnSetting::eqHigh; }

/** The name of the kit parameter the setting replaces, as kit files write it after "own_". */
const char* ownSettingName (OwnSetting setting) noexcept;

/** The setting of that name, none when there is none. */
std::optional<OwnSetting> ownSettingNamed (const juce::String& name);
} // namespace qv::sampler
