/*
 * Converts between a setting and its stored name with one table, where a setting's bit number is
 * the index, so the table must keep the enum's order.
 */
#include "sampler/dsp/OwnSetting.h"

namespace qv::sampler
{
namespace
{
constexpr std::array<const char*, numOwnSettings> names {
    "attack",     "decay",      "sustain",     "release",    "ftype",     "cutoff",
    "reso",       "fenv",       "fdecay",      "drive",      "touch",     "eqlow",
    "eqmid",      "eqmidhz",    "eqhigh",      "compthresh", "compratio", "compattack",
    "comprelease", "compmakeup", "compauto",   "trattack",   "trsustain"
};
} // namespace

const char* ownSettingName (OwnSetting setting) noexcept
{
    return names[(size_t) bitOf (setting)];
}

// Compares exactly, case included, so "Attack" finds nothing while "attack" gives the first
// setting.
std::optional<OwnSetting> ownSettingNamed (const juce::String& name)
{
    for (const auto setting : allOwnSettings)
        if (name == ownSettingName (setting))
            return setting;
    return std::nullopt;
}
} // namespace qv::sampler
