// How sounds keep their play mode and trigger, their tempo following, warp and chop: as the codes
// kits, saved states and undo steps have always held. The texts below are what the writer made
// before the modes had names; they must come out of today's writer byte for byte and read back
// into the same modes.

#include "sampler/dsp/KitText.h"

#include <gtest/gtest.h>

namespace qv::sampler
{
namespace
{
// Five sounds: every own mode (-1..3) and every trigger (0..3), sound n as "s<n + 1>.wav" on key 36 + n.
const char* const writtenBefore =
        R"(<KIT>)"
        R"(<ZONE id="1" path="s2.wav" lo="37" hi="37" root="37" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="0" choke="0" mode="-1" touchv="1" chop="2 2 16 36 0.500" chopv="2"/>)"
        R"(<ZONE id="2" path="s3.wav" lo="38" hi="38" root="38" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="1" choke="0" mode="0" touchv="1" chop="2 2 16 36 0.500" chopv="2"/>)"
        R"(<ZONE id="3" path="s4.wav" lo="39" hi="39" root="39" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="2" choke="0" mode="1" touchv="1" chop="2 2 16 36 0.500" chopv="2"/>)"
        R"(<ZONE id="4" path="s5.wav" lo="40" hi="40" root="40" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="3" choke="0" mode="2" touchv="1" chop="2 2 16 36 0.500" chopv="2"/>)"
        R"(<ZONE id="5" path="s6.wav" lo="41" hi="41" root="41" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="1" choke="0" mode="3" touchv="1" chop="2 2 16 36 0.500" chopv="2"/>)"
        R"(</KIT>)";

// Four sounds: every tempo following (0..3), both warps, every way of chopping (0..3) and every
// beat step (3..0), sound n as "s<n + 1>.wav" on key 36 + n.
const char* const tempoAndChopWrittenBefore =
        R"(<KIT>)"
        R"(<ZONE id="1" path="s2.wav" lo="37" hi="37" root="37" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="2" choke="0" mode="-1" touchv="1" chop="0 3 16 36 0.500" chopv="2"/>)"
        R"(<ZONE id="2" path="s3.wav" lo="38" hi="38" root="38" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="2" choke="0" mode="-1" sync="1" warp="1" touchv="1" chop="1 2 16 36 0.500" chopv="2"/>)"
        R"(<ZONE id="3" path="s4.wav" lo="39" hi="39" root="39" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="2" choke="0" mode="-1" sync="2" touchv="1" chop="2 1 16 36 0.500" chopv="2"/>)"
        R"(<ZONE id="4" path="s5.wav" lo="40" hi="40" root="40" vlo="1" vhi="127" start="0.0" end="1.0" fin="1.0" fout="5.0" loop="0" ls="0.0" le="1.0" xf="20.0" rev="0" frz="0" frzat="0.5" grain="80.0" tune="0.0" cents="0.0" gain="0.0" pan="0.0" trig="2" choke="0" mode="-1" sync="3" warp="1" touchv="1" chop="3 0 16 36 0.500" chopv="2"/>)"
        R"(</KIT>)";

// The sounds behind writtenBefore, in the same order. Read against that text, the modes from
// followKit to classic have the codes -1 to 3, and the triggers automatic, toTheEnd, untilLetGo
// and onAndOff have 0 to 3. There are five modes but four triggers, so toTheEnd appears twice.
std::vector<Zone> everyModeAndTrigger()
{
    const std::pair<PlayMode, Trigger> pairs[] = { { PlayMode::followKit, Trigger::automatic },
                                                   { PlayMode::beats, Trigger::toTheEnd },
                                                   { PlayMode::melodic, Trigger::untilLetGo },
                                                   { PlayMode::voice, Trigger::onAndOff },
                                                   { PlayMode::classic, Trigger::toTheEnd } };
    std::vector<Zone> zones;
    for (const auto& [mode, trigger] : pairs)
    {
        Zone z;
        // Taken before the sound is added, so ids start at 1. Path and keys follow from it: id 1
        // is "s2.wav" on key 37, as in the text. All other fields keep their defaults, so changing
        // a default of Zone that is written to the kit also breaks the comparison.
        z.id = (int) zones.size() + 1;
        z.path = "s" + juce::String (z.id + 1) + ".wav";
        z.keyLow = z.keyHigh = z.root = 36 + z.id;
        z.mode = mode;
        z.trigger = trigger;
        zones.push_back (z);
    }
    return zones;
}

// The sounds behind tempoAndChopWrittenBefore. The writer leaves out sync and warp when their code
// is 0, so the first sound has neither attribute and the third has sync but no warp.
std::vector<Zone> everyTempoAndChop()
{
    struct Modes
    {
        TempoSync sync;
        Warp warp;
        ChopBy by;
        ChopStep step;
    };
    // The steps run backwards against the ways of chopping. Both are stored side by side in the
    // chop attribute, as "0 3", "1 2", "2 1" and "3 0", so a writer or reader that swapped them
    // would be caught.
    const Modes modes[] = { { TempoSync::followKit, Warp::smooth, ChopBy::beatSteps, ChopStep::thirtySecond },
                            { TempoSync::asRecorded, Warp::beats, ChopBy::equalParts, ChopStep::sixteenth },
                            { TempoSync::fitToBars, Warp::smooth, ChopBy::hits, ChopStep::eighth },
                            { TempoSync::byRatio, Warp::beats, ChopBy::byHand, ChopStep::quarter } };
    std::vector<Zone> zones;
    for (const auto& m : modes)
    {
        Zone z;
        z.id = (int) zones.size() + 1;
        z.path = "s" + juce::String (z.id + 1) + ".wav";
        z.keyLow = z.keyHigh = z.root = 36 + z.id;
        z.sync = m.sync;
        z.warp = m.warp;
        z.chopBy = m.by;
        z.chopStep = m.step;
        zones.push_back (z);
    }
    return zones;
}

// parseXML gives null for text that is not well formed. An empty tree is returned then, so that a
// broken text is not dereferenced here.
juce::ValueTree treeOf (const juce::String& text)
{
    const auto xml = juce::parseXML (text);
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}
} // namespace

// Goes both ways: from modes to text, which catches a changed code or attribute order, and from
// text to modes, which catches a reader that no longer agrees with the writer.
TEST (ZoneModes, EveryModeAndTriggerIsWrittenAsBeforeAndReadBack)
{
    const auto zones = everyModeAndTrigger();
    EXPECT_EQ (kits::asText (zones), juce::String (writtenBefore));

    const auto read = kits::readZones (treeOf (writtenBefore));
    ASSERT_EQ (read.size(), zones.size());
    for (size_t i = 0; i < zones.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (read[i].mode, zones[i].mode);
        // A stored 0 (auto, from an older kit) has always read as "until let go".
        EXPECT_EQ (read[i].trigger, zones[i].trigger == Trigger::automatic ? Trigger::untilLetGo : zones[i].trigger);
    }
    // Only the first sound was stored with trigger 0. It was read as untilLetGo, so it is written
    // back as 2, while everything else must come out unchanged. Replacing the first occurrence is
    // therefore enough.
    EXPECT_EQ (kits::asText (read), juce::String (writtenBefore).replaceFirstOccurrenceOf ("trig=\"0\"", "trig=\"2\""));
}

// The same two-way check for the other four choices. An absent sync or warp must read back as code
// 0, followKit and smooth.
TEST (ZoneModes, EveryTempoFollowingWarpAndChopIsWrittenAsBeforeAndReadBack)
{
    const auto zones = everyTempoAndChop();
    EXPECT_EQ (kits::asText (zones), juce::String (tempoAndChopWrittenBefore));

    const auto read = kits::readZones (treeOf (tempoAndChopWrittenBefore));
    ASSERT_EQ (read.size(), zones.size());
    for (size_t i = 0; i < zones.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (read[i].sync, zones[i].sync);
        EXPECT_EQ (read[i].warp, zones[i].warp);
        EXPECT_EQ (read[i].chopBy, zones[i].chopBy);
        EXPECT_EQ (read[i].chopStep, zones[i].chopStep);
    }
    // Needs no replacement, unlike the test above: these sounds have the trigger code 2, which
    // reads back as itself.
    EXPECT_EQ (kits::asText (read), juce::String (tempoAndChopWrittenBefore));
}

// A code outside the range must never reach the enums as it stands, since a switch over them would
// have no case for it. Each row spoils the mode, the trigger or both and follows the result
// through reading and writing.
TEST (ZoneModes, CodesOutsideTheRangeReadAsTheNearestMode)
{
    struct Case
    {
        const char* what;
        int mode, trig;
        PlayMode readMode;
        Trigger readTrig;
    };
    // Modes stop at the ends of their range: -4 reads as followKit, code -1, and 7 as classic,
    // code 3. Trigger 9 stops at onAndOff, code 3. Trigger -2 reads as untilLetGo, code 2, and not
    // as automatic, because a stored 0 reads as untilLetGo too.
    const Case cases[] = {
        { "a mode below the kit's", -4, 1, PlayMode::followKit, Trigger::toTheEnd },
        { "a mode past Classic", 7, 3, PlayMode::classic, Trigger::onAndOff },
        { "a trigger past on and off", 2, 9, PlayMode::voice, Trigger::onAndOff },
        { "a trigger below 0", 0, -2, PlayMode::beats, Trigger::untilLetGo },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The sound holds nothing but the two codes, so this also relies on the reader accepting a
        // ZONE without a path, keys or any other attribute.
        juce::ValueTree kit ("KIT"), zone ("ZONE");
        zone.setProperty ("mode", c.mode, nullptr);
        zone.setProperty ("trig", c.trig, nullptr);
        kit.appendChild (zone, nullptr);
        const auto read = kits::readZones (kit);
        ASSERT_EQ (read.size(), 1u);
        EXPECT_EQ (read[0].mode, c.readMode);
        EXPECT_EQ (read[0].trigger, c.readTrig);
        // Writing must give the code of the mode that was read, not the stored one: a mode of 7
        // goes back into the kit as 3. The properties are cast to int because they come out of the
        // tree as a juce::var.
        const auto written = kits::writeZones (read).getChild (0);
        EXPECT_EQ ((int) written["mode"], codeOf (c.readMode));
        EXPECT_EQ ((int) written["trig"], codeOf (c.readTrig));
    }
}
} // namespace qv::sampler
