/*
 * Turns hand-made regions into zones and checks the result, with no instrument file or sound read.
 * Two tests put many regions into one record and look at what buildImportedKit does across them:
 * the order by take, the limit on zones, the numbering of round robin sets and the summary text.
 * The last one sends single regions through zoneFromRegion and checks how their values are scaled,
 * held to a range or left unset. The regions come from region(), which fills only the keys and the
 * sample path, so a test sets just the fields it is about.
 */
#include "sampler/import/ImportedKit.h"
#include "sampler/import/tests/ImportFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv::sampler::importer
{
using importfiles::region;

TEST (ImportedKit, SixHundredRegionsKeepTheFirst512AfterTheStableSortByTake)
{
    ImportedInstrument record;
    // Three takes of 200 notes, the takes written take by take reversed: the sort must put every
    // first take before any second one and keep the file's order among them.
    for (int take = 3; take >= 1; --take)
        for (int i = 0; i < 200; ++i)
        {
            // The key wraps at 128, so notes 128 to 199 land on keys 0 to 71 again and the record
            // covers 128 different keys. The path carries take and index, which lets the checks
            // below read the order back.
            auto r = region (i % 128, i % 128, "/s/" + juce::String (take) + "-" + juce::String (i) + ".wav");
            r.rrCount = 3;
            r.rrPos = take;
            record.regions.push_back (r);
        }
    const auto kit = buildImportedKit (record);
    ASSERT_EQ (kit.zones.size(), 512u);
    // 3 takes of 200 make 600 regions, and 600 - 512 = 88.
    EXPECT_EQ (kit.leftOut, 88);
    EXPECT_EQ (kit.summary, "imported 128 notes; the first 512 samples kept, 88 left out");
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ (kit.zones[(size_t) i].path, "/s/1-" + juce::String (i) + ".wav");
    EXPECT_EQ (kit.zones[200].path, "/s/2-0.wav");
    // Zones 0 to 199 are take 1 and 200 to 399 are take 2, so zone 511 is index 111 of take 3. The
    // 88 left out are that take's indices 112 to 199.
    EXPECT_EQ (kit.zones[511].path, "/s/3-111.wav");
}

TEST (ImportedKit, RoundRobinSetsAreNumberedByTheirFirstRegion)
{
    ImportedInstrument record;
    for (int take = 1; take <= 4; ++take)
    {
        auto r = region (60, 60);
        r.rrCount = 4;
        r.rrPos = take;
        record.regions.push_back (r);
    }
    // rrPos is left at its default here, and the region still sorts among the first takes.
    auto other = region (62, 62);
    other.rrCount = 2;
    record.regions.push_back (other);
    // Same key as the first set but started on release: it has to get a set of its own (3), not
    // join set 1.
    auto released = region (60, 60);
    released.rrCount = 2;
    released.releaseTrigger = true;
    record.regions.push_back (released);
    record.regions.push_back (region (64, 64)); // plays alone
    auto kit = buildImportedKit (record);
    std::vector<int> sets;
    for (const auto& z : kit.zones)
        sets.push_back (z.roundRobin);
    // Sorted by take: the first takes of each key (60, 62, 60 released, 64), then takes 2..4.
    EXPECT_EQ (sets, (std::vector<int> { 1, 2, 3, 0, 1, 1, 1 }));
    EXPECT_FALSE (kit.randomTakes);

    auto random = region (70, 70);
    // Only the random flag is set, with no rrCount, and that alone is enough for a set number.
    // Though added last, the region sorts ahead of takes 2 to 4 of key 60, which makes it zone 4.
    random.rrRandom = true;
    record.regions.push_back (random);
    kit = buildImportedKit (record);
    EXPECT_TRUE (kit.randomTakes);
    ASSERT_EQ (kit.zones[4].keyLow, 70); // a first take: sorted among them
    EXPECT_EQ (kit.zones[4].roundRobin, 4);
}

TEST (ImportedKit, RegionValuesBecomeZoneValues)
{
    struct Case
    {
        const char* what;
        std::function<void (ImportedRegion&)> set;
        std::function<void (const Zone&)> check;
    };
    // Positions are checked as fractions of the 1000 frames set below: offset 250 becomes 0.25. An
    // offset of 5000 is held at 0.99 and the end is then kept 0.001 after it.
    const Case cases[] = {
        { "defaults", [] (auto&) {},
          [] (const Zone& z) { EXPECT_EQ (z.start, 0.0f); EXPECT_EQ (z.end, 1.0f); EXPECT_EQ (z.fadeIn, 1.0f); EXPECT_EQ (z.fadeOut, 20.0f);
                               EXPECT_FALSE (z.loop); EXPECT_EQ (z.trigger, Trigger::untilLetGo); EXPECT_EQ (z.mode, PlayMode::followKit); EXPECT_EQ (z.ownMask, 0u); } },
        { "offset and end", [] (auto& r) { r.offset = 250; r.end = 750; },
          [] (const Zone& z) { EXPECT_FLOAT_EQ (z.start, 0.25f); EXPECT_FLOAT_EQ (z.end, 0.75f); } },
        { "an end before the start", [] (auto& r) { r.offset = 5000; r.end = 10; },
          [] (const Zone& z) { EXPECT_FLOAT_EQ (z.start, 0.99f); EXPECT_FLOAT_EQ (z.end, 0.991f); } },
        { "a loop", [] (auto& r) { r.loop = true; r.loopStart = 100; r.loopEnd = 900; },
          [] (const Zone& z) { EXPECT_TRUE (z.loop); EXPECT_FLOAT_EQ (z.loopStart, 0.1f); EXPECT_FLOAT_EQ (z.loopEnd, 0.9f); EXPECT_EQ (z.loopCrossfade, 0.0f); } },
        { "a loop of 16 frames is none", [] (auto& r) { r.loop = true; r.loopStart = 100; r.loopEnd = 116; },
          [] (const Zone& z) { EXPECT_FALSE (z.loop); EXPECT_EQ (z.loopCrossfade, 20.0f); } },
        { "a loop crossfade", [] (auto& r) { r.loop = true; r.loopStart = 0; r.loopEnd = 5000; r.crossfade = 900; },
          [] (const Zone& z) { EXPECT_FLOAT_EQ (z.loopEnd, 1.0f); EXPECT_EQ (z.loopCrossfade, 500.0f); } },
        { "a loop crossfade that is no number", [] (auto& r) { r.loop = true; r.loopStart = 0; r.loopEnd = 500; r.crossfade = std::nanf (""); },
          [] (const Zone& z) { EXPECT_EQ (z.loopCrossfade, 0.0f); } },
        { "levels held", [] (auto& r) { r.transpose = 60; r.tune = -250; r.volume = 40; r.pan = -3; },
          [] (const Zone& z) { EXPECT_EQ (z.tune, 48.0f); EXPECT_EQ (z.cents, -100.0f); EXPECT_EQ (z.gain, 24.0f); EXPECT_EQ (z.pan, -1.0f); } },
        { "one shot plays to the end", [] (auto& r) { r.oneShot = true; }, [] (const Zone& z) { EXPECT_EQ (z.trigger, Trigger::toTheEnd); } },
        { "released", [] (auto& r) { r.releaseTrigger = true; }, [] (const Zone& z) { EXPECT_EQ (z.trigger, Trigger::toTheEnd); EXPECT_TRUE (z.onRelease); } },
        { "fixed pitch plays as a beat", [] (auto& r) { r.fixedPitch = true; r.choke = 12; r.reverse = true; },
          [] (const Zone& z) { EXPECT_EQ (z.mode, PlayMode::beats); EXPECT_EQ (z.choke, 8); EXPECT_TRUE (z.reversed); } },
        { "own envelope", [] (auto& r) { r.attack = 20000; r.decay = 0; r.sustain = 0.5f; r.release = 30000; },
          [] (const Zone& z)
          {
              EXPECT_EQ (z.ownValue (OwnSetting::attack), 10000.0f);
              EXPECT_EQ (z.ownValue (OwnSetting::decay), 1.0f);
              EXPECT_EQ (z.ownValue (OwnSetting::sustain), 0.5f);
              EXPECT_EQ (z.ownValue (OwnSetting::release), 20000.0f);
              // Exactly the four envelope bits: a filter setting marked as own by mistake would
              // change the mask.
              EXPECT_EQ (z.ownMask, 0b1111u);
          } },
        { "own filter without resonance", [] (auto& r) { r.filterType = 2; r.cutoff = 5; },
          [] (const Zone& z)
          {
              EXPECT_TRUE (z.isOwn (OwnSetting::filterType) && z.isOwn (OwnSetting::cutoff));
              EXPECT_FALSE (z.isOwn (OwnSetting::resonance));
              EXPECT_EQ (z.ownValue (OwnSetting::filterType), 2.0f);
              EXPECT_EQ (z.ownValue (OwnSetting::cutoff), 20.0f);
          } },
    };
    for (const auto& c : cases)
    {
        auto r = region (40, 50, "/s/a.wav");
        // Set before the case runs, since the expected fractions divide by it.
        r.length = 1000;
        c.set (r);
        const auto z = zoneFromRegion (r, 0);
        EXPECT_EQ (z.path, "/s/a.wav");
        EXPECT_EQ (z.keyLow, 40);
        EXPECT_EQ (z.keyHigh, 50);
        c.check (z);
        // HasFailure looks at the whole test, so the first failing case ends the loop and FAIL
        // adds its name to the message.
        if (::testing::Test::HasFailure())
            FAIL() << c.what;
    }
}
} // namespace qv::sampler::importer
