// The settings a sound may hold its own value of: each under the name kit files have always
// written after "own_", at the bit of the override mask it has always had.

#include "sampler/dsp/KitText.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
// One expected pairing of setting, bare name and bit. The name leaves out "own_", which the kit
// test adds itself, and the bit also serves as an index into allOwnSettings and ownValues.
struct Row
{
    OwnSetting setting;
    const char* name;
    int bit;
};

// Bits run from 0 to 22 without a gap, so the full-mask check below holds only while every setting
// has a row.
const Row rows[] = {
    { OwnSetting::attack, "attack", 0 },           { OwnSetting::decay, "decay", 1 },
    { OwnSetting::sustain, "sustain", 2 },         { OwnSetting::release, "release", 3 },
    { OwnSetting::filterType, "ftype", 4 },        { OwnSetting::cutoff, "cutoff", 5 },
    { OwnSetting::resonance, "reso", 6 },          { OwnSetting::filterEnv, "fenv", 7 },
    { OwnSetting::filterDecay, "fdecay", 8 },      { OwnSetting::drive, "drive", 9 },
    { OwnSetting::touch, "touch", 10 },            { OwnSetting::eqLow, "eqlow", 11 },
    { OwnSetting::eqMid, "eqmid", 12 },            { OwnSetting::eqMidHz, "eqmidhz", 13 },
    { OwnSetting::eqHigh, "eqhigh", 14 },          { OwnSetting::compThreshold, "compthresh", 15 },
    { OwnSetting::compRatio, "compratio", 16 },    { OwnSetting::compAttack, "compattack", 17 },
    { OwnSetting::compRelease, "comprelease", 18 }, { OwnSetting::compMakeup, "compmakeup", 19 },
    { OwnSetting::compAuto, "compauto", 20 },      { OwnSetting::trAttack, "trattack", 21 },
    { OwnSetting::trSustain, "trsustain", 22 },
};
} // namespace

TEST (OwnSetting, EachHasItsKitNameAndBit)
{
    // A setting added without a row stops the test here, before the loop could pass over it
    // unseen.
    ASSERT_EQ ((int) std::size (rows), numOwnSettings);
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.name);
        EXPECT_STREQ (ownSettingName (r.setting), r.name);
        EXPECT_EQ (bitOf (r.setting), r.bit);
        EXPECT_EQ (ownSettingNamed (r.name), r.setting);
        EXPECT_EQ (allOwnSettings[(size_t) r.bit], r.setting);
    }
    // Lookup is exact: case, a trailing space or the "own_" prefix makes it return no value.
    for (const char* other : { "", "volume", "own_cutoff", "Cutoff", "cutoff " })
        EXPECT_FALSE (ownSettingNamed (other).has_value()) << other;
}

TEST (OwnSetting, AKitWritesEachUnderItsNameAndReadsItBackToItsBit)
{
    Zone z;
    z.path = "a.wav";
    // Each value is different, from 0.5 at bit 0 to 22.5 at bit 22, so two swapped settings would
    // show. Halves are exact in float and double.
    for (const auto& r : rows)
        z.setOwn (r.setting, 0.5f + (float) r.bit);
    // With 23 settings this is (1 << 23) - 1 = 8388607, the low 23 bits all set.
    ASSERT_EQ (z.ownMask, (1u << numOwnSettings) - 1u);

    // Looks at the written properties directly, since a name wrong in both writer and reader would
    // still survive the round trip below.
    const auto element = kits::writeZones ({ z }).getChild (0);
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ ((double) element[juce::Identifier (juce::String ("own_") + r.name)], 0.5 + r.bit) << r.name;

    const auto read = kits::readZones (kits::writeZones ({ z }));
    ASSERT_EQ (read.size(), 1u);
    EXPECT_EQ (read[0].ownMask, z.ownMask);
    for (const auto& r : rows)
        EXPECT_FLOAT_EQ (read[0].ownValues[(size_t) r.bit], 0.5f + (float) r.bit) << r.name;

    // One setting alone sets its own bit and no other.
    Zone one;
    one.setOwn (OwnSetting::compMakeup, 3.0f);
    const auto back = kits::readZones (kits::writeZones ({ one }));
    ASSERT_EQ (back.size(), 1u);
    // Bit 19 alone is 524288; a default written out for an unset setting would come back as an
    // extra bit.
    EXPECT_EQ (back[0].ownMask, 1u << 19);
}
} // namespace qv::sampler
