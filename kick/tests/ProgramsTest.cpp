// The thirteen factory programs: the table, what a program change keeps, its undo step and
// the edited sound it leaves as "your last edit".

#include "KickTestSupport.h"

#include "kick/processor/FactoryPresets.h"

namespace qv::kick
{
using namespace kicktest;

namespace
{
// Converted to the parameter's own units, which the factory table uses as well, so a default can
// stand in wherever a program names no value.
float defaultOf (ThumporaProcessor& p, const juce::String& id)
{
    auto* param = p.parameters().getParameter (id);
    return param->convertFrom0to1 (param->getDefaultValue());
}

float plain (ThumporaProcessor& p, const juce::String& id) { return p.parameters().getRawParameterValue (id)->load(); }

// A single change within a gesture, like a turn of a knob. The value is in the parameter's own
// units and the id must exist.
void set (ThumporaProcessor& p, const juce::String& id, float v)
{
    auto* param = p.parameters().getParameter (id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (v));
    param->endChangeGesture();
}
} // namespace

TEST (KickPrograms, ThirteenNamedProgramsAndAFreshInstanceOnTheFirst)
{
    ThumporaProcessor p;
    // The position in this list is the program index that the host sees, so reordering it would
    // change what an index means.
    const char* names[] = { "Tight Warm", "Tight Deep", "Tight Short", "Boom Long", "Boom Short", "Boom Bass",
                            "Punch Soft", "Thud Warm", "Deep Round", "Amapiano Soft", "House Warm",
                            "Weighty Round", "Sub Only" };
    ASSERT_EQ (p.getNumPrograms(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (p.getProgramName (i), names[i]);
    // One step past either end gives an empty name, not the nearest program's.
    EXPECT_EQ (p.getProgramName (13), "");
    EXPECT_EQ (p.getProgramName (-1), "");

    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getPresetName(), "Tight Warm");
    EXPECT_NEAR (plain (p, "tune"), 47.0f, 1e-4f);
    // A step from start-up could still be on its way, so canUndo() proves something only after
    // settling.
    ASSERT_TRUE (kicktest::settled (p));
    EXPECT_FALSE (p.history().canUndo()) << "loading the first program is not an undo step";
    EXPECT_FALSE (p.editGuard().isEdited (p));
}

TEST (KickPrograms, EveryProgramSetsItsValuesAndDefaultsTheRestButKeepsVolumeAndBypass)
{
    ThumporaProcessor p;
    const auto& presets = kick::factoryPresets();
    for (int i = 0; i < (int) presets.size(); ++i)
    {
        SCOPED_TRACE (presets[(size_t) i].name);
        // Scribble over everything first.
        for (auto* param : p.getParameters())
            param->setValueNotifyingHost (0.37f);
        // Read back after the scribble, because a stepped parameter may round 0.37 to one of its
        // legal values.
        const float volume = plain (p, "volume"), bypass = plain (p, "bypass");

        p.setCurrentProgram (i);
        EXPECT_EQ (p.getCurrentProgram(), i);
        EXPECT_EQ (p.getPresetName(), presets[(size_t) i].name);
        // Compared exactly: volume and bypass must be left untouched, not written again with a
        // rounded value.
        EXPECT_EQ (plain (p, "volume"), volume);
        EXPECT_EQ (plain (p, "bypass"), bypass);
        for (auto* param : p.getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
            if (id == "volume" || id == "bypass")
                continue;
            // The expectation starts at the default and is replaced only if the program's table
            // names this id. Table values are snapped first, as the parameter can hold only legal
            // steps.
            float expected = defaultOf (p, id);
            for (const auto& [pid, v] : presets[(size_t) i].values)
                if (id == pid)
                    expected = p.parameters().getParameter (id)->getNormalisableRange().snapToLegalValue (v);
            // The tolerance grows with the value: 1.8 for a decay of 1800, but still 0.001 for
            // anything up to 1.
            EXPECT_NEAR (plain (p, id), expected, 1e-3f * std::max (1.0f, std::abs (expected))) << id;
        }
        EXPECT_FALSE (p.editGuard().isEdited (p));
    }
}

TEST (KickPrograms, TheTableAsListed)
{
    ThumporaProcessor p;
    // Boom Bass turns on mode and glide, which makes a change away from it or back easy to see in
    // other cases.
    p.setCurrentProgram (5);
    EXPECT_EQ (plain (p, "mode"), 1.0f);
    EXPECT_NEAR (plain (p, "glide"), 60.0f, 1e-3f);
    EXPECT_EQ (plain (p, "model"), 1.0f);
    EXPECT_NEAR (plain (p, "tune"), 55.0f, 1e-3f) << "named, as the defaults are the first program's";
    EXPECT_NEAR (plain (p, "decay"), 1800.0f, 0.01f);

    p.setCurrentProgram (12);
    EXPECT_EQ (plain (p, "sub"), 1.0f);
    // The program switches sub on and does not name the top parameters, so they must fall back to
    // their defaults and not stay as program 5 left them.
    EXPECT_EQ (plain (p, "toptone"), defaultOf (p, "toptone"));
    EXPECT_EQ (plain (p, "topdecay"), defaultOf (p, "topdecay"));
    EXPECT_EQ (plain (p, "topnoise"), defaultOf (p, "topnoise"));
    EXPECT_EQ (plain (p, "round"), 1.0f);

    p.setCurrentProgram (6);
    EXPECT_EQ (plain (p, "topmute"), 0.0f);
    EXPECT_EQ (plain (p, "model"), 2.0f);
    EXPECT_EQ (plain (p, "drop"), 24.0f);

    // The sizes catch an entry that was added or lost even if its value happens to equal the
    // default.
    EXPECT_EQ (kick::factoryPresets()[5].values.size(), 15u);
    EXPECT_EQ (kick::factoryPresets()[12].values.size(), 11u);
    EXPECT_STREQ (kick::factoryPresets()[12].values.back().first, "sub");
}

TEST (KickPrograms, AProgramChangeIsOneUndoStepThatCarriesThePresetName)
{
    ThumporaProcessor p;
    ASSERT_TRUE (kicktest::settled (p));
    set (p, "volume", -9.0f);
    set (p, "decay", 400.0f);
    // Closes the volume and decay edits as history of their own and waits until nothing is
    // pending. Otherwise they could merge with the program change and the count of one more step
    // would not hold.
    p.history().commit();
    qtest::pumpUntil ([&] { return ! p.history().isPending(); }, 1000);
    const auto stepsBefore = p.history().undoSteps().size();

    p.setCurrentProgram (5);
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.history().undoSteps().size() == stepsBefore + 1; }, 2000));
    EXPECT_EQ (plain (p, "volume"), -9.0f) << "volume is the performer's, not the program's";

    p.history().undo();
    EXPECT_EQ (p.getPresetName(), "Tight Warm");
    EXPECT_EQ (plain (p, "mode"), 0.0f);
    // 400 is the edit made before the program change, not the preset's own 147, so the undo
    // returns to the edited sound.
    EXPECT_NEAR (plain (p, "decay"), 400.0f, 0.01f);
    EXPECT_NEAR (plain (p, "tune"), 47.0f, 1e-4f);
    EXPECT_TRUE (p.editGuard().isEdited (p)) << "the baseline came back with the step";

    p.history().redo();
    EXPECT_EQ (p.getPresetName(), "Boom Bass");
    EXPECT_EQ (plain (p, "mode"), 1.0f);
    // The redo brings back Boom Bass together with its baseline. With the old baseline the same
    // values would count as edited.
    EXPECT_FALSE (p.editGuard().isEdited (p));
}

TEST (KickPrograms, OutOfRangeProgramsChangeNothing)
{
    ThumporaProcessor p;
    ASSERT_TRUE (kicktest::settled (p));
    // An edit gives a refused index something to damage: the value itself, and the kept slot,
    // which a real program change would now fill.
    set (p, "decay", 900.0f);
    p.history().commit();
    const auto steps = p.history().undoSteps().size();
    // The first index past the end, one below the start, and one far away.
    for (int index : { 13, -1, 1000 })
    {
        p.setCurrentProgram (index);
        EXPECT_EQ (p.getCurrentProgram(), 0);
        EXPECT_EQ (p.getPresetName(), "Tight Warm");
        EXPECT_NEAR (plain (p, "decay"), 900.0f, 0.01f);
    }
    // A step that arrived late would escape the comparison, so the history has to settle first.
    ASSERT_TRUE (kicktest::settled (p));
    EXPECT_EQ (p.history().undoSteps().size(), steps);
    EXPECT_FALSE (p.editGuard().hasKept());
}

TEST (KickPrograms, AnEditedSoundStaysAsYourLastEdit)
{
    ThumporaProcessor p;
    set (p, "decay", 700.0f);
    ASSERT_TRUE (p.editGuard().isEdited (p));

    p.setCurrentProgram (3);
    ASSERT_TRUE (p.editGuard().hasKept());
    // The kept name is that of the program the edit was made on, not of the one switched to.
    EXPECT_EQ (p.editGuard().keptName, "Tight Warm");
    EXPECT_FALSE (p.editGuard().keptUser);
    EXPECT_EQ (p.editGuard().keptCount, 1);
    // The kept state is a tree with one child per id, and its values are in the parameters' own
    // units.
    const auto kept = p.editGuard().keptState.getChildWithProperty ("id", "decay");
    EXPECT_NEAR ((float) kept.getProperty ("value"), 700.0f, 0.01f);

    // An unedited switch leaves the older edit alone.
    p.setCurrentProgram (4);
    // Boom Long was not edited, so leaving it does not replace the older entry and the count stays
    // at 1.
    EXPECT_EQ (p.editGuard().keptName, "Tight Warm");
    EXPECT_EQ (p.editGuard().keptCount, 1);

    // The edit comes back, in one step; the program it was made on is current again.
    bool user = true;
    // The flag starts as true, so reading false afterwards shows that the call wrote it.
    ASSERT_TRUE (p.restoreLastEdit (&user));
    EXPECT_FALSE (user);
    EXPECT_EQ (p.getPresetName(), "Tight Warm");
    // A factory sound takes its program index along, whereas restoring a user preset leaves the
    // index as it was.
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_NEAR (plain (p, "decay"), 700.0f, 0.01f);
    // The baseline is restored with the sound. If the restored values became the baseline, the
    // sound would count as unedited.
    EXPECT_TRUE (p.editGuard().isEdited (p));
}

TEST (KickPrograms, Categories)
{
    // A category needs its whole word, in any case, with another word after it. "Thudding" only
    // begins with the letters and "Boom" stands alone, so both fall to "styles", as does an empty
    // name.
    const std::pair<const char*, const char*> cases[] = {
        { "Tight Warm", "tight" }, { "tight warm", "tight" }, { "Boom Bass", "boom" }, { "Punch Soft", "punch" },
        { "THUD Warm", "thud" },   { "Thudding", "styles" },  { "Boom", "styles" },   { "Deep Round", "styles" },
        { "Amapiano Soft", "styles" }, { "", "styles" },
    };
    for (const auto& [name, category] : cases)
        EXPECT_EQ (kick::presetCategory (name), category) << name;

    // The exact comparison differs from presetCategory above, which ignores case.
    EXPECT_EQ (kick::factoryIndexOf ("Boom Bass"), 5);
    EXPECT_EQ (kick::factoryIndexOf ("boom bass"), -1) << "factory names compare exactly";
}
} // namespace qv::kick
