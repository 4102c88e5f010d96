// Tembrix's parameters as the host sees them: count, order, groups, defaults and their texts,
// short names, and every value-text rule at the values where its words change.

#include "sampler/processor/TembrixParameters.h"
#include "sampler/processor/TembrixProcessor.h"

#include <gtest/gtest.h>

#include <set>

namespace qv::sampler
{
namespace
{
// Looks an id up in the parameter tree and throws if it is absent, so a mistyped or removed id
// fails the test by name instead of dereferencing null. The reference belongs to the processor and
// is valid only while that lives.
juce::RangedAudioParameter& param (TembrixProcessor& p, const juce::String& id)
{
    auto* r = p.parameters().getParameter (id);
    if (r == nullptr)
        throw std::runtime_error (("no parameter " + id).toStdString());
    return *r;
}

// Reads the flat list a host indexes, not the tree of groups. The cast is needed because the list
// holds the base type, which has no id in the form compared here; the index must be in range.
juce::String idAt (TembrixProcessor& p, int index)
{
    return dynamic_cast<juce::RangedAudioParameter*> (p.getParameters()[index])->getParameterID();
}

// Takes a value in the parameter's own units, such as 440 for a cutoff in Hz. The conversion to
// 0..1 snaps and clamps to the parameter's range, so the text is that of the nearest legal value,
// just as a host would get it.
juce::String textOf (TembrixProcessor& p, const juce::String& id, float plain)
{
    auto& r = param (p, id);
    return r.getText (r.convertTo0to1 (plain), 64);
}
} // namespace

TEST (TembrixParameters, CountOrderAndGroups)
{
    TembrixProcessor p;
    // Fatal on a mismatch, because the loop below reads every index up to 129.
    ASSERT_EQ (p.getParameters().size(), 130);
    // Most of these positions are group edges. Eight groups of 8 put "drivetype" at 64; adding 6,
    // 5, 3 and 8 gives 70, 75, 78 and 86, and the last 8 end at 93, so "xlow" opens the final
    // group at 94. Inserting a parameter early shifts every later index and shows up here.
    const std::pair<int, const char*> at[] = { { 0, "cutoff" }, { 7, "mode" },      { 8, "decay" },   { 16, "glide" },
                                               { 32, "macro1" }, { 64, "drivetype" }, { 70, "eqlowhz" }, { 75, "echolow" },
                                               { 78, "chordmode" }, { 86, "lfo1shape" }, { 93, "lfo3sync" }, { 94, "xlow" },
                                               { 129, "bypass" } };
    for (const auto& [index, id] : at)
        EXPECT_EQ (idAt (p, index), id) << "index " << index;

    // A set drops duplicates, so two parameters sharing an id would leave fewer than 130 entries.
    std::set<juce::String> unique;
    for (int i = 0; i < 130; ++i)
        unique.insert (idAt (p, i));
    EXPECT_EQ (unique.size(), 130u);

    // False asks for direct children only, so a nested group would not be counted here, nor its
    // parameters in the sizes below.
    const auto groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 14);
    // The sizes add up to 130, the full count, so no parameter can sit outside a group.
    const std::pair<const char*, int> expected[] = {
        { "Main", 8 }, { "Shape", 8 }, { "Sound", 8 },       { "Keys", 8 }, { "Move", 8 },    { "Mix", 8 },     { "FX", 8 },
        { "Mod", 8 },  { "Drive & Sub", 6 }, { "EQ", 5 }, { "FX Cuts", 3 }, { "Chords", 8 }, { "LFOs", 8 }, { "More", 36 },
    };
    for (int g = 0; g < 14; ++g)
    {
        EXPECT_EQ (groups[g]->getName(), expected[g].first);
        EXPECT_EQ (groups[g]->getParameters (false).size(), expected[g].second) << expected[g].first;
    }
    // The id is shorter than the displayed name "Drive & Sub"; the two are separate strings and
    // are pinned separately.
    EXPECT_EQ (groups[8]->getID(), "drive");
    EXPECT_EQ (groups[13]->getParameters (false).getLast()->getName (64), "Bypass");
}

TEST (TembrixParameters, LegacyAndUntouchedLists)
{
    TembrixProcessor p;
    // This order is a data format: older saved states list values by position in it. It differs
    // from today's order, for example "mode" is at 0 here but at 7 in the host's list, so entries
    // must not be moved or removed.
    const auto& legacy = legacyParamIds();
    ASSERT_EQ (legacy.size(), 105);
    EXPECT_EQ (legacy[0], "mode");
    EXPECT_EQ (legacy[1], "tune");
    EXPECT_EQ (legacy[2], "volume");
    EXPECT_EQ (legacy[102], "legatojump");
    EXPECT_EQ (legacy[104], "bypass");
    for (const auto& id : legacy)
        EXPECT_NE (p.parameters().getParameter (id), nullptr) << id;

    // Two lists that look alike but are not the same: "bandsolo" is in the first and not in the
    // second. The counts catch an id added to one of them without thought for the other.
    EXPECT_EQ (untouchedParamIds().size(), 18);
    EXPECT_TRUE (untouchedParamIds().contains ("bandsolo"));
    EXPECT_EQ (guardExcludedIds().size(), 17);
    EXPECT_FALSE (guardExcludedIds().contains ("bandsolo"));
    for (const auto& id : untouchedParamIds())
        EXPECT_NE (p.parameters().getParameter (id), nullptr) << id;
}

TEST (TembrixParameters, DefaultsAndTheirTexts)
{
    TembrixProcessor p;
    const std::pair<const char*, const char*> defaults[] = {
        { "volume", "-6.0 dB" },   { "attack", "2 ms" },        { "cutoff", "open" },      { "mode", "Melodic" },
        { "transpose", "0" },      { "poly", "32" },            { "bendrange", "2 st" },   { "roomtype", "Hall" },
        { "echotime", "1/8 dotted" }, { "chordtype", "Minor 7" }, { "chordsize", "7th" },  { "lfo1div", "1/8" },
        { "lfo3div", "1/8" },      { "tremdiv", "1/8" },        { "decay", "600 ms" },     { "release", "250 ms" },
        { "sustain", "100 %" },    { "velsens", "60 %" },       { "ratio2", "4:1" },       { "attack3", "10 ms" },
        { "release1", "auto" },    { "thresh1", "-12.0 dB" },   { "srate", "off" },        { "lofi", "off" },
        { "roompre", "18 ms" },    { "eqmidq", "q 0.90" },      { "subtune", "45.0 Hz" },  { "rate", "x 1.00" },
        { "touch", "50 %" },       { "legatojump", "glide" },   { "highcut", "off" },      { "lowcut", "off" },
        { "roomhigh", "off" },     { "echofb", "40 %" },        { "xlow", "120 Hz" },      { "xhigh", "1.5k" },
        { "chorusrate", "0.50 Hz" }, { "lfo2hz", "2.00 Hz" },   { "eqlowhz", "100 Hz" },   { "bypass", "Off" },
    };
    for (const auto& [id, text] : defaults)
    {
        auto& r = param (p, id);
        // The text comes from the value the new instance really holds, not from the declared
        // default; the next check ties the two together.
        EXPECT_EQ (r.getText (r.getValue(), 64), text) << id;
        EXPECT_FLOAT_EQ (r.getValue(), r.getDefaultValue()) << id << " starts at its default";
    }
    // The text shows one decimal only, so the number behind "-6.0 dB" is checked as well.
    EXPECT_FLOAT_EQ (param (p, "volume").convertFrom0to1 (param (p, "volume").getValue()), -6.0f);
    // Transpose is a choice, so its plain value is an index: index 0 is "-12" and index 24 is
    // "+12". An index of 19 therefore reads "+7", since 19 - 12 = 7.
    EXPECT_EQ (transposeNames()[0], "-12");
    EXPECT_EQ (transposeNames()[24], "+12");
}

TEST (TembrixParameters, ShortNamesFitTheHostsRoom)
{
    TembrixProcessor p;
    // The same parameter may answer differently by room: "legatojump" gives "LgtJ" in 4 characters
    // and "Lgt Jump" in 8, while "fdecay" gets its full name only when there is space for it.
    const std::tuple<const char*, int, const char*> cases[] = {
        { "fdecay", 8, "Flt Dec" },    { "velsens", 8, "Velocity" }, { "legatojump", 4, "LgtJ" },
        { "legatojump", 8, "Lgt Jump" }, { "thresh3", 7, "Top Thr" }, { "lfo2shape", 8, "LFO2 Shp" },
        { "subsolid", 8, "SolidSub" }, { "eqhightype", 8, "High Typ" }, { "cutoff", 8, "Cutoff" },
        { "progsync", 8, "With DAW" }, { "fdecay", 64, "Filter Decay" },
    };
    for (const auto& [id, length, expected] : cases)
        EXPECT_EQ (param (p, id).getName (length), expected) << id << " in " << length;

    // Every parameter's name fits any room a host gives it.
    for (auto* q : p.getParameters())
        for (int length : { 4, 6, 8, 12 })
            EXPECT_LE (q->getName (length).length(), length) << q->getName (64);
}

TEST (TembrixParameters, ValueTextsAtTheirEdges)
{
    TembrixProcessor p;
    // Values sit on both sides of a change of wording. Cutoff at 19499 still reads "19.5k" but at
    // 19501 "open"; a rate has two decimals at 9.99 and one at 10. Values that would round to
    // nothing lose their sign, so a tune of 0.004 is "0 st". Zero differs by parameter: "off" for
    // drive, "0 %" for sustain, "switch" for velxfade. Lofi is off at the bottom of its range,
    // srate at the top.
    const std::tuple<const char*, float, const char*> cases[] = {
        // semitones
        { "tune", 12.0f, "+12 st" }, { "tune", -0.5f, "-0.50 st" }, { "tune", 0.004f, "0 st" }, { "tune", 7.25f, "+7.25 st" },
        // volume
        { "volume", -60.0f, "off" }, { "volume", -6.0f, "-6.0 dB" }, { "volume", 3.0f, "3.0 dB" },
        // gain
        { "eqmid", 0.04f, "0 dB" }, { "eqmid", 2.5f, "+2.5 dB" }, { "eqmid", -12.0f, "-12.0 dB" }, { "makeup2", 20.0f, "+20.0 dB" },
        // attack, time, time or off
        { "attack", 0.4f, "quick" }, { "attack", 2.0f, "2 ms" }, { "attack", 1500.0f, "1.50 s" },
        { "decay", 999.0f, "999 ms" }, { "release", 5000.0f, "5.00 s" }, { "glide", 0.5f, "off" }, { "glide", 120.0f, "120 ms" },
        { "lfo1fade", 0.0f, "off" }, { "lfo1fade", 2500.0f, "2.50 s" },
        // frequency, cutoff
        { "cutoff", 19501.0f, "open" }, { "cutoff", 19499.0f, "19.5k" }, { "cutoff", 440.0f, "440 Hz" }, { "cutoff", 2500.0f, "2.5k" },
        { "echotone", 4500.0f, "4.5k" }, { "eqhighhz", 999.0f + 1.0f, "1.0k" },
        // cuts
        { "highcut", 20000.0f, "off" }, { "highcut", 12000.0f, "12.0 khz" }, { "highcut", 800.0f, "800 hz" },
        { "roomhigh", 19900.0f, "19.9 khz" }, { "roomhigh", 1000.0f, "1.0 khz" }, { "lowcut", 20.4f, "off" },
        { "lowcut", 20.6f, "21 hz" }, { "echolow", 150.0f, "150 hz" },
        // lo-fi and the sample-rate reducer
        { "lofi", 1.0f, "6 bit 8k" }, { "lofi", 0.5f, "11 bit 28k" }, { "lofi", 0.004f, "off" },
        { "srate", 1.0f, "off" }, { "srate", 0.0f, "495 hz" }, { "srate", 0.5f, "4.9 khz" }, { "srate", 0.75f, "15 khz" },
        // degrees, rates, tone, speed, width
        { "lfo1phase", 0.25f, "90 deg" }, { "lfo3phase", 1.0f, "360 deg" }, { "lfo1hz", 2.0f, "2.00 Hz" },
        { "lfo1hz", 12.0f, "12.0 Hz" }, { "tremhz", 9.99f, "9.99 Hz" }, { "chorusrate", 10.0f, "10.0 Hz" },
        { "subtune", 61.3f, "61.3 Hz" }, { "rate", 0.25f, "x 0.25" }, { "eqmidq", 8.0f, "q 8.00" },
        // percent families
        { "drive", 0.0f, "off" }, { "drive", 0.5f, "50 %" }, { "sustain", 0.0f, "0 %" }, { "velxfade", 0.0f, "switch" },
        { "keyxfade", 0.25f, "25 %" }, { "fenv", -0.5f, "-50 %" }, { "fenv", 0.004f, "off" }, { "fenv", 1.0f, "+100 %" },
        { "macro2", 0.33f, "33 %" }, { "echofb", 0.9f, "90 %" },
        // the rest of the words
        { "roompre", 100.0f, "100 ms" }, { "strum", 0.0f, "off" }, { "strum", 0.5f, "20 ms" }, { "legatojump", 0.0f, "glide" },
        { "legatojump", 300.0f, "300 ms" }, { "repeat", 0.4f, "off" }, { "repeat", 1.0f, "again" },
        { "bendrange", 0.0f, "off" }, { "bendrange", 24.0f, "24 st" }, { "transpose", 0.0f, "-12" }, { "transpose", 19.0f, "+7" },
    };
    for (const auto& [id, plain, expected] : cases)
        EXPECT_EQ (textOf (p, id, plain), expected) << id << " at " << plain;
}
} // namespace qv::sampler
