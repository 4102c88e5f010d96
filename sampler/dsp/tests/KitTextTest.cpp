// A kit's sounds written as ZONE elements and read back: every stored field survives, runtime
// fields are never written, an id met twice is given up, and damaged values are kept in range.

#include "sampler/dsp/KitText.h"
#include "sampler/dsp/ZoneList.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv::sampler
{
// The first zone carries a value of its own in nearly every field, so a field dropped by the
// writer or the reader has something to lose. An untouched Zone goes along with it and must come
// through the same trip.
TEST (KitText, StoredFieldsRoundTripAndRuntimeFieldsStayOut)
{
    Zone z;
    z.id = 12;
    z.path = "/sounds/Kick \"hard\" & <deep>.wav";
    z.keyLow = 36;
    z.keyHigh = 40;
    z.root = 38;
    z.velocityLow = 10;
    z.velocityHigh = 90;
    z.start = 0.1f;
    z.end = 0.8f;
    z.loop = true;
    z.loopStart = 0.2f;
    z.loopEnd = 0.7f;
    z.reversed = true;
    z.tune = -3.25f;
    z.cents = 12.0f;
    z.gain = -4.5f;
    z.pan = 0.3f;
    z.trigger = Trigger::toTheEnd;
    z.choke = 3;
    z.mode = PlayMode::voice;
    z.label = "big kick";
    z.outputBus = 5;
    z.parent = 4;
    z.bpm = 128.0f;
    z.bars = 2.0f;
    z.sync = TempoSync::byRatio;
    z.ratio = 1.5f;
    z.warp = Warp::beats;
    z.chopBy = ChopBy::equalParts;
    z.chopStep = ChopStep::thirtySecond;
    z.chopCount = 32;
    z.chopKey = 48;
    z.chopSensitivity = 0.8f;
    z.cuts = { 0.125f, 0.5f };
    z.slice = 2;
    z.setOwn (OwnSetting::cutoff, 3000.0f);
    z.setOwn (OwnSetting::compThreshold, -10.0f);
    // Set away from their resting state on purpose: if the writer let one of these through, the
    // property checks below would find it.
    z.missing = z.loading = z.levelOnArrival = true;
    z.renderKey = "x|1.0000|0";

    const auto tree = kits::writeZones ({ z, Zone {} });
    ASSERT_EQ (tree.getNumChildren(), 2);
    const auto element = tree.getChild (0);
    for (const char* runtime : { "missing", "loading", "levelOnArrival", "renderKey", "sample", "compressorSlot" })
        EXPECT_FALSE (element.hasProperty (runtime)) << runtime;
    // Five values share one attribute, in the order chopBy, chopStep, chopCount, chopKey,
    // chopSensitivity. The two enums go out as numbers, so equalParts is 1 and thirtySecond is 3;
    // renumbering either enum would change what stored kits mean.
    EXPECT_EQ (element["chop"].toString(), "1 3 32 48 0.800");
    // Only settings given through setOwn get an own_ attribute. Cutoff was set and attack was not,
    // and the absence is what lets the reader rebuild ownMask.
    EXPECT_TRUE (element.hasProperty ("own_cutoff"));
    EXPECT_FALSE (element.hasProperty ("own_attack"));

    const auto back = kits::readZones (tree);
    ASSERT_EQ (back.size(), 2u);
    // Comparing texts covers every written field at once, but a field the writer forgets would be
    // missing from both sides. The direct checks after this one catch that for the fields they
    // name.
    EXPECT_EQ (kits::asText (back), kits::asText ({ z, Zone {} })) << "equal kits, equal texts";
    const auto& r = back[0];
    EXPECT_EQ (r.path, z.path);
    EXPECT_EQ (r.label, "big kick");
    EXPECT_FLOAT_EQ (r.tune, -3.25f);
    EXPECT_EQ (r.chopCount, 32);
    // Exact equality holds because 0.125 and 0.5 survive being written as decimals without
    // rounding.
    EXPECT_EQ (r.cuts, z.cuts);
    EXPECT_EQ (r.ownMask, z.ownMask);
    EXPECT_FLOAT_EQ (r.ownValue (OwnSetting::cutoff), 3000.0f);
    EXPECT_FALSE (r.missing);
    EXPECT_EQ (r.sample, nullptr);
}

TEST (KitText, DamagedKitsAreReadIntoRange)
{
    // Built by hand rather than with writeZones, since these elements hold values the writer is
    // not expected to produce.
    juce::ValueTree kit ("KIT");
    auto add = [&kit] (std::initializer_list<std::pair<const char*, juce::var>> attributes)
    {
        juce::ValueTree zone ("ZONE");
        for (const auto& [name, value] : attributes)
            zone.setProperty (name, value, nullptr);
        kit.appendChild (zone, nullptr);
    };
    // Start is held to 0.99, and the end, which lay before it, is lifted to 0.995, so the zone
    // keeps some length. The other three values go to the nearest limit: velocity 0 to 1, choke 40
    // to 8, output 99 to 15.
    add ({ { "id", 5 }, { "start", 1.0 }, { "end", 0.5 }, { "vlo", 0 }, { "choke", 40 }, { "out", 99 } });
    // Repeats id 5 from the element above. In the chop, the count of 1 rises to 2 and the key of 0
    // to 1. The cuts lose the word that is no number and come back sorted, as 0.1 then 0.9.
    add ({ { "id", 5 }, { "ratio", 8.0 }, { "chop", "0 0 1 0 0.5" }, { "cuts", "0.9 x 0.1" } });
    add ({ { "id", 6 }, { "tune", std::numeric_limits<double>::quiet_NaN() }, { "gain", std::numeric_limits<double>::infinity() } });
    // A child of another type is skipped without ending the read, hence three zones from four
    // children.
    kit.appendChild (juce::ValueTree ("NOTAZONE"), nullptr);

    const auto zones = kits::readZones (kit);
    ASSERT_EQ (zones.size(), 3u);
    EXPECT_EQ (zones[0].id, 5);
    EXPECT_FLOAT_EQ (zones[0].start, 0.99f);
    EXPECT_FLOAT_EQ (zones[0].end, 0.995f);
    EXPECT_EQ (zones[0].velocityLow, 1);
    EXPECT_EQ (zones[0].choke, 8);
    EXPECT_EQ (zones[0].outputBus, 15);
    EXPECT_EQ (zones[1].id, 0) << "an id met twice is given up, so the install gives a new one";
    EXPECT_FLOAT_EQ (zones[1].ratio, 4.0f);
    EXPECT_EQ (zones[1].chopCount, 2);
    EXPECT_EQ (zones[1].chopKey, 1);
    EXPECT_EQ (zones[1].cuts, (std::vector<float> { 0.1f, 0.9f }));
    EXPECT_FLOAT_EQ (zones[2].tune, 0.0f) << "a value that is no number keeps the default";
    EXPECT_FLOAT_EQ (zones[2].gain, 0.0f);

    // The count must stay above maxZones for this to exercise the cap: the surplus elements are
    // dropped and the rest still load.
    juce::ValueTree big ("KIT");
    for (int i = 0; i < 600; ++i)
        big.appendChild (juce::ValueTree ("ZONE"), nullptr);
    EXPECT_EQ ((int) kits::readZones (big).size(), maxZones);
}
} // namespace qv::sampler

namespace qv::sampler
{
namespace
{
// Makes one ZONE element per inner list and sets the attributes exactly as given, without the
// writer's version marks, so a test can pose as an older kit.
juce::ValueTree kitOf (std::initializer_list<std::initializer_list<std::pair<const char*, juce::var>>> zones)
{
    juce::ValueTree kit ("KIT");
    for (const auto& attributes : zones)
    {
        juce::ValueTree zone ("ZONE");
        for (const auto& [name, value] : attributes)
            zone.setProperty (name, value, nullptr);
        kit.appendChild (zone, nullptr);
    }
    return kit;
}

// Shows a zone's five chop values through the writer, so one string compares them all. A preview
// zone is not written and would give an empty text here.
juce::String chopText (const Zone& z)
{
    return kits::writeZones ({ z }).getChild (0)["chop"].toString();
}
} // namespace

TEST (KitText, AZoneWithOnlyAPathTakesEveryDefault)
{
    const auto zones = kits::readZones (kitOf ({ { { "path", "/s/a.wav" } } }));
    ASSERT_EQ (zones.size(), 1u);
    const auto& z = zones[0];
    EXPECT_EQ (z.keyLow, 0);
    EXPECT_EQ (z.keyHigh, 127);
    EXPECT_EQ (z.root, 60);
    EXPECT_EQ (z.velocityLow, 1);
    EXPECT_EQ (z.velocityHigh, 127);
    EXPECT_FLOAT_EQ (z.start, 0.0f);
    EXPECT_FLOAT_EQ (z.end, 1.0f);
    EXPECT_FLOAT_EQ (z.fadeIn, 1.0f);
    EXPECT_FLOAT_EQ (z.fadeOut, 5.0f);
    EXPECT_FLOAT_EQ (z.loopCrossfade, 20.0f);
    EXPECT_FLOAT_EQ (z.freezeAt, 0.5f);
    EXPECT_FLOAT_EQ (z.freezeGrain, 80.0f);
    EXPECT_EQ (z.trigger, Trigger::untilLetGo);
    EXPECT_EQ (z.mode, PlayMode::followKit);
    EXPECT_FLOAT_EQ (z.echoSend, 1.0f);
    EXPECT_FLOAT_EQ (z.roomSend, 1.0f);
    EXPECT_FLOAT_EQ (z.ratio, 1.0f);
    EXPECT_EQ (chopText (z), "2 2 16 36 0.500");
    // Written before the touch setting changed its meaning: the sound played without velocity.
    EXPECT_EQ (z.ownMask, 1u << 10);
    EXPECT_FLOAT_EQ (z.ownValue (OwnSetting::touch), 0.0f);

    const auto current = kits::readZones (kitOf ({ { { "path", "/s/a.wav" }, { "touchv", 1 } } }));
    EXPECT_EQ (current[0].ownMask, 0u) << "an element of today's form is taken as it is";
}

TEST (KitText, OlderFormsAreBroughtForward)
{
    struct Case
    {
        const char* what;
        // An initializer_list does not own its pairs. They live as long as the cases array
        // initialised below; a Case copied somewhere that outlives the array would point at
        // nothing.
        std::initializer_list<std::pair<const char*, juce::var>> attributes;
        Trigger trig;
        int out;
        const char* chop;
    };
    // Only the old default chop is rewritten, its first number going from 0 to 2. Its key stays 48
    // where a fresh zone has 36, which tells an upgrade from a fall back to defaults. A chopv
    // mark, cuts, a source flag or another sensitivity each leave the chop alone, and a chop
    // lacking its fifth value is dropped whole.
    const Case cases[] = {
        { "a trigger of 0", { { "trig", 0 } }, Trigger::untilLetGo, 0, "2 2 16 36 0.500" },
        { "a trigger below 0", { { "trig", -2 } }, Trigger::untilLetGo, 0, "2 2 16 36 0.500" },
        { "a trigger too high", { { "trig", 9 } }, Trigger::onAndOff, 0, "2 2 16 36 0.500" },
        { "an output too high", { { "out", 40 } }, Trigger::untilLetGo, 15, "2 2 16 36 0.500" },
        { "an output below 0", { { "out", -3 } }, Trigger::untilLetGo, 0, "2 2 16 36 0.500" },
        { "the old default chop", { { "chop", "0 2 16 48 0.5" } }, Trigger::untilLetGo, 0, "2 2 16 48 0.500" },
        { "a chop of today's form", { { "chop", "0 2 16 48 0.5" }, { "chopv", 2 } }, Trigger::untilLetGo, 0, "0 2 16 48 0.500" },
        { "an old chop with cuts", { { "chop", "0 2 16 48 0.5" }, { "cuts", "0.5" } }, Trigger::untilLetGo, 0, "0 2 16 48 0.500" },
        { "an old chop of a source", { { "chop", "0 2 16 48 0.5" }, { "source", 1 } }, Trigger::untilLetGo, 0, "0 2 16 48 0.500" },
        { "an old chop of another sensitivity", { { "chop", "0 2 16 48 0.7" } }, Trigger::untilLetGo, 0, "0 2 16 48 0.700" },
        { "a chop of four values", { { "chop", "1 1 8 40" } }, Trigger::untilLetGo, 0, "2 2 16 36 0.500" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::ValueTree kit ("KIT"), zone ("ZONE");
        for (const auto& [name, value] : c.attributes)
            zone.setProperty (name, value, nullptr);
        kit.appendChild (zone, nullptr);
        const auto zones = kits::readZones (kit);
        ASSERT_EQ (zones.size(), 1u);
        EXPECT_EQ (zones[0].trigger, c.trig);
        EXPECT_EQ (zones[0].outputBus, c.out);
        EXPECT_EQ (chopText (zones[0]), c.chop);
        // The writer adds touchv and chopv, so the second read takes the values as they are.
        // Without those marks a chop kept because of its sensitivity or cuts would be judged again
        // on every load.
        EXPECT_EQ (kits::asText (kits::readZones (kits::writeZones (zones))), kits::asText (zones))
            << "read again, the kit brought forward must stay as it is";
    }
}

TEST (KitText, NeutralValuesStayOutAndAttributesComeInOrder)
{
    Zone plain;
    const auto element = kits::writeZones ({ plain }).getChild (0);
    // These are left out while they hold their defaults; the reader fills the same defaults in, so
    // nothing is lost.
    for (const char* absent : { "out", "parent", "bpm", "bars", "sync", "syncbars", "ratio", "warp", "slice", "source",
                                "label", "rr", "rel", "echosend", "roomsend", "cuts" })
        EXPECT_FALSE (element.hasProperty (absent)) << absent;
    for (const auto s : allOwnSettings)
        EXPECT_FALSE (element.hasProperty (juce::String ("own_") + ownSettingName (s)));
    juce::StringArray names;
    for (int i = 0; i < element.getNumProperties(); ++i)
        names.add (element.getPropertyName (i).toString());
    // Pins both the set and the order of what a plain zone writes. Kits are compared as text, so a
    // reordered attribute would make equal kits look different from texts made earlier.
    EXPECT_EQ (names.joinIntoString (" "), "id path lo hi root vlo vhi start end fin fout loop ls le xf rev frz frzat grain tune "
                                           "cents gain pan trig choke mode touchv chop chopv");

    Zone cut;
    cut.setOwn (OwnSetting::cutoff, 1200.0f);
    // Bars depend on a tempo: with bpm at 0, the 4 bars are not written. The loop zone further
    // down has a bpm of 120, and there its bars do appear.
    cut.bpm = 0.0f;
    cut.bars = 4.0f;
    cut.cuts = { 0.25f };
    const auto e = kits::writeZones ({ cut }).getChild (0);
    EXPECT_TRUE (e.hasProperty ("own_cutoff"));
    EXPECT_EQ (e.getNumProperties(), names.size() + 2) << "own_cutoff and cuts only: no bpm, so no bars";
    EXPECT_EQ (e["cuts"].toString(), "0.250000");

    Zone loop;
    loop.bpm = 120.0f;
    loop.bars = 2.0f;
    const auto l = kits::writeZones ({ loop }).getChild (0);
    EXPECT_EQ ((double) l["bars"], 2.0);
}

TEST (KitText, WriteReadWriteGivesTheSameTextButForThePreviewAndDuplicateIds)
{
    Zone a, b, preview;
    a.id = 3;
    a.path = "/s/kick.wav";
    a.keyLow = a.keyHigh = a.root = 36;
    a.echoSend = 0.25f;
    a.label = "kick";
    a.onRelease = true;
    // Copied after the other fields are set, so b shares a's id and root and differs in its key
    // range alone.
    b = a;
    b.keyLow = b.keyHigh = 38;
    preview.id = 9;
    preview.preview = true;
    const auto text = kits::asText ({ a, b, preview });
    EXPECT_FALSE (text.contains ("\n"));
    EXPECT_FALSE (text.startsWith ("<?xml"));
    EXPECT_EQ (kits::writeZones ({ a, b, preview }).getNumChildren(), 2) << "the browsing sound is never written";

    auto back = kits::readZones (kits::writeZones ({ a, b, preview }));
    ASSERT_EQ (back.size(), 2u);
    EXPECT_EQ (back[0].id, 3);
    EXPECT_EQ (back[1].id, 0) << "the second id 3 gets a new one when installed";
    // Putting the id back makes the texts equal again, which proves that the id was the only thing
    // the reader changed.
    back[1].id = 3;
    EXPECT_EQ (kits::asText (back), text);
}

TEST (KitText, AZoneSharesTheSampleACurrentZoneHoldsForItsPath)
{
    Zone held;
    held.path = "/s/kick.wav";
    held.sample = std::make_shared<Sample>();
    // The empty zone comes first, so the lookup has to go past a zone that does not match.
    const std::vector<Zone> current { Zone {}, held };
    const auto zones = kits::readZones (kitOf ({ { { "path", "/s/kick.wav" } }, { { "path", "/s/other.wav" } } }), &current);
    ASSERT_EQ (zones.size(), 2u);
    // Compares pointers, not audio: the zone read back must hold the very same Sample, so no
    // second decode is needed for that path.
    EXPECT_EQ (zones[0].sample, held.sample);
    EXPECT_EQ (zones[1].sample, nullptr);
}
} // namespace qv::sampler
