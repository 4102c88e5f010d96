// The chord and style player's preset files: names made safe and kept inside the folder, the
// saved form, loads that keep the performance settings (and bring a full preset's chords and
// progression), the conversion of files from before the rate's change of direction, the swap
// back to the edit a load replaced, copies and moves between folders, and the trash.

#include "OvlanderTestSupport.h"

#include "framework/undo/History.h"
#include "platform/Trash.h"
#include "styleplayer/editor/OvlanderBrowser.h"
#include "styleplayer/processor/OvlanderLibrary.h"
#include "styleplayer/processor/OvlanderPresetFiles.h"
#include "styleplayer/processor/OvlanderPresets.h"
#include "testing/Budget.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::styleplayer
{
namespace
{
// The name is used as it stands, with no cleaning, so callers pass the cleaned form. A slash in it
// leads into a subfolder.
juce::File fileOf (const juce::String& relName) { return presetsFolder().getChildFile (relName + ".ovpreset"); }

// Takes the value in the parameter's own units, such as decibels or a choice index, and sends it
// normalised through the route that notifies listeners.
void setPlainValue (OvlanderProcessor& p, const juce::String& id, float value)
{
    auto& q = otest::param (p, id);
    q.setValueNotifyingHost (q.convertTo0to1 (value));
}

// This is the default the parameter reports, which for a new processor is its starting value and
// can differ from declaredDefault().
float defaultOf (OvlanderProcessor& p, const juce::String& id)
{
    auto& q = otest::param (p, id);
    return q.convertFrom0to1 (q.getDefaultValue());
}

// Builds a progression under the "Yours" genre. Steps are parted by semicolons, each a number, a
// colon and then a list parted by commas, or an "r" in place of the list.
chords::prog::Progression yours (const juce::String& name, const juce::String& steps)
{
    chords::prog::Progression prog;
    prog.genre = "Yours";
    prog.name = name;
    prog.steps = chords::prog::stepsFromText (steps);
    return prog;
}

} // namespace

// Each case starts without the presets folder (which also holds the progression library).
class OvlanderPresetFiles : public ::testing::Test
{
protected:
    // Afterwards the folder does not exist, so a case that writes a file with replaceWithText()
    // has to create it first; File::create() makes missing parents by itself.
    void SetUp() override
    {
        presetsFolder().deleteRecursively();
        macroSetsFolder().deleteRecursively();
    }
    // The same clearing runs again at the end, so the last case leaves no presets or progression
    // library for another suite to read.
    void TearDown() override { SetUp(); }
};

TEST_F (OvlanderPresetFiles, TypedNamesAreCleanedAndKeptInsideTheFolder)
{
    EXPECT_EQ (presetsFolder().getFileName(), "Ovlander Presets");
    // The fixture deletes this folder with all it holds, so it has to lie under the test home.
    EXPECT_TRUE (presetsFolder().isAChildOf (qtest::testHome()));

    OvlanderProcessor p;
    // The name is cleaned part by part: " Pads " is trimmed, ".." is dropped and the colon is
    // taken out of "Warm:Keys", which leaves "Pads/WarmKeys".
    ASSERT_TRUE (p.savePreset (" Pads / ../Warm:Keys "));
    EXPECT_TRUE (fileOf ("Pads/WarmKeys").existsAsFile());
    EXPECT_EQ (p.getPresetName(), "Pads/WarmKeys");

    // Nothing is left of these names after cleaning. The save must fail without writing a file
    // under an empty name and without touching the name already loaded.
    for (const auto* bad : { "///", "..", "  ", "/../.." })
    {
        const auto before = listPresetFiles();
        EXPECT_FALSE (p.savePreset (bad)) << bad;
        EXPECT_EQ (listPresetFiles(), before) << bad;
        EXPECT_EQ (p.getPresetName(), "Pads/WarmKeys");
    }

    // The same typed name finds the file again for a load and for the trash.
    setPlainValue (p, "bright", 0.05f);
    // The value was moved to 0.05 just before, so the check below can tell a load that wrote the
    // parameters from one that only set the name.
    ASSERT_TRUE (p.loadPresetFile (" Pads / ../Warm:Keys "));
    EXPECT_EQ (p.getPresetName(), "Pads/WarmKeys");
    EXPECT_NE (otest::plain (p, "bright"), 0.05f);
    // With the dots dropped as for a save, this reads "Ovlander Presets/Pads/WarmKeys/x", which
    // names no file; followed as a path it would lead out of the folder.
    EXPECT_FALSE (p.loadPresetFile ("../Ovlander Presets/Pads/WarmKeys/../../../x"));
    EXPECT_TRUE (trashPresetFile (" Pads / ../Warm:Keys "));
    EXPECT_FALSE (fileOf ("Pads/WarmKeys").exists());
    EXPECT_FALSE (trashPresetFile ("Pads/WarmKeys"));
}

TEST_F (OvlanderPresetFiles, APresetThatIsADeviceOrAPipeIsRefusedAtOnceAndChangesNothing)
{
    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
    // Both paths are fixed: "pipe" stays for the whole test as the target of a link, while
    // "Linked.ovpreset" is made anew as something else in each case.
    const auto preset = presetsFolder().getChildFile ("Linked.ovpreset"), pipe = presetsFolder().getChildFile ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    // The makers are stored as functions because they all create the same path, so each can run
    // only once the one before has been deleted.
    const std::vector<std::pair<const char*, std::function<bool()>>> cases {
        { "a link to /dev/urandom", [&] { return qtest::makeLink (preset, "/dev/urandom"); } },
        { "a link to /dev/zero", [&] { return qtest::makeLink (preset, "/dev/zero"); } },
        { "a link to a named pipe", [&] { return qtest::makeLink (preset, pipe.getFullPathName()); } },
        { "a named pipe", [&] { return qtest::makePipe (preset); } },
    };
    OvlanderProcessor p;
    const auto before = p.presetService().name();
    for (const auto& [what, make] : cases)
    {
        SCOPED_TRACE (what);
        ASSERT_TRUE (make());
        // Both pipes are watched because one case reaches "pipe" through a link and another has a
        // pipe at the preset's own path. The watch stands before the load begins.
        const qtest::PipeWatch watch ({ pipe, preset });
        // Starting from true means the refusal has to come from the call itself.
        bool loaded = true;
        const auto cost = qtest::costOf ([&] { loaded = p.loadPresetFile ("Linked"); }, (juce::int64) 1 << 30);
        juce::String spent;
        EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        EXPECT_FALSE (watch.released()) << "it waited on the pipe";
        EXPECT_FALSE (loaded);
        EXPECT_EQ (p.presetService().name(), before);
        // This frees the path for the next case. For a link it removes the link and not what it
        // points to, so the named pipe is still there.
        preset.deleteFile();
    }
}

TEST_F (OvlanderPresetFiles, ARenameTakesACleanedFreeNameAndTheCurrentNameFollows)
{
    OvlanderProcessor p;
    ASSERT_TRUE (p.savePreset ("Old Name"));
    ASSERT_TRUE (p.savePreset ("Taken"));
    // A save makes the saved preset the current one, so "Taken" is current until this load.
    // Without it the renamed file would not be the loaded one and the name would have no reason to
    // follow.
    ASSERT_TRUE (p.loadPresetFile ("Old Name"));

    struct Case
    {
        const char *from, *to;
        bool done;
    };
    // The refusals come first because the last row takes "Old Name" away. Its target is cleaned
    // like a typed save name and becomes "Keys/NewName".
    const Case cases[] = {
        { "Old Name", "Taken", false },         // the name is in use
        { "Old Name", "///", false },           // cleans to nothing
        { "Old Name", "Old Name", false },      // no change
        { "Missing", "Anything", false },
        { "../../../etc/hostname", "Elsewhere", false }, // never outside the folder
        { "Old Name", " Keys / ../New:Name ", true },
    };
    for (const auto& c : cases)
    {
        const auto before = listPresetFiles();
        EXPECT_EQ (p.renamePreset (c.from, c.to), c.done) << c.from << " -> " << c.to;
        if (! c.done)
        {
            // A refusal may not leave anything half done, such as a new folder's file or a lost
            // source.
            EXPECT_EQ (listPresetFiles(), before) << c.to;
        }
    }
    EXPECT_TRUE (fileOf ("Keys/NewName").existsAsFile());
    EXPECT_FALSE (fileOf ("Old Name").exists());
    EXPECT_EQ (p.getPresetName(), "Keys/NewName");
}

TEST_F (OvlanderPresetFiles, ASavedPresetIsAFullParameterTreeWithTheProgression)
{
    OvlanderProcessor p;
    // The text read back below must match this exactly, so the steps have to survive parsing and
    // writing, including the "r" and the length of 1.5.
    p.setProgression (yours ("Slow Walk", "4:0,4,7;2:r;1.5:2,5,9"));
    p.macros().setMacroName (0, "Open");
    ASSERT_TRUE (p.savePreset ("Mine"));

    const auto text = fileOf ("Mine").loadFileAsString();
    // The header is compared character by character, with its carriage return and line feed.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    // This mark tells a load that the rate is already stored in the current direction. A file
    // without it has its rate turned round.
    EXPECT_EQ (xml->getStringAttribute ("rateUp"), "1");
    EXPECT_EQ (xml->getStringAttribute ("full"), "1");
    EXPECT_EQ (xml->getStringAttribute ("progGenre"), "Yours");
    EXPECT_EQ (xml->getStringAttribute ("progName"), "Slow Walk");
    EXPECT_EQ (xml->getStringAttribute ("progSteps"), "4:0,4,7;2:r;1.5:2,5,9");
    EXPECT_NE (xml->getChildByName ("MACROS"), nullptr);
    // Only entries that carry a value are counted, and there has to be one for each of the 108
    // parameters, performance settings included. Which of them are used is decided at load time.
    int params = 0;
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        params += child->hasAttribute ("value") ? 1 : 0;
    EXPECT_EQ (params, 108);
    // A save makes the present state the one that later changes are measured against.
    EXPECT_FALSE (p.editGuard().isEdited (p));
}

TEST_F (OvlanderPresetFiles, ASoundPresetKeepsThePerformanceAndAFullOneBringsTheChords)
{
    OvlanderProcessor author;
    setPlainValue (author, "bright", 0.8f);
    setPlainValue (author, "chordkey", 5.0f);
    setPlainValue (author, "strum", 0.4f);
    setPlainValue (author, "volume", -20.0f);
    setPlainValue (author, "mpe", 1.0f);
    author.setProgression (yours ("From The File", "4:0,3,7;4:5,8,12"));
    ASSERT_TRUE (author.savePreset ("Full"));

    // The same file without "full" and without its progression is a sound preset.
    auto xml = juce::parseXML (fileOf ("Full"));
    // Only the "full" mark is removed here. The progression attributes stay in the file, so the
    // "Sound" case also shows that they are ignored without the mark.
    xml->removeAttribute ("full");
    ASSERT_TRUE (xml->writeTo (fileOf ("Sound")));

    struct Case
    {
        const char* name;
        bool takesChords;
    };
    for (const auto c : { Case { "Sound", false }, Case { "Full", true } })
    {
        OvlanderProcessor p;
        // Each value set here differs from the author's, so the result shows whose was kept: a key
        // of 2 is the player's and 5 the file's.
        setPlainValue (p, "chordkey", 2.0f);
        setPlainValue (p, "strum", 0.1f);
        setPlainValue (p, "volume", -3.0f);
        p.setProgression (yours ("Here Before", "4:0,4,7"));
        ASSERT_TRUE (p.loadPresetFile (c.name));

        EXPECT_NEAR (otest::plain (p, "bright"), 0.8f, 1.0e-4f) << c.name;
        // The file holds -20 dB and MPE on, yet both kinds of preset leave the player's -3 dB and
        // MPE off. The "full" mark extends a load to the chords but not to these.
        EXPECT_NEAR (otest::plain (p, "volume"), -3.0f, 1.0e-3f) << c.name;
        EXPECT_EQ (otest::plain (p, "mpe"), 0.0f) << c.name;
        EXPECT_EQ (otest::plain (p, "chordkey"), c.takesChords ? 5.0f : 2.0f) << c.name;
        EXPECT_NEAR (otest::plain (p, "strum"), c.takesChords ? 0.4f : 0.1f, 1.0e-4f) << c.name;
        EXPECT_EQ (p.currentProgression().name, c.takesChords ? "From The File" : "Here Before") << c.name;
        EXPECT_EQ (p.getPresetName(), c.name);
        // Kept settings that differ from the file, such as the volume, do not make a freshly
        // loaded preset count as edited.
        EXPECT_FALSE (p.editGuard().isEdited (p)) << c.name;
    }
}

TEST_F (OvlanderPresetFiles, AFileFromBeforeTheRateTurnedRoundLoadsConverted)
{
    OvlanderProcessor author;
    ASSERT_TRUE (author.savePreset ("Old"));
    auto xml = juce::parseXML (fileOf ("Old"));
    // Taking the mark off and writing a known rate makes the file look like an old one.
    xml->removeAttribute ("rateUp");
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "rate")
            child->setAttribute ("value", 0.25);
    ASSERT_TRUE (xml->writeTo (fileOf ("Old")));

    OvlanderProcessor p;
    ASSERT_TRUE (p.loadPresetFile ("Old"));
    // The old value is mirrored within 0..1: 1 - 0.25 = 0.75.
    EXPECT_NEAR (otest::plain (p, "rate"), 0.75f, 1.0e-5f);
    ASSERT_TRUE (p.savePreset ("Old"));
    const auto again = juce::parseXML (fileOf ("Old"));
    EXPECT_EQ (again->getStringAttribute ("rateUp"), "1");
    OvlanderProcessor q;
    ASSERT_TRUE (q.loadPresetFile ("Old"));
    // The new file holds 0.75 with its mark, so loading it must not turn the rate a second time,
    // which would give 0.25 again.
    EXPECT_NEAR (otest::plain (q, "rate"), 0.75f, 1.0e-5f);
}

TEST_F (OvlanderPresetFiles, AFullPresetsProgressionJoinsTheLibraryOnceAndNeverOverwritesTheUsersOwn)
{
    {
        OvlanderProcessor author;
        author.setProgression (yours ("Shared Walk", "4:0,4,7;4:5,9,12"));
        ASSERT_TRUE (author.savePreset ("Walk"));
    }
    const auto library = progressionsFile();
    // The library file is removed before the next processor is built, so whatever it holds
    // afterwards came from the load.
    library.deleteFile();

    OvlanderProcessor p;
    ASSERT_TRUE (p.loadPresetFile ("Walk"));
    ASSERT_EQ (p.library().userProgressions.size(), 1u);
    EXPECT_EQ (p.library().userProgressions[0].name, "Shared Walk");
    // The source tells an entry that arrived with a preset from one the user made.
    EXPECT_EQ (p.library().userProgressions[0].source, "preset");
    EXPECT_TRUE (library.existsAsFile());
    const auto written = library.loadFileAsString();
    ASSERT_TRUE (p.loadPresetFile ("Walk"));
    EXPECT_EQ (p.library().userProgressions.size(), 1u);
    // The second load finds the progression already there, so it neither adds an entry nor changes
    // the file's contents.
    EXPECT_EQ (library.loadFileAsString(), written);

    // A user's own progression of that name stays as the user made it.
    library.deleteFile();
    OvlanderProcessor q;
    // Same name but other steps, so the comparison below shows which of the two survived.
    q.library().userProgressions.push_back (yours ("Shared Walk", "2:0,3,7;2:-2,2,5"));
    ASSERT_TRUE (q.saveUserProgressions());
    // The load succeeds in spite of the clash: the name is taken, so the preset's progression is
    // left out of the library, both in memory and on disk.
    ASSERT_TRUE (q.loadPresetFile ("Walk"));
    ASSERT_EQ (q.library().userProgressions.size(), 1u);
    EXPECT_EQ (chords::prog::stepsToText (q.library().userProgressions[0].steps), "2:0,3,7;2:-2,2,5");
    EXPECT_TRUE (library.loadFileAsString().contains ("2:0,3,7;2:-2,2,5"));
    EXPECT_FALSE (library.loadFileAsString().contains ("4:0,4,7;4:5,9,12"));
}

TEST_F (OvlanderPresetFiles, FilesThatAreNoPresetAreRefusedAndChangeNothing)
{
    // Two of these are well-formed XML that offers a value for "bright". They are refused for the
    // root tag alone, which is compared with its case.
    const std::pair<const char*, const char*> files[] = {
        { "Other Root", "<PRESET><PARAM id=\"bright\" value=\"0.1\"/></PRESET>" },
        { "Lower Case", "<params><PARAM id=\"bright\" value=\"0.1\"/></params>" },
        { "Not Xml", "bright = 0.1" },
        { "Empty", "" },
    };
    ASSERT_TRUE (presetsFolder().createDirectory().wasOk());
    for (const auto& [name, text] : files)
    {
        ASSERT_TRUE (fileOf (name).replaceWithText (text));
        // A new processor for each file starts with an empty history, so an undo step found below
        // could only stem from this case. Its 0.6 differs from the 0.1 in the files.
        OvlanderProcessor p;
        setPlainValue (p, "bright", 0.6f);
        const auto before = p.getPresetName();
        EXPECT_FALSE (p.loadPresetFile (name)) << name;
        EXPECT_NEAR (otest::plain (p, "bright"), 0.6f, 1.0e-4f) << name;
        EXPECT_EQ (p.getPresetName(), before);
        EXPECT_FALSE (p.history().canUndo()) << name;
    }
    OvlanderProcessor p;
    EXPECT_FALSE (p.loadPresetFile ("Nowhere"));
}

TEST_F (OvlanderPresetFiles, ListsAreInNaturalOrder)
{
    // The files are empty, as listing goes by name and does not need a readable preset.
    for (const auto* name : { "Pad 10", "Pad 2", "b/Lead", "a/Deep/Bass" })
        ASSERT_TRUE (fileOf (name).create().wasOk());
    // Numbers compare by value, so 2 comes before 10, and case is ignored; otherwise the capital P
    // would put the pads ahead of "a" and "b".
    EXPECT_EQ (listPresetFiles().joinIntoString ("|"), "a/Deep/Bass|b/Lead|Pad 2|Pad 10");
    // The folder "a" is listed although it holds no preset directly, only the folder "Deep".
    EXPECT_EQ (listPresetFolders().joinIntoString ("|"), "a|a/Deep|b");
}

TEST_F (OvlanderPresetFiles, TheSwapBringsBackTheEditALoadReplaced)
{
    OvlanderProcessor author;
    setPlainValue (author, "bright", 0.3f);
    ASSERT_TRUE (author.savePreset ("A"));
    setPlainValue (author, "bright", 0.7f);
    ASSERT_TRUE (author.savePreset ("B"));

    OvlanderProcessor p;
    ASSERT_TRUE (p.loadPresetFile ("A"));
    // This edit is what the load of "B" sets aside. Without it there would be nothing to swap back
    // to.
    setPlainValue (p, "bright", 0.45f);
    setPlainValue (p, "chordkey", 4.0f);
    ASSERT_TRUE (p.loadPresetFile ("B"));
    EXPECT_NEAR (otest::plain (p, "bright"), 0.7f, 1.0e-4f);

    // The key is changed after the load, so three values are in play: the file's, the 4 from
    // before and this 9. The swap must leave the 9.
    setPlainValue (p, "chordkey", 9.0f);
    EXPECT_TRUE (p.restoreEditBase());
    EXPECT_EQ (p.getPresetName(), "A");
    EXPECT_NEAR (otest::plain (p, "bright"), 0.45f, 1.0e-4f);
    EXPECT_EQ (otest::plain (p, "chordkey"), 9.0f); // the chord settings stay as they are
    // The sound is at 0.45 while the file "A" holds 0.3, so the edit is back as an edit and not as
    // a clean preset.
    EXPECT_TRUE (p.editGuard().isEdited (p));

    // B was unedited when it was swapped out: nothing to swap back to.
    EXPECT_FALSE (p.restoreEditBase());
    EXPECT_EQ (p.getPresetName(), "A");
    EXPECT_NEAR (otest::plain (p, "bright"), 0.45f, 1.0e-4f);
}

TEST_F (OvlanderPresetFiles, CopiesAndMovesTakeTheFirstFreeName)
{
    OvlanderProcessor p;
    ASSERT_TRUE (p.savePreset ("Warm Keys"));
    ASSERT_TRUE (p.savePreset ("Soft/Warm Keys"));
    ASSERT_TRUE (p.savePreset ("Soft/Warm Keys 2"));

    struct Case
    {
        juce::String source, folder;
        bool move;
        juce::String expected;
    };
    // The rows build on each other. "Soft" already holds the plain name and 2, so the first copy
    // is 3 and the next 4; a copy next to its own source starts at 2. A move into the folder the
    // preset is already in keeps its name.
    const Case cases[] = {
        { "Warm Keys", "Soft", false, "Soft/Warm Keys 3" },
        { "Soft/Warm Keys", "Soft", false, "Soft/Warm Keys 4" },
        { "Warm Keys", "", false, "Warm Keys 2" },
        { "Soft/Warm Keys 2", " ../Soft ", true, "Soft/Warm Keys 2" },
        { "Missing", "Soft", false, "" },
    };
    for (const auto& c : cases)
    {
        const auto files = listPresetFiles();
        // An index of -1 means the source is a user file given by name; from 0 up it picks a
        // factory preset and the name is left empty.
        EXPECT_EQ (p.copyPresetToFolder (-1, c.source, c.folder, c.move), c.expected) << c.source << " -> " << c.folder;
        // A source that is missing and a move to the same place both leave the files as they were,
        // though one returns an empty name and the other the old one.
        if (c.expected.isEmpty() || c.expected == c.source)
        {
            EXPECT_EQ (listPresetFiles(), files);
        }
        else
        {
            EXPECT_TRUE (fileOf (c.expected).existsAsFile());
        }
    }

    // Moving the loaded preset renames it on the panel too.
    ASSERT_TRUE (p.loadPresetFile ("Warm Keys 2"));
    EXPECT_EQ (p.copyPresetToFolder (-1, "Warm Keys 2", "Deep/Down", true), "Deep/Down/Warm Keys 2");
    EXPECT_FALSE (fileOf ("Warm Keys 2").exists());
    EXPECT_EQ (p.getPresetName(), "Deep/Down/Warm Keys 2");

    // This index is one past the last factory preset, so it is refused with an empty name.
    EXPECT_EQ (p.copyPresetToFolder ((int) factoryPresets().size(), {}, "Soft", false), "");
}

TEST_F (OvlanderPresetFiles, AFactoryCopyIsASoundPresetWithTheCurrentPerformance)
{
    OvlanderProcessor p;
    setPlainValue (p, "volume", -12.0f);
    setPlainValue (p, "chordkey", 7.0f);
    setPlainValue (p, "humanize", 0.5f);
    // Set far from its start so that a copy which wrongly took the panel's sound instead of the
    // preset's would show up.
    setPlainValue (p, "bright", 0.99f);

    const int index = 4;
    const auto& preset = factoryPresets()[(size_t) index];
    const auto name = p.copyPresetToFolder (index, {}, "Factory", false);
    // A factory name may hold characters a file name cannot, so the expected name goes through the
    // same replacement.
    ASSERT_EQ (name, "Factory/" + juce::File::createLegalFileName (preset.name));
    const auto xml = juce::parseXML (fileOf (name));
    ASSERT_NE (xml, nullptr);
    // None of the marks of a full preset are present, so loading the copy leaves the player's
    // chords and progression alone.
    EXPECT_FALSE (xml->hasAttribute ("full"));
    EXPECT_FALSE (xml->hasAttribute ("progSteps"));
    EXPECT_EQ (xml->getChildByName ("MACROS"), nullptr);

    const auto valueIn = [&] (const juce::String& id)
    {
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return (float) child->getDoubleAttribute ("value");
        // A missing entry gives NaN, which fails every comparison, so it cannot pass as a real
        // zero.
        return std::numeric_limits<float>::quiet_NaN();
    };
    EXPECT_NEAR (valueIn ("volume"), -12.0f, 1.0e-3f);
    EXPECT_EQ (valueIn ("chordkey"), 7.0f);
    EXPECT_NEAR (valueIn ("humanize"), 0.5f, 1.0e-4f);
    for (const auto& id : { "bright", "drive", "echo", "attack", "lpad" })
        EXPECT_NEAR (valueIn (id), lastValueIn (preset.values, id, defaultOf (p, id)), 1.0e-4f) << id;

    // A second copy takes the next name; it loads as a sound preset.
    EXPECT_EQ (p.copyPresetToFolder (index, {}, "Factory", false), name + " 2");
    ASSERT_TRUE (p.loadPresetFile (name));
    // The panel stood at 0.99, so this also shows that the load wrote the value.
    EXPECT_NEAR (otest::plain (p, "bright"), lastValueIn (preset.values, "bright", defaultOf (p, "bright")), 1.0e-4f);
}

TEST_F (OvlanderPresetFiles, PresetsAndMacroSetsGoToTheTrash)
{
    const auto trash = platform::trashFolder().getChildFile ("files");
    // The pattern has a wildcard because a file may be given another name in the trash when its
    // own is taken there.
    const auto inTrash = [&] { return trash.findChildFiles (juce::File::findFiles, false, "Bin Me*.ovpreset").size(); };
    // The fixture does not empty the trash, so the test looks for one more file rather than for
    // exactly one.
    const auto before = inTrash();
    ASSERT_TRUE (fileOf ("Bin Me").create().wasOk());
    EXPECT_TRUE (trashPresetFile ("Bin Me"));
    EXPECT_FALSE (fileOf ("Bin Me").exists());
    EXPECT_EQ (inTrash(), before + 1);
    EXPECT_FALSE (trashPresetFile ("Bin Me"));

    ASSERT_TRUE (macroSetsFolder().getChildFile ("Sets/Wide.ovmacros").create().wasOk());
    EXPECT_TRUE (trashMacroSet ("Sets/Wide"));
    EXPECT_FALSE (macroSetsFolder().getChildFile ("Sets/Wide.ovmacros").exists());
    EXPECT_FALSE (trashMacroSet ("Sets/Wide"));
    // A name that leads out of the macro sets folder is refused as well.
    EXPECT_FALSE (trashMacroSet ("../../.bashrc"));
}

// A load and a swap are each one step of the undo history; undoing one brings back the sound and
// the name it replaced.
TEST_F (OvlanderPresetFiles, ALoadAndASwapAreEachOneUndoStep)
{
    OvlanderProcessor author;
    setPlainValue (author, "bright", 0.3f);
    ASSERT_TRUE (author.savePreset ("A"));

    OvlanderProcessor p;
    {
        // The inner block ends the edit scope before the commit, so the change is complete when it
        // becomes a step.
        const undo::EditScope edit (&p.history());
        p.setPlain ("bright", 0.6f);
    }
    p.history().commit();
    ASSERT_EQ (p.history().undoSteps().size(), 1u);

    ASSERT_TRUE (p.loadPresetFile ("A"));
    p.history().commit();
    // Each action is followed by a commit and one more step is expected. A load that recorded each
    // parameter apart would raise the count by more.
    ASSERT_EQ (p.history().undoSteps().size(), 2u);
    EXPECT_NEAR (otest::plain (p, "bright"), 0.3f, 1.0e-4f);

    ASSERT_TRUE (p.restoreEditBase());
    p.history().commit();
    ASSERT_EQ (p.history().undoSteps().size(), 3u);
    EXPECT_NEAR (otest::plain (p, "bright"), 0.6f, 1.0e-4f);
    // This is the name a new processor starts with, so the swap works for a factory preset as it
    // does for a file.
    EXPECT_EQ (p.getPresetName(), "Slow Jam Keys");

    // The first undo takes back the swap and the second the load. The name has to move along with
    // the sound each time, or the panel would show the wrong preset.
    p.history().undo();
    EXPECT_NEAR (otest::plain (p, "bright"), 0.3f, 1.0e-4f);
    EXPECT_EQ (p.getPresetName(), "A");
    p.history().undo();
    EXPECT_NEAR (otest::plain (p, "bright"), 0.6f, 1.0e-4f);
    EXPECT_EQ (p.getPresetName(), "Slow Jam Keys");
}
// The preset page's library acts on the processor's own presets: what it saves, loads, renames
// and swaps is what the processor holds, and the loaded name follows a row renamed on the page.
TEST_F (OvlanderPresetFiles, ThePagesLibraryActsOnTheProcessorsPresets)
{
    OvlanderProcessor p;
    // Built on the same processor, so the checks below can change things through one and read them
    // through the other.
    BrowserLibrary library (p);
    setPlainValue (p, "bright", 0.3f);
    ASSERT_TRUE (library.savePreset (" Pads / Warm "));
    EXPECT_EQ (p.getPresetName(), "Pads/Warm");
    EXPECT_FALSE (library.isEdited());

    EXPECT_TRUE (library.renamePreset ("Pads/Warm", "Pads/Warmer"));
    EXPECT_TRUE (fileOf ("Pads/Warmer").existsAsFile());
    EXPECT_FALSE (fileOf ("Pads/Warm").exists());
    EXPECT_EQ (library.presetName(), "Pads/Warmer");
    // Refused are a missing source, an unchanged name and one that cleans to nothing. The first
    // entry spells out the pair type because the loop cannot deduce it from bare braces.
    for (const auto& [from, to] : { std::pair<const char*, const char*> { "Pads/Missing", "Other" },
                                    { "Pads/Warmer", "Pads/Warmer" },
                                    { "Pads/Warmer", " / .. / " } })
        EXPECT_FALSE (library.renamePreset (from, to)) << from << " -> " << to;

    library.loadFactoryPreset (3);
    EXPECT_EQ (library.presetName(), factoryPresetNames()[3]);
    // The factory preset has to be edited before the next load, as an unedited one leaves nothing
    // to go back to.
    setPlainValue (p, "bright", 0.9f);
    ASSERT_TRUE (library.loadUserPreset ("Pads/Warmer"));
    EXPECT_NEAR (otest::plain (p, "bright"), 0.3f, 1.0e-4f);
    ASSERT_TRUE (library.hasLastEdit());
    EXPECT_EQ (library.lastEditName(), factoryPresetNames()[3]);

    ASSERT_TRUE (library.restoreLastEdit());
    EXPECT_NEAR (otest::plain (p, "bright"), 0.9f, 1.0e-4f);
    EXPECT_EQ (p.getPresetName(), factoryPresetNames()[3]);
    // The host's program number returns with the name and the sound, though a user preset was
    // loaded in between.
    EXPECT_EQ (p.getCurrentProgram(), 3);
}
} // namespace qv::styleplayer
