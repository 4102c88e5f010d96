// The ducker's parameters as a host lists them and the eight factory programs: ids, names, short
// names, ranges, defaults, texts, groups and order; what each program sets and what it leaves.

#include "NebbitTestSupport.h"

#include "framework/params/Parameters.h"

#include <gtest/gtest.h>

namespace qv::ducker
{
namespace
{
juce::RangedAudioParameter& param (NebbitProcessor& p, const char* id)
{
    auto* r = p.parameters().getParameter (id);
    EXPECT_NE (r, nullptr) << id;
    return *r;
}

// Parameters make their text from the normalised value, so the plain one is converted first: 250
// Hz on "split" becomes 1.0 and reads "250 Hz".
juce::String textAt (NebbitProcessor& p, const char* id, float plain)
{
    auto& r = param (p, id);
    return r.getText (r.convertTo0to1 (plain), 64);
}
} // namespace

TEST (NebbitParameters, NineInGroupOrderWithTheirNamesRangesAndDefaults)
{
    NebbitProcessor p;
    struct Row
    {
        const char* id;
        const char* name;
        const char* shortName; // asked for in 8 characters
        float start, end, step, defaultValue;
        const char* defaultText;
        const char* group;
    };
    // The order of the rows is part of the test, since row i is compared with the host's parameter
    // i. The stored value and its text may differ in sign: a depth of 8 is shown as a cut, "-8.0
    // dB".
    const Row rows[] = {
        { "depth", "Duck", "Duck", 0, 24, 0.1f, 8, "-8.0 dB", "Duck" },
        { "length", "Duck Length", "Length", 20, 500, 1, 150, "150 ms", "Duck" },
        { "lowsonly", "Duck Lows Only", "Lows", 0, 1, 1, 1, "On", "Duck" },
        { "split", "Low End Below", "Split", 50, 250, 1, 120, "120 Hz", "Duck" },
        { "gaptarget", "Kick Over Bass", "Kick Gap", -6, 20, 0.5f, 8, "+8.0 dB", "Duck" },
        { "diptarget", "Bass Under Kick", "Bass Dip", -24, 0, 0.5f, -6, "-6.0 dB", "Duck" },
        { "trim", "Bass Trim", "Trim", -24, 24, 0.1f, 0, "0.0 dB", "Duck" },
        { "delay", "Bass Delay", "Delay", 0, 20, 0.01f, 0, "off", "Duck" },
        { "bypass", "Bypass", "Bypass", 0, 1, 1, 0, "Off", "Power" },
    };
    const auto& all = p.getParameters();
    ASSERT_EQ (all.size(), 9);
    for (int i = 0; i < 9; ++i)
    {
        const auto& row = rows[i];
        // The list holds the base parameter type; the ID, the range and the conversions to plain
        // values need the ranged one.
        auto* r = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (r, nullptr);
        EXPECT_EQ (r->getParameterID(), row.id) << i;
        EXPECT_EQ (r->getName (100), row.name);
        EXPECT_EQ (r->getName (8), row.shortName) << row.id;
        EXPECT_EQ (r->getNormalisableRange().start, row.start) << row.id;
        EXPECT_EQ (r->getNormalisableRange().end, row.end) << row.id;
        EXPECT_FLOAT_EQ (r->getNormalisableRange().interval, row.step) << row.id;
        // The default is stored normalised, so it goes through the range's conversion and is
        // compared with float tolerance, while the range ends are compared exactly.
        EXPECT_FLOAT_EQ (r->convertFrom0to1 (r->getDefaultValue()), row.defaultValue) << row.id;
        EXPECT_EQ (r->getText (r->getDefaultValue(), 64), row.defaultText) << row.id;
        EXPECT_EQ (r->getVersionHint(), 1) << row.id;
        // The groups come ordered by depth, so the last one is the group directly around the
        // parameter.
        const auto* group = p.getParameterTree().getGroupsForParameter (r).getLast();
        ASSERT_NE (group, nullptr);
        EXPECT_EQ (group->getName(), row.group) << row.id;
    }

    // A centre sits at the middle of the normalised range.
    EXPECT_NEAR (param (p, "length").convertFrom0to1 (0.5f), 150.0f, 0.5f);
    // Both ranges are skewed. A straight 50 to 250 Hz would have 150 Hz in the middle and a
    // straight 20 to 500 ms would have 260 ms; here the defaults, 120 Hz and 150 ms, sit there.
    EXPECT_NEAR (param (p, "split").convertFrom0to1 (0.5f), 120.0f, 0.5f);
}

TEST (NebbitParameters, ValueTextsAndTypedValues)
{
    NebbitProcessor p;
    struct Case
    {
        const char* id;
        float plain;
        const char* text;
    };
    // Zero has a word of its own on "delay" and "depth" but stays a number on "trim". The smallest
    // delay step, 0.01 ms, must already show as a value and not as "off".
    for (const auto& c : { Case { "delay", 0.0f, "off" }, Case { "delay", 0.01f, "0.01 ms" }, Case { "delay", 4.0f, "4.00 ms" },
                           Case { "depth", 0.0f, "off" }, Case { "depth", 12.0f, "-12.0 dB" },
                           Case { "trim", 0.0f, "0.0 dB" }, Case { "trim", 0.1f, "+0.1 dB" }, Case { "trim", -3.5f, "-3.5 dB" },
                           Case { "diptarget", -6.0f, "-6.0 dB" }, Case { "gaptarget", 20.0f, "+20.0 dB" },
                           Case { "length", 20.0f, "20 ms" }, Case { "split", 250.0f, "250 Hz" } })
        EXPECT_EQ (textAt (p, c.id, c.plain), c.text) << c.id << " " << c.plain;

    // The signed text rounds 0.04 to nothing and 0.1 up with its sign.
    EXPECT_EQ (signedDbText (0.04f), "0.0 dB");
    EXPECT_EQ (signedDbText (0.1f), "+0.1 dB");

    // Typed texts: the number at the start, limited to the range.
    auto& depth = param (p, "depth");
    // The text begins with -8, which lies below the range's start and becomes 0. The 9 lies
    // between 0 and 24 and is kept.
    EXPECT_FLOAT_EQ (depth.convertFrom0to1 (depth.getValueForText ("-8.0 dB")), 0.0f);
    EXPECT_FLOAT_EQ (depth.convertFrom0to1 (depth.getValueForText ("9")), 9.0f);
}

TEST (NebbitPrograms, EightInTableOrderAndOutOfRangeOnesDoNothing)
{
    NebbitProcessor p;
    const char* names[] = { "Init", "House Kick + Bass", "Deep + Gentle", "Log Bass", "Reese Under Kick", "Sub Room",
                            "Late Bass", "Full Pump" };
    ASSERT_EQ (p.getNumPrograms(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (p.getProgramName (i), names[i]);
    EXPECT_EQ (p.getProgramName (8), "");
    EXPECT_EQ (p.getProgramName (-1), "");

    // A depth other than the default 8 shows whether an index out of range resets anything. An
    // index of 8 clamped to 7 would also show, as the preset name "Full Pump".
    p.setParameterValue ("depth", 3.0f);
    p.setCurrentProgram (8);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.plainValue ("depth"), 3.0f);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getPresetName(), "Init");
}

TEST (NebbitPrograms, EachSetsItsRowAndItsStylesTargetsAndLeavesTrimAndBypass)
{
    NebbitProcessor p;
    // Both values are off their defaults, so a program that wrote either one would be caught in
    // the loop below.
    p.setParameterValue ("trim", -4.0f);
    p.setParameterValue ("bypass", 1.0f);
    for (int i = 0; i < 8; ++i)
    {
        p.setCurrentProgram (i);
        const auto& row = factoryPresets()[(size_t) i];
        // A row names its style, and the two targets come from that style, not from the row. A row
        // whose style name is unknown would have no targets to compare.
        const auto* style = findBuiltInStyle (row.profile);
        ASSERT_NE (style, nullptr) << row.name;
        EXPECT_FLOAT_EQ (p.plainValue ("depth"), row.depth) << row.name;
        EXPECT_FLOAT_EQ (p.plainValue ("length"), row.length) << row.name;
        EXPECT_FLOAT_EQ (p.plainValue ("delay"), row.delay) << row.name;
        EXPECT_EQ (p.plainValue ("lowsonly") > 0.5f, row.lowsonly) << row.name;
        EXPECT_FLOAT_EQ (p.plainValue ("split"), row.split) << row.name;
        EXPECT_FLOAT_EQ (p.plainValue ("gaptarget"), style->gap) << row.name;
        EXPECT_FLOAT_EQ (p.plainValue ("diptarget"), style->dip) << row.name;
        EXPECT_FLOAT_EQ (p.plainValue ("trim"), -4.0f);
        EXPECT_FLOAT_EQ (p.plainValue ("bypass"), 1.0f);
        EXPECT_EQ (p.getProfileName(), row.profile);
        EXPECT_EQ (p.getPresetName(), row.name);
        EXPECT_EQ (p.getCurrentProgram(), i);
        EXPECT_FALSE (p.presetIsUser().load());
        // Choosing a program also sets the baseline that edits are measured against, so the sound
        // counts as unedited right after it.
        EXPECT_FALSE (p.editGuard().isEdited (p)) << row.name;
    }
    p.setCurrentProgram (6);
    EXPECT_EQ (textAt (p, "delay", p.plainValue ("delay")), "4.00 ms");
    p.setCurrentProgram (7);
    EXPECT_LT (p.plainValue ("lowsonly"), 0.5f);
    EXPECT_EQ (p.getProfileName(), "Pop");

    // The values a row gives, with an index out of range clamped.
    EXPECT_EQ (factoryPresetValues (-3).size(), 7u);
    // 42 is clamped to 7, the last program, and -3 to 0. This differs from setCurrentProgram(),
    // which ignores such an index. The seven values are the nine parameters without trim and
    // bypass.
    EXPECT_EQ (factoryPresetValues (42)[0].second, 12.0f);
}

TEST (NebbitPrograms, AnEditedSoundIsRememberedAndTheChoiceIsOneUndoStep)
{
    NebbitProcessor p;
    p.setParameterValue ("trim", 3.0f); // not an edit of the sound
    p.setCurrentProgram (2);
    EXPECT_EQ (p.editGuard().keptCount, 0);

    // Unlike trim, the split belongs to the sound, so this counts as an edit of program 2, and the
    // next program choice has to remember it.
    p.setParameterValue ("split", 200.0f);
    p.setCurrentProgram (5);
    EXPECT_EQ (p.editGuard().keptCount, 1);
    // The kept name is that of the preset that was edited, not of the one chosen afterwards.
    EXPECT_EQ (p.editGuard().keptName, "Deep + Gentle");
    // The swap brings back the edited values together with the preset name and program index they
    // belonged to.
    ASSERT_TRUE (p.swapWithYourEdits());
    EXPECT_FLOAT_EQ (p.plainValue ("split"), 200.0f);
    EXPECT_EQ (p.getPresetName(), "Deep + Gentle");
    EXPECT_EQ (p.getCurrentProgram(), 2);

    // One undo step takes a program choice back, with its preset name and baseline.
    p.history().clear();
    // The history was cleared just before, so the single step expected below can only come from
    // this choice, however many parameters it moves.
    p.setCurrentProgram (7);
    // The step does not have to be there when setCurrentProgram() returns; the message loop is run
    // until it appears, for at most 5000 ms.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return ! p.history().undoSteps().empty(); }, 5000));
    ASSERT_EQ (p.history().undoSteps().size(), 1u);
    p.history().undo();
    // Undo returns to the swapped-in edit, split 200, and not to the values program 2 started
    // with.
    EXPECT_FLOAT_EQ (p.plainValue ("split"), 200.0f);
    EXPECT_GT (p.plainValue ("lowsonly"), 0.5f);
    EXPECT_EQ (p.getPresetName(), "Deep + Gentle");
    EXPECT_EQ (p.getCurrentProgram(), 7) << "the program index is not part of the step";
    // The profile name is not taken back either and stays at the style of program 7.
    EXPECT_EQ (p.getProfileName(), "Pop");
}
} // namespace qv::ducker
