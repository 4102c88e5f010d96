// A kit's sounds written as ZONE elements and read back: every stored field survives, runtime
// fields are never written, an id met twice is given up, and damaged values are kept in range.

#include "sampler/dsp/KitText.h"
#include "sampler/dsp/ZoneList.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv::sampler
{
TEST (KitText, StoredFieldsRoundTripAndRuntimeFieldsStayOut)
{
    Zone z;
    z.id = 12;
    z.path = "/sounds/Kick \"hard\" & <deep>.wav";
    z.lo = 36;
    z.hi = 40;
    z.root = 38;
    z.vlo = 10;
    z.vhi = 90;
    z.start = 0.1f;
    z.end = 0.8f;
    z.loop = true;
    z.ls = 0.2f;
    z.le = 0.7f;
    z.rev = true;
    z.tune = -3.25f;
    z.cents = 12.0f;
    z.gain = -4.5f;
    z.pan = 0.3f;
    z.trig = 1;
    z.choke = 3;
    z.mode = 2;
    z.label = "big kick";
    z.out = 5;
    z.parent = 4;
    z.bpm = 128.0f;
    z.bars = 2.0f;
    z.sync = 3;
    z.ratio = 1.5f;
    z.warp = 1;
    z.chopBy = 1;
    z.chopStep = 3;
    z.chopCount = 32;
    z.chopKey = 48;
    z.chopSense = 0.8f;
    z.cuts = { 0.125f, 0.5f };
    z.slice = 2;
    z.setOwn (5, 3000.0f);
    z.setOwn (15, -10.0f);
    z.missing = z.loading = z.preview = z.levelOnArrival = true;
    z.renderKey = "x|1.0000|0";

    const auto tree = kits::writeZones ({ z, Zone {} });
    ASSERT_EQ (tree.getNumChildren(), 2);
    const auto element = tree.getChild (0);
    for (const char* runtime : { "missing", "loading", "preview", "levelOnArrival", "renderKey", "sample", "compSlot" })
        EXPECT_FALSE (element.hasProperty (runtime)) << runtime;
    EXPECT_EQ (element["chop"].toString(), "1 3 32 48 0.8");
    EXPECT_TRUE (element.hasProperty ("own_cutoff"));
    EXPECT_FALSE (element.hasProperty ("own_attack"));

    const auto back = kits::readZones (tree);
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (kits::asText (back), kits::asText ({ z, Zone {} })) << "equal kits, equal texts";
    const auto& r = back[0];
    EXPECT_EQ (r.path, z.path);
    EXPECT_EQ (r.label, "big kick");
    EXPECT_FLOAT_EQ (r.tune, -3.25f);
    EXPECT_EQ (r.chopCount, 32);
    EXPECT_EQ (r.cuts, z.cuts);
    EXPECT_EQ (r.ownMask, z.ownMask);
    EXPECT_FLOAT_EQ (r.ownValues[5], 3000.0f);
    EXPECT_FALSE (r.missing);
    EXPECT_EQ (r.sample, nullptr);
}

TEST (KitText, DamagedKitsAreReadIntoRange)
{
    juce::ValueTree kit ("KIT");
    auto add = [&kit] (std::initializer_list<std::pair<const char*, juce::var>> attributes)
    {
        juce::ValueTree zone ("ZONE");
        for (const auto& [name, value] : attributes)
            zone.setProperty (name, value, nullptr);
        kit.appendChild (zone, nullptr);
    };
    add ({ { "id", 5 }, { "start", 1.0 }, { "end", 0.5 }, { "vlo", 0 }, { "choke", 40 }, { "out", 99 } });
    add ({ { "id", 5 }, { "ratio", 8.0 }, { "chop", "0 0 1 0 0.5" }, { "cuts", "0.9 x 0.1" } });
    add ({ { "id", 6 }, { "tune", std::numeric_limits<double>::quiet_NaN() }, { "gain", std::numeric_limits<double>::infinity() } });
    kit.appendChild (juce::ValueTree ("NOTAZONE"), nullptr);

    const auto zones = kits::readZones (kit);
    ASSERT_EQ (zones.size(), 3u);
    EXPECT_EQ (zones[0].id, 5);
    EXPECT_FLOAT_EQ (zones[0].start, 0.99f);
    EXPECT_FLOAT_EQ (zones[0].end, 0.995f);
    EXPECT_EQ (zones[0].vlo, 1);
    EXPECT_EQ (zones[0].choke, 8);
    EXPECT_EQ (zones[0].out, 15);
    EXPECT_EQ (zones[1].id, 0) << "an id met twice is given up, so the install gives a new one";
    EXPECT_FLOAT_EQ (zones[1].ratio, 4.0f);
    EXPECT_EQ (zones[1].chopCount, 2);
    EXPECT_EQ (zones[1].chopKey, 1);
    EXPECT_EQ (zones[1].cuts, (std::vector<float> { 0.1f, 0.9f }));
    EXPECT_FLOAT_EQ (zones[2].tune, 0.0f) << "a value that is no number keeps the default";
    EXPECT_FLOAT_EQ (zones[2].gain, 0.0f);

    juce::ValueTree big ("KIT");
    for (int i = 0; i < 600; ++i)
        big.appendChild (juce::ValueTree ("ZONE"), nullptr);
    EXPECT_EQ ((int) kits::readZones (big).size(), maxZones);
}
} // namespace qv::sampler
