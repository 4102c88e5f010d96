// The ".nbpreset" files: saving with the current user profile inside, loading it where that
// profile is missing, what loading leaves alone (trim, bypass, an existing profile), names that
// try to leave the folder, renames, copies under free names, factory programs written out, and
// the swap with the last edits.

#include "NebbitTestSupport.h"

#include "ducker/processor/Profiles.h"
#include "framework/xml/SafeXml.h"

#include <gtest/gtest.h>

namespace qv::ducker
{
namespace
{
juce::File folder() { return presetsFolder(); }

// kickHz is fixed at 50 so that a test can tell a carried profile from a default one, whose kickHz
// is 0. bassHz keeps its default.
Profile userProfile (const juce::String& name, float gap, float dip, float length)
{
    Profile p;
    p.name = name;
    p.gap = gap;
    p.dip = dip;
    p.length = length;
    p.kickHz = 50.0f;
    return p;
}
} // namespace

// The exact lists checked here need a presets folder and a profiles file that start out empty.
TEST (NebbitPresets, SavingCarriesTheUserProfileAndLoadingBringsItWhereItIsMissing)
{
    NebbitProcessor a;
    // The profile is stored first and then applied, so the processor's current profile is one the
    // user's list knows.
    ASSERT_TRUE (saveUserProfile (userProfile ("Mine", 9.5f, -7.0f, 170.0f)));
    a.applyProfile (userProfile ("Mine", 9.5f, -7.0f, 170.0f));
    a.setParameterValue ("depth", 11.0f);
    // A slash separates folder and name, and the spaces around each part are dropped: " Bass /
    // Deep one " becomes "Bass/Deep one", a file in the folder "Bass".
    ASSERT_TRUE (a.savePresetFile (" Bass / Deep one "));
    EXPECT_EQ (a.getPresetName(), "Bass/Deep one");
    EXPECT_TRUE (a.presetIsUser().load());
    EXPECT_FALSE (a.editGuard().isEdited (a));
    EXPECT_EQ (a.listUserPresets(), juce::StringArray ({ "Bass/Deep one" }));

    const auto file = folder().getChildFile ("Bass/Deep one.nbpreset");
    auto xml = xml::parseFile (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getStringAttribute ("profile"), "Mine");
    EXPECT_TRUE (xml->getBoolAttribute ("full"));
    const auto* child = xml->getChildByName ("Profile");
    ASSERT_NE (child, nullptr);
    // The six are the name, gap, dip, length, kickHz and bassHz.
    EXPECT_EQ (child->getNumAttributes(), 6);
    EXPECT_EQ (child->getDoubleAttribute ("gap"), 9.5);

    // Elsewhere, where "Mine" is not known: loading adds it; trim and bypass stay.
    ASSERT_TRUE (deleteUserProfile (userProfile ("Mine", 0, 0, 0)));
    // The profiles file is shared by all processors, which is why "Mine" had to be deleted before
    // this one loads. The deletion goes by name; the zeros given there match nothing that was
    // stored.
    NebbitProcessor b;
    b.setParameterValue ("trim", -5.0f);
    b.setParameterValue ("bypass", 1.0f);
    ASSERT_TRUE (b.loadPresetFile ("Bass/Deep one"));
    EXPECT_EQ (b.plainValue ("depth"), 11.0f);
    EXPECT_EQ (b.plainValue ("trim"), -5.0f);
    EXPECT_EQ (b.plainValue ("bypass"), 1.0f);
    EXPECT_EQ (b.getProfileName(), "Mine");
    EXPECT_EQ (b.getPresetName(), "Bass/Deep one");
    EXPECT_TRUE (b.presetIsUser().load());
    auto list = loadUserProfiles();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].gap, 9.5f);
    EXPECT_EQ (list[0].kickHz, 50.0f);

    // Where one of that name exists, it is kept as it is.
    ASSERT_TRUE (saveUserProfile (userProfile ("Mine", 1.0f, -1.0f, 60.0f)));
    // The file still carries a gap of 9.5, but the stored 1.0 stays and no second "Mine" appears.
    ASSERT_TRUE (b.loadPresetFile ("Bass/Deep one"));
    list = loadUserProfiles();
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].gap, 1.0f);
}

TEST (NebbitPresets, ABuiltInStyleTravelsByNameAndOnlyFullFilesAddProfiles)
{
    NebbitProcessor a;
    a.setCurrentProgram (2); // "Deep / Minimal"
    ASSERT_TRUE (a.savePresetFile ("Styled"));
    auto xml = xml::parseFile (folder().getChildFile ("Styled.nbpreset"));
    ASSERT_NE (xml, nullptr);
    // A built-in style is found by its name alone, so its numbers are not written into the file.
    EXPECT_EQ (xml->getChildByName ("Profile"), nullptr);

    // Written by another path: no "full", an old style name and a profile that must not be added.
    ASSERT_TRUE (folder().getChildFile ("Other.nbpreset").replaceWithText (
        "<PARAMS profile=\"Hip-hop / Trap 808\"><PARAM id=\"depth\" value=\"2\"/>"
        "<Profile name=\"Stranger\" gap=\"1\" dip=\"-1\" length=\"99\" kickHz=\"0\" bassHz=\"0\"/></PARAMS>"));
    // The old name "Hip-hop / Trap 808" is translated to the present one while loading. "Stranger"
    // is left out because the file lacks the "full" mark.
    NebbitProcessor b;
    ASSERT_TRUE (b.loadPresetFile ("Other"));
    EXPECT_EQ (b.getProfileName(), "Hip-hop / Trap Sub");
    EXPECT_EQ (b.plainValue ("depth"), 2.0f);
    EXPECT_TRUE (loadUserProfiles().empty());
}

TEST (NebbitPresets, FilesThatAreNotPresetsLoadNothingAndRememberNothing)
{
    NebbitProcessor p;
    p.setParameterValue ("split", 70.0f); // an edit that a failed load must not remember
    ASSERT_TRUE (folder().createDirectory());
    // This file is well formed and holds a usable split of 200, so only the check of the root tag
    // can reject it. The other names stand for broken XML, an absent file and a path that leads
    // out of the folder.
    ASSERT_TRUE (folder().getChildFile ("Wrong.nbpreset").replaceWithText ("<SOMETHING><PARAM id=\"split\" value=\"200\"/></SOMETHING>"));
    ASSERT_TRUE (folder().getChildFile ("Broken.nbpreset").replaceWithText ("<PARAMS><PARAM id="));
    for (auto* name : { "Wrong", "Broken", "Missing", "../../escape" })
    {
        EXPECT_FALSE (p.loadPresetFile (name)) << name;
        EXPECT_EQ (p.plainValue ("split"), 70.0f);
        EXPECT_EQ (p.getPresetName(), "Init");
        // Loading normally remembers edits first, so a file has to prove usable before anything is
        // remembered.
        EXPECT_EQ (p.editGuard().keptCount, 0);
    }
}

TEST (NebbitPresets, ACarriedProfileWhoseNumbersAreNotFiniteJoinsWithDefaults)
{
    ASSERT_TRUE (folder().createDirectory());
    ASSERT_TRUE (folder().getChildFile ("Carried.nbpreset").replaceWithText (
        "<PARAMS profile=\"Far Away\" full=\"1\"><PARAM id=\"depth\" value=\"9\"/>"
        "<Profile name=\"Far Away\" gap=\"nan\" dip=\"-inf\" length=\"1e999\" kickHz=\"nan\" bassHz=\"40\"/></PARAMS>"));
    NebbitProcessor p;
    ASSERT_TRUE (p.loadPresetFile ("Carried"));
    const auto mine = loadUserProfiles();
    ASSERT_EQ (mine.size(), 1u);
    EXPECT_EQ (mine[0].name, "Far Away");
    // Each field is judged by itself: "nan", "-inf" and "1e999", which overflows to infinity, fall
    // back to 8, -6, 150 and 0, while the finite bassHz of 40 is kept. The preset itself still
    // loads.
    EXPECT_EQ (mine[0].gap, 8.0f);
    EXPECT_EQ (mine[0].dip, -6.0f);
    EXPECT_EQ (mine[0].length, 150.0f);
    EXPECT_EQ (mine[0].kickHz, 0.0f);
    EXPECT_EQ (mine[0].bassHz, 40.0f);
}

TEST (NebbitPresets, EntriesMissingOrWrittenByHandLoadAsValuesTheNextStateKeeps)
{
    // A preset written by hand or by an older version: a parameter without a usable entry takes
    // its default, one with an entry takes it in its range and steps, and the state saved then
    // restores as itself.
    struct Case
    {
        const char* what;
        const char* splitEntry;
        float split;
    };
    // The split runs from 50 to 250 in steps of 1, so 97.3 becomes 97 and 1e9 becomes 250. An
    // entry counts only when its whole text is a number: "60 Hz" gives the default 120, not 60.
    const Case cases[] = {
        { "no entry", "", 120.0f },
        { "a value between steps", "<PARAM id=\"split\" value=\"97.3\"/>", 97.0f },
        { "a value out of range", "<PARAM id=\"split\" value=\"1e9\"/>", 250.0f },
        { "no value", "<PARAM id=\"split\"/>", 120.0f },
        { "not a number", "<PARAM id=\"split\" value=\"nan\"/>", 120.0f },
        { "text after the number", "<PARAM id=\"split\" value=\"60 Hz\"/>", 120.0f },
    };
    ASSERT_TRUE (folder().createDirectory());
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_TRUE (folder().getChildFile ("By Hand.nbpreset").replaceWithText (
            juce::String ("<PARAMS profile=\"House / Techno\"><PARAM id=\"depth\" value=\"9.37\"/>") + c.splitEntry + "</PARAMS>"));
        NebbitProcessor a;
        // 140 is neither the default nor any expected result, so a loader that left a parameter
        // without an entry untouched would be noticed.
        a.setParameterValue ("split", 140.0f);
        ASSERT_TRUE (a.loadPresetFile ("By Hand"));
        EXPECT_FLOAT_EQ (a.plainValue ("split"), c.split);
        // The depth has steps of 0.1, so the 9.37 in the file becomes 9.4.
        EXPECT_NEAR (a.plainValue ("depth"), 9.4f, 1.0e-4f);

        juce::MemoryBlock saved, again;
        a.getStateInformation (saved);
        NebbitProcessor b;
        b.setStateInformation (saved.getData(), (int) saved.getSize());
        b.getStateInformation (again);
        // Saving, restoring and saving again must change nothing. This holds only if loading has
        // already put the values on their steps; a raw 97.3 could be saved once and come back as
        // 97.
        EXPECT_EQ (again.toString(), saved.toString());
        EXPECT_FLOAT_EQ (b.plainValue ("split"), c.split);
    }
}

TEST (NebbitPresets, NamesStayInsideTheFolderAndRenamesNeverOverwrite)
{
    NebbitProcessor p;
    // Parts that lead upwards are dropped, and here nothing is left to name a file.
    // "../../outside" below keeps its last part and is saved in the presets folder itself.
    EXPECT_FALSE (p.savePresetFile ("../.."));
    EXPECT_FALSE (p.savePresetFile ("   "));
    ASSERT_TRUE (p.savePresetFile ("../../outside"));
    EXPECT_TRUE (folder().getChildFile ("outside.nbpreset").existsAsFile());
    EXPECT_FALSE (qtest::testHome().getChildFile ("outside.nbpreset").exists());

    ASSERT_TRUE (p.savePresetFile ("Two"));
    // A rename is refused when the target exists, which includes the preset's own name, when the
    // new name has nothing usable in it, and when the source is missing. "Two" has to survive all
    // four attempts.
    EXPECT_FALSE (p.renamePresetFile ("Two", "Two"));
    EXPECT_FALSE (p.renamePresetFile ("Two", "outside"));
    EXPECT_FALSE (p.renamePresetFile ("Two", ".."));
    EXPECT_FALSE (p.renamePresetFile ("Nope", "Fine"));
    EXPECT_TRUE (folder().getChildFile ("Two.nbpreset").existsAsFile());

    // The new name may lie in a folder that does not exist yet. "Two" was saved last and is the
    // current preset, so the processor's preset name follows the rename.
    ASSERT_TRUE (p.renamePresetFile ("Two", "Sub/Three"));
    EXPECT_EQ (p.getPresetName(), "Sub/Three");
    EXPECT_FALSE (folder().getChildFile ("Two.nbpreset").exists());
    EXPECT_TRUE (folder().getChildFile ("Sub/Three.nbpreset").existsAsFile());

    ASSERT_TRUE (trashPresetFile ("Sub/Three"));
    EXPECT_FALSE (folder().getChildFile ("Sub/Three.nbpreset").exists());
}

TEST (NebbitPresets, CopiesTakeTheFirstFreeNameAndFactoryProgramsAreWrittenOut)
{
    NebbitProcessor p;
    ASSERT_TRUE (p.savePresetFile ("Mine"));
    // An index of -1 means the user preset of the given name; 0 or higher means a factory program.
    // The last argument chooses between moving (true) and copying. The result is the name actually
    // used, or empty on failure.
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine", "Box", false), "Box/Mine");
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine", "Box", false), "Box/Mine 2");
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine", "Box", false), "Box/Mine 3");
    // Moving a preset into the folder it is already in leaves it alone; it must not count its own
    // file as taken and end up as "Mine 4".
    EXPECT_EQ (p.copyPresetToFolder (-1, "Box/Mine 2", "Box", true), "Box/Mine 2") << "already there";
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine", "Other", true), "Other/Mine");
    // "Mine" was the current preset, so its name follows the move. The copies before did not have
    // this effect.
    EXPECT_EQ (p.getPresetName(), "Other/Mine");
    EXPECT_FALSE (folder().getChildFile ("Mine.nbpreset").exists());
    EXPECT_EQ (p.copyPresetToFolder (-1, "Gone", "Box", false), "");
    // 12 lies outside the eight programs and is refused, not clamped.
    EXPECT_EQ (p.copyPresetToFolder (12, {}, "Box", false), "");

    // "Late Bass" written out: its own values, its style's targets and profile, and the trim of
    // the moment (which loading then leaves alone).
    p.setParameterValue ("trim", 2.0f);
    // A split that differs from the program's 120 shows that the file takes the program's values
    // and not the processor's present ones.
    p.setParameterValue ("split", 222.0f);
    const auto name = p.copyPresetToFolder (6, {}, "", false);
    ASSERT_EQ (name, "Late Bass");
    NebbitProcessor q;
    q.setParameterValue ("trim", -1.0f);
    ASSERT_TRUE (q.loadPresetFile (name));
    EXPECT_EQ (q.plainValue ("delay"), 4.0f);
    EXPECT_EQ (q.plainValue ("split"), 120.0f);
    EXPECT_EQ (q.plainValue ("gaptarget"), 8.0f);
    EXPECT_EQ (q.plainValue ("diptarget"), -6.0f);
    EXPECT_EQ (q.plainValue ("trim"), -1.0f);
    EXPECT_EQ (q.getProfileName(), "House / Techno");
    auto xml = xml::parseFile (folder().getChildFile ("Late Bass.nbpreset"));
    ASSERT_NE (xml, nullptr);
    // Without the "full" mark, loading such a file adds no profile to the user's list.
    EXPECT_FALSE (xml->hasAttribute ("full"));
    EXPECT_EQ (xml->getChildByName ("Profile"), nullptr);
    // Stays false when the entry is missing as well as when its value is wrong, so one check
    // covers both.
    bool trimWritten = false;
    for (auto* e : xml->getChildWithTagNameIterator ("PARAM"))
        if (e->getStringAttribute ("id") == "trim")
            trimWritten = e->getDoubleAttribute ("value") == 2.0;
    EXPECT_TRUE (trimWritten);
}

TEST (NebbitPresets, TheSwapWithTheLastEditsKeepsTrimAndBypassAndFindsTheProgram)
{
    NebbitProcessor p;
    p.setCurrentProgram (3);
    p.setParameterValue ("length", 333.0f);
    p.setParameterValue ("trim", 4.0f);
    // Saving makes 333 the baseline, so the 44 set next is an edit of "Mine".
    ASSERT_TRUE (p.savePresetFile ("Mine"));
    p.setParameterValue ("length", 44.0f); // edited
    // Loading the same preset again still replaces the edited length, so the 44 is remembered
    // first.
    ASSERT_TRUE (p.loadPresetFile ("Mine"));
    EXPECT_EQ (p.editGuard().keptCount, 1);

    p.setParameterValue ("trim", -9.0f);
    EXPECT_FALSE (p.editGuard().isEdited (p)) << "trim is no edit";
    // The length returns to 44, but trim stays at the -9 set since then and does not go back to
    // the 4 it had when the edit was remembered.
    ASSERT_TRUE (p.swapWithYourEdits());
    EXPECT_EQ (p.plainValue ("length"), 44.0f);
    EXPECT_EQ (p.plainValue ("trim"), -9.0f);
    EXPECT_EQ (p.getPresetName(), "Mine");

    NebbitProcessor fresh;
    EXPECT_FALSE (fresh.swapWithYourEdits()) << "nothing remembered";
}
} // namespace qv::ducker
