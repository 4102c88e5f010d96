// The factory presets as programs: the table both the start values and the programs read, what
// a program change sets and what it keeps, the macros it clears, the edited sound the edit guard
// remembers, and the helpers read from the table.

#include "OvlanderTestSupport.h"

#include "styleplayer/processor/OvlanderParameters.h"
#include "framework/undo/History.h"
#include "styleplayer/processor/OvlanderPresets.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
using otest::param;
using otest::plain;

namespace
{
/** What a parameter holds after program `index`, by the table: the preset's last value for it,
    else its declared default; snapped to its range. */
float expectedAfterProgram (OvlanderProcessor& p, int index, const juce::String& id)
{
    auto& q = param (p, id);
    const float v = lastValueIn (factoryPresets()[(size_t) index].values, id, declaredDefault (id));
    return q.convertFrom0to1 (q.convertTo0to1 (q.getNormalisableRange().snapToLegalValue (v)));
}

juce::StringArray soundIds (OvlanderProcessor& p)
{
    juce::StringArray ids;
    for (auto* q : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (q))
            if (! isKeptParameter (ranged->getParameterID()))
                ids.add (ranged->getParameterID());
    return ids;
}
} // namespace

TEST (OvlanderPrograms, HostsListTheFactoryPresets)
{
    OvlanderProcessor p;
    EXPECT_EQ (p.getNumPrograms(), 51);
    EXPECT_EQ (p.getProgramName (0), "Slow Jam Keys");
    EXPECT_EQ (p.getProgramName (5), "Slow Jam Pad");
    EXPECT_EQ (p.getProgramName (36), "Quorvel Pluck");
    EXPECT_EQ (p.getProgramName (50), "Soft Horn");
    EXPECT_EQ (p.getProgramName (51), "");
    EXPECT_EQ (p.getProgramName (-1), "");
    EXPECT_EQ (factoryPresetNames().size(), 51);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getPresetName(), "Slow Jam Keys");

    p.setCurrentProgram (51);
    p.setCurrentProgram (-1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
}

// Every program's values are the table's: what the table lists (the style's list, then the
// preset's own, the later entry winning), the declared default for everything else.
TEST (OvlanderPrograms, EveryProgramSetsTheTablesValues)
{
    OvlanderProcessor p;
    const auto ids = soundIds (p);
    ASSERT_EQ (ids.size(), 92);
    for (int index = 50; index >= 0; --index)
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), index);
        EXPECT_EQ (p.getPresetName(), p.getProgramName (index));
        for (const auto& id : ids)
            EXPECT_NEAR (plain (p, id), expectedAfterProgram (p, index, id), 1.0e-3f)
                << p.getProgramName (index) << ": " << id;
    }
}

TEST (OvlanderPrograms, TheSlowJamPresetsHoldAFullSound)
{
    OvlanderProcessor p;
    auto expected = soundIds (p);
    expected.removeString ("mono");
    expected.sort (false);
    for (const int index : { 0, 5 })
    {
        const auto& values = factoryPresets()[(size_t) index].values;
        const auto& style = styleDefaults (index == 0 ? 0 : 1);
        ASSERT_EQ (values.size(), style.size() + 91) << index;
        juce::StringArray own;
        for (size_t i = style.size(); i < values.size(); ++i)
            own.add (values[i].first);
        own.sort (false);
        EXPECT_EQ (own, expected) << index;
    }
    // The two differ only where a pad differs from keys.
    EXPECT_NEAR (lastValueIn (factoryPresets()[5].values, "highcut", 0.0f), 471.3822f, 1.0e-3f);
    EXPECT_NEAR (lastValueIn (factoryPresets()[5].values, "predelay", 0.0f), 18.0f, 1.0e-6f);
}

TEST (OvlanderPrograms, VelvetEpTakesItsOwnValuesOverTheKeysListAndDeclaredDefaultsElsewhere)
{
    OvlanderProcessor p;
    p.setCurrentProgram (1);
    const std::pair<const char*, float> cases[] = {
        { "colour", 0.3f }, { "bright", 0.7f }, { "chorus", 0.6f }, { "front", 2.0f }, { "frontlvl", 0.2f }, // own
        { "attack", 2.0f }, { "release", 450.0f }, { "width", 0.5f }, { "space", 0.25f },                   // Keys list
        { "echobypass", 0.0f }, { "echo", 0.0f }, { "eqhigh", 0.0f }, { "mono", 0.0f }, { "moddepth", 0.0f }, // declared
        { "macroson", 1.0f }, { "verbmix", 0.5f },
    };
    for (const auto& [id, value] : cases)
        EXPECT_NEAR (plain (p, id), value, 1.0e-3f) << id;
}

TEST (OvlanderPrograms, TheFirstProgramGivesTheDefaultValues)
{
    OvlanderProcessor p;
    p.setCurrentProgram (7);
    p.setCurrentProgram (0);
    for (const auto& id : soundIds (p))
    {
        auto& q = param (p, id);
        EXPECT_NEAR (q.getValue(), q.getDefaultValue(), 1.0e-5f) << id;
    }
}

TEST (OvlanderPrograms, PerformanceSettingsSurviveEveryProgramChange)
{
    OvlanderProcessor p;
    const std::pair<const char*, float> kept[] = {
        { "volume", -12.5f }, { "chordmode", 2.0f }, { "chordtype", 5.0f }, { "chordkey", 7.0f },
        { "chordscale", 3.0f }, { "chordsize", 0.0f }, { "transpose", 20.0f }, { "basssplit", 2.0f },
        { "humanize", 0.4f }, { "strum", 0.3f }, { "progbass", 1.0f }, { "progfeel", 1.0f },
        { "progsync", 0.0f }, { "progonce", 1.0f }, { "mpe", 1.0f },
    };
    for (const auto& [id, value] : kept)
        p.setPlain (id, value);
    p.setPlain ("mono", 1.0f);
    for (const int index : { 3, 20, 50, 0 })
    {
        p.setCurrentProgram (index);
        for (const auto& [id, value] : kept)
            EXPECT_NEAR (plain (p, id), value, 1.0e-3f) << id << " after " << index;
        EXPECT_EQ (plain (p, "mono"), 0.0f) << index;
    }
    EXPECT_EQ (keptParameterIds().size(), 16u);
}

TEST (OvlanderPrograms, AProgramChangeClearsTheMacroLinksAndNamesButKeepsTheLanes)
{
    OvlanderProcessor p;
    auto& macros = p.macros();
    ASSERT_TRUE (macros.applyMove (0)); // "Filter Sweep Up": links, names and a running lane
    ASSERT_FALSE (macros.copyMacroLinks().empty());
    ASSERT_EQ (macros.macroName (0), "OPEN");
    const auto laneBefore = macros.lanes()[0].snapshot();
    ASSERT_TRUE (laneBefore.on);

    p.setCurrentProgram (10);
    EXPECT_TRUE (macros.copyMacroLinks().empty());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (macros.macroName (k), "macro " + juce::String (k + 1));
    EXPECT_TRUE (macros.lanes()[0].snapshot() == laneBefore);

    // The program's own values are what stays: no macro pulled a parameter while it was applied.
    EXPECT_NEAR (plain (p, "bright"), 0.85f, 1.0e-3f); // the Bell list
}

TEST (OvlanderPrograms, AnEditedSoundIsRememberedBeforeTheNextProgram)
{
    OvlanderProcessor p;
    const int before = p.editGuard().keptCount;
    p.setCurrentProgram (2); // nothing edited: nothing to remember
    EXPECT_EQ (p.editGuard().keptCount, before);
    EXPECT_FALSE (p.editGuard().hasKept());

    p.setPlain ("bright", 0.11f);
    p.setCurrentProgram (3);
    EXPECT_EQ (p.editGuard().keptCount, before + 1);
    ASSERT_TRUE (p.editGuard().hasKept());
    EXPECT_EQ (p.editGuard().keptName, "Late Night Tine");
    EXPECT_FALSE (p.editGuard().keptUser);
    EXPECT_FALSE (p.editGuard().isEdited (p)); // the new program is the new baseline

    // A change of a performance setting is no edit of the sound.
    p.setPlain ("volume", -20.0f);
    p.setCurrentProgram (4);
    EXPECT_EQ (p.editGuard().keptCount, before + 1);
}

TEST (OvlanderPrograms, AProgramChangeIsOneUndoStep)
{
    OvlanderProcessor p;
    EXPECT_FALSE (p.history().canUndo()); // the program loaded at construction is none
    {
        const undo::EditScope edit (&p.history());
        p.setPlain ("chordkey", 4.0f);
        p.setPlain ("bright", 0.5f);
    }
    p.history().commit();
    ASSERT_EQ (p.history().undoSteps().size(), 1u);

    p.setCurrentProgram (20);
    p.history().commit();
    ASSERT_EQ (p.history().undoSteps().size(), 2u);
    EXPECT_NEAR (plain (p, "bright"), 1.0f, 1.0e-3f);

    p.history().undo();
    EXPECT_NEAR (plain (p, "bright"), 0.5f, 1.0e-3f);
    EXPECT_NEAR (plain (p, "attack"), 13.9492f, 2.0e-3f);
    EXPECT_EQ (plain (p, "chordkey"), 4.0f);
    EXPECT_EQ (p.getPresetName(), "Slow Jam Keys"); // the step's label names the sound it held
}

TEST (OvlanderPrograms, StyleListsAndTheirHelpers)
{
    for (int s = 0; s < 8; ++s)
    {
        EXPECT_EQ (styleDefaults (s).size(), s >= 6 ? 22u : 20u) << s;
        EXPECT_EQ ((int) lastValueIn (styleDefaults (s), "style", -1.0f), s);
    }
    EXPECT_EQ (&styleDefaults (-3), &styleDefaults (0));
    EXPECT_EQ (&styleDefaults (9), &styleDefaults (7));
    EXPECT_EQ (styleNames().joinIntoString (","), "Keys,Pad,Bell,Strings,Brass,Organ,Lead,Pluck");

    const std::pair<int, int> styles[] = { { 0, 0 }, { 5, 1 }, { 21, 6 }, { 26, 5 }, { 36, 7 }, { 50, 4 }, { 51, 0 }, { -1, 0 } };
    for (const auto& [index, style] : styles)
        EXPECT_EQ (factoryPresetStyle (index), style) << index;

    const struct
    {
        int style;
        Envelope e;
    } envelopes[] = {
        { 1, { 450, 2000, 0.85f, 1400 } }, { 6, { 6, 2500, 0.85f, 260 } }, { -3, { 2, 3500, 0, 450 } },
        { 0, { 2, 3500, 0, 450 } },        { 9, { 2, 650, 0, 220 } },       { 7, { 2, 650, 0, 220 } },
    };
    for (const auto& [style, e] : envelopes)
    {
        const auto got = styleEnvelope (style);
        EXPECT_FLOAT_EQ (got.attackMs, e.attackMs) << style;
        EXPECT_FLOAT_EQ (got.decayMs, e.decayMs) << style;
        EXPECT_FLOAT_EQ (got.sustain, e.sustain) << style;
        EXPECT_FLOAT_EQ (got.releaseMs, e.releaseMs) << style;
    }
}

TEST (OvlanderPrograms, TheEngineTakesEachStylesEnvelopeForItsLayer)
{
    auto p = otest::prepared();
    otest::play (*p, 0.01, {});
    for (int s = 0; s < 8; ++s)
    {
        const auto& e = p->styleSettings().layerEnvelope[(size_t) s];
        const auto want = styleEnvelope (s);
        EXPECT_FLOAT_EQ (e.attack, want.attackMs) << s;
        EXPECT_FLOAT_EQ (e.release, want.releaseMs) << s;
    }
}

TEST (OvlanderPrograms, KeptValuesRestoreAsFarAsBothListsGo)
{
    OvlanderProcessor p;
    const auto start = p.keptValues();
    ASSERT_EQ (start.size(), 16u);

    // Another instance's performance settings, with more values than there are kept ones.
    OvlanderProcessor donor;
    const std::pair<const char*, float> changes[] = { { "volume", -9.0f }, { "bypass", 1.0f }, { "chordmode", 3.0f },
                                                      { "transpose", 2.0f }, { "strum", 0.6f }, { "mpe", 1.0f } };
    for (const auto& [id, value] : changes)
        donor.setPlain (id, value);
    auto longer = donor.keptValues();
    longer.insert (longer.end(), { 0.1f, 0.2f, 0.3f, 0.4f });
    p.restoreKeptValues (longer);
    EXPECT_EQ (p.keptValues(), donor.keptValues());

    p.restoreKeptValues (start);
    EXPECT_EQ (p.keptValues(), start);
    p.restoreKeptValues ({ 0.0f, 1.0f }); // volume to the bottom, bypass on; the rest stays
    EXPECT_FLOAT_EQ (plain (p, "volume"), -60.0f);
    EXPECT_EQ (plain (p, "bypass"), 1.0f);
    EXPECT_EQ (param (p, "chordtype").getValue(), start[3]);
}
} // namespace qv::styleplayer
