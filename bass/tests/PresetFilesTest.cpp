// The bass synthesizer's user preset files: the folder and its move from the former name, names
// that stay inside it, save and load with the kept settings, rename, copy and move, the trash and
// the swap back to "your last edit".

#include "GruntelTestSupport.h"

#include "bass/processor/FactoryPresets.h"
#include "bass/processor/GruntelPresets.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::bass
{
using namespace gtest;

namespace
{
// The value in the parameter's own unit, not the normalised one, so expectations can be written in
// hertz, decibels or octaves.
float plain (GruntelProcessor& p, const juce::String& id) { return p.parameters().getRawParameterValue (id)->load(); }

// The declared default converted out of 0..1, to be comparable with what plain() returns.
float defaultOf (GruntelProcessor& p, const juce::String& id)
{
    auto* param = p.parameters().getParameter (id);
    return param->convertFrom0to1 (param->getDefaultValue());
}

// A slash in the name becomes a subfolder. The name is used as given, without the cleaning that
// savePreset() does, so a test has to pass the cleaned form to find a saved file.
juce::File fileOf (const juce::String& relName) { return presetsFolder().getChildFile (relName + ".vdpreset"); }

// The folder in which the present and the former presets folder stand side by side. It is found
// without presetsFolder(), because that call moves a former folder as a side effect.
juce::File documents() { return presets::Store::forProduct ("Gruntel").root.getParentDirectory(); }

// Null when the file is missing or is not well-formed XML.
std::unique_ptr<juce::XmlElement> parsed (const juce::String& relName) { return juce::parseXML (fileOf (relName)); }
} // namespace

// Each case starts with neither folder, also when the cases share one process and home.
class GruntelPresetFiles : public ::testing::Test
{
protected:
    // Both folders have to go: a present one left over would stop the move that the first case
    // expects, and a former one would be moved in and add its files to a later list.
    void SetUp() override
    {
        documents().getChildFile ("Gruntel Presets").deleteRecursively();
        documents().getChildFile ("Vardomel Presets").deleteRecursively();
    }
};

// The move happens inside presetsFolder(), so the former folder has to be filled before the first
// call. "Deep/Sub 1" is an empty file and is still listed, which shows that the list goes by file
// names and not by content.
TEST_F (GruntelPresetFiles, TheFormerFolderMovesOnceWithEverythingInIt)
{
    const auto former = documents().getChildFile ("Vardomel Presets");
    ASSERT_TRUE (former.getChildFile ("Deep/Sub 1.vdpreset").create().wasOk());
    ASSERT_TRUE (former.getChildFile ("Top.vdpreset").replaceWithText ("<PARAMS/>"));

    const auto folder = presetsFolder();
    EXPECT_EQ (folder.getFileName(), "Gruntel Presets");
    EXPECT_TRUE (folder.isAChildOf (qtest::testHome()));
    EXPECT_FALSE (former.exists());
    EXPECT_EQ (listUserPresets().joinIntoString ("|"), "Deep/Sub 1|Top");

    // With the new folder standing, a former one that appears again is left alone.
    ASSERT_TRUE (former.getChildFile ("Late.vdpreset").create().wasOk());
    // Called only for its side effect: this is the moment at which a second move would happen.
    presetsFolder();
    EXPECT_TRUE (former.getChildFile ("Late.vdpreset").existsAsFile());
    EXPECT_EQ (listUserPresets().joinIntoString ("|"), "Deep/Sub 1|Top");
}

// Cleaning works on the parts between slashes. In the first row the spaces around each part go,
// the ".." part is dropped and the colon is removed, leaving "My Bass/SubLow". When no part
// remains, as with "/./..", the save is refused. The cleaned name is then the current name, the
// file's path and its presetName attribute alike.
TEST_F (GruntelPresetFiles, NothingIsMadeUntilASaveAndNamesAreCleanedAndConfined)
{
    EXPECT_FALSE (presetsFolder().exists());

    struct Case
    {
        const char* typed;
        const char* saved; // empty: refused
    };
    const Case cases[] = {
        { "  My Bass / ../ Sub:Low ", "My Bass/SubLow" },
        { "Plain", "Plain" },
        { "../../../etc/passwd", "etc/passwd" },
        { "/./..", "" },
        { "", "" },
        { "   ", "" },
    };
    GruntelProcessor p;
    for (const auto& c : cases)
    {
        const bool saved = p.savePreset (c.typed);
        EXPECT_EQ (saved, juce::String (c.saved).isNotEmpty()) << c.typed;
        if (saved)
        {
            EXPECT_TRUE (fileOf (c.saved).existsAsFile()) << c.typed;
            EXPECT_EQ (p.getPresetName(), c.saved);
            EXPECT_EQ (parsed (c.saved)->getStringAttribute ("presetName"), c.saved);
        }
    }
    for (const auto& listed : listUserPresets())
        EXPECT_TRUE (fileOf (listed).isAChildOf (presetsFolder())) << listed;
    // The path would lead back to "Plain", which exists by now, so the refusal comes from the form
    // of the name and not from a missing file. Loading and trashing refuse such names where saving
    // cleans them.
    EXPECT_FALSE (p.loadPresetFile ("../Gruntel Presets/Plain")) << "a name leaving the folder reaches no file";
    EXPECT_FALSE (trashPresetFile ("../../x"));
}

// Case is ignored and digits compare as numbers: "Bass 2" comes before "bass 10", although plain
// text order would put the 1 of "10" first.
TEST_F (GruntelPresetFiles, TheListIsInNaturalOrder)
{
    for (const auto* name : { "bass 10", "Bass 2", "alpha", "Zed/inner", "Bass 1" })
        ASSERT_TRUE (fileOf (name).create().wasOk()) << name;
    EXPECT_EQ (listUserPresets().joinIntoString ("|"), "alpha|Bass 1|Bass 2|bass 10|Zed/inner");
}

// One change of each kind is made before saving: a parameter, an LFO route, the macros and the
// layer lock. Each has its own place in the file, so each is looked up separately.
TEST_F (GruntelPresetFiles, TheFileHoldsTheSoundWithoutTheEditorsPreferences)
{
    GruntelProcessor p;
    set (p, "cutoff", 600.0f);
    ASSERT_TRUE (p.addLfoRoute (0, "drive", 0.3f));
    ASSERT_TRUE (p.applyFactoryMacroSet (1));
    p.setLayerLockText ("u=80.0;d=10.0;");
    ASSERT_TRUE (p.savePreset ("Mine/One"));
    EXPECT_FALSE (p.hasUnsavedEdits()) << "the saved sound is the baseline";

    const auto xml = parsed ("Mine/One");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_TRUE (xml->getBoolAttribute ("full"));
    EXPECT_EQ (xml->getStringAttribute ("layerLock"), "u=80.0;d=10.0;");
    // These attributes belong to the window or the session. If they were written, loading a sound
    // would also change the look of the editor.
    for (const auto* gone : { "uiScale", "keysOpen", "simpleView", "darkMode", "lfoBase", "paramLayout" })
        EXPECT_FALSE (xml->hasAttribute (gone)) << gone;
    EXPECT_EQ (xml->getChildByName ("EditGuard"), nullptr);
    ASSERT_NE (xml->getChildByName ("LFOS"), nullptr);
    EXPECT_EQ (xml->getChildByName ("LFOS")->getNumChildElements(), 1);
    EXPECT_NE (xml->getChildByName ("MACROS"), nullptr);
    EXPECT_TRUE (fileOf ("Mine/One").loadFileAsString().contains ("\r\n")) << "JUCE's default text format";
}

// Loads the same sound with and without the "full" attribute into an instance that has settings of
// its own. The values of author and loader differ, so each result shows which side it came from.
TEST_F (GruntelPresetFiles, LoadingTakesTheFileAndKeepsWhatTheFileDoesNotCarry)
{
    GruntelProcessor author;
    set (author, "cutoff", 700.0f);
    set (author, "octave", -2.0f);
    set (author, "lyon", 1.0f);
    set (author, "bandsolo", 1.0f);
    set (author, "volume", -30.0f);
    ASSERT_TRUE (author.addLfoRoute (2, "emphasis", 0.4f));
    author.setLayerLockText ("u=90.0;d=-35.5;40=-20.0,43=12.5");
    ASSERT_TRUE (author.savePreset ("Full"));

    // The same file without "full": every kept setting and the lock stay.
    auto xml = parsed ("Full");
    // Only the marker is removed; the parameter values remain in the file. Any difference between
    // the two rows therefore comes from how the loader treats the marker.
    xml->removeAttribute ("full");
    ASSERT_TRUE (xml->writeTo (fileOf ("Partial")));

    struct Case
    {
        const char* name;
        bool full;
    };
    for (const auto& c : { Case { "Full", true }, Case { "Partial", false } })
    {
        // A fresh instance per row, so nothing from the full load can pass for a kept setting in
        // the partial one. Volume and bypass stay with the instance in both rows: the file's -30
        // dB is not taken. Octave follows the file only when it is full: -2 then, otherwise the
        // instance's own 1.
        GruntelProcessor p;
        set (p, "volume", -3.0f);
        set (p, "octave", 1.0f);
        set (p, "bypass", 1.0f);
        p.setLayerLockText ("u=60.0;d=5.0;");
        const int program = p.getCurrentProgram();
        ASSERT_TRUE (p.loadPresetFile (c.name)) << c.name;
        EXPECT_EQ (p.getPresetName(), c.name);
        EXPECT_EQ (p.getCurrentProgram(), program);
        EXPECT_NEAR (plain (p, "cutoff"), plain (author, "cutoff"), 1.0f) << c.name;
        EXPECT_EQ (p.lfoRoutesToText(), "2:emphasis:0.4000") << c.name;
        EXPECT_NEAR (plain (p, "volume"), -3.0f, 1e-3f) << c.name;
        EXPECT_GT (plain (p, "bypass"), 0.5f) << c.name;
        EXPECT_NEAR (plain (p, "octave"), c.full ? -2.0f : 1.0f, 1e-5f) << c.name;
        EXPECT_NEAR (plain (p, "lyon"), c.full ? 1.0f : 0.0f, 1e-5f) << c.name;
        EXPECT_NEAR (plain (p, "bandsolo"), c.full ? 1.0f : defaultOf (p, "bandsolo"), 1e-5f) << c.name;
        EXPECT_EQ (p.layerLockText(), c.full ? "u=90.0;d=-35.5;40=-20.0,43=12.5" : "u=60.0;d=5.0;") << c.name;
        EXPECT_FALSE (p.hasUnsavedEdits()) << c.name;
    }

    // A file saved without Tight was made with it off, though a new instance plays it on.
    xml = parsed ("Full");
    // The loop has to end right after the removal: the child is deleted, and the iterator would
    // need it to find the next one.
    for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
        if (child->getStringAttribute ("id") == "tight")
        {
            xml->removeChildElement (child, true);
            break;
        }
    ASSERT_TRUE (xml->writeTo (fileOf ("Without Tight")));
    {
        GruntelProcessor p;
        // Establishes that Tight starts on, so finding it off after the load can only be the
        // loader's doing.
        ASSERT_GT (plain (p, "tight"), 0.5f);
        ASSERT_TRUE (p.loadPresetFile ("Without Tight"));
        EXPECT_LT (plain (p, "tight"), 0.5f);
        ASSERT_TRUE (p.loadPresetFile ("Full"));
        EXPECT_GT (plain (p, "tight"), 0.5f) << "a file that names it keeps it";
    }

    // The file's own presetName does not name the loaded preset.
    xml = parsed ("Full");
    xml->setAttribute ("presetName", "Elsewhere/Else");
    // The XML is written directly here and not through savePreset(), so the subfolder has to be
    // made by hand.
    ASSERT_TRUE (fileOf ("Folder/Name").getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (xml->writeTo (fileOf ("Folder/Name")));
    GruntelProcessor p;
    ASSERT_TRUE (p.loadPresetFile ("Folder/Name"));
    EXPECT_EQ (p.getPresetName(), "Folder/Name");
}

// Three ways to fail: text that does not parse, well-formed XML with a foreign root element, and
// no file at all.
TEST_F (GruntelPresetFiles, AFailedLoadChangesNothingAndLoadsOverEditedSoundsAreRemembered)
{
    // create() also makes the presets folder, which does not exist yet because nothing has been
    // saved.
    ASSERT_TRUE (fileOf ("Broken").create().wasOk());
    ASSERT_TRUE (fileOf ("Broken").replaceWithText ("<PARAMS <<"));
    ASSERT_TRUE (fileOf ("Other").replaceWithText ("<?xml version=\"1.0\"?><MACROSET/>"));
    GruntelProcessor author;
    ASSERT_TRUE (author.savePreset ("Good"));

    GruntelProcessor p;
    // The edit gives a failed load something to lose. If loading remembered the old sound before
    // it had checked the file, keptCount would rise here.
    set (p, "cutoff", 345.0f);
    for (const auto* bad : { "Broken", "Other", "Missing" })
    {
        EXPECT_FALSE (p.loadPresetFile (bad)) << bad;
        EXPECT_NEAR (plain (p, "cutoff"), 345.0f, 0.5f) << bad;
        EXPECT_EQ (p.getPresetName(), "Init") << bad;
        EXPECT_EQ (p.presetService().guard().keptCount, 0) << bad;
    }

    ASSERT_TRUE (p.loadPresetFile ("Good"));
    EXPECT_EQ (p.presetService().guard().keptCount, 1) << "the edited sound became the last edit";
    ASSERT_TRUE (p.loadPresetFile ("Good"));
    EXPECT_EQ (p.presetService().guard().keptCount, 1) << "an unedited sound is not remembered";

    // A sound whose only change is a route counts as edited.
    ASSERT_TRUE (p.addLfoRoute (0, "cutoff", 0.5f));
    // The sound being replaced is "Good" plus one route, so that is what comes back: the route,
    // under the name "Good".
    ASSERT_TRUE (p.loadPresetFile ("Good"));
    EXPECT_EQ (p.presetService().guard().keptCount, 2);
    ASSERT_TRUE (p.restoreLastEdit());
    EXPECT_EQ (p.lfoRoutesToText(), "0:cutoff:0.5000");
    EXPECT_EQ (p.getPresetName(), "Good");
}

// A load and a swap are one undo step each, taking back the sound, its name, its routes and its
// macros together, and the redo brings them all again.
TEST_F (GruntelPresetFiles, ALoadAndASwapAreOneUndoStepEach)
{
    GruntelProcessor author;
    set (author, "cutoff", 900.0f);
    ASSERT_TRUE (author.addLfoRoute (0, "drive", 0.3f));
    // The macro link makes the saved macros differ from a new instance's. Without it, comparing
    // macros after undo and redo would prove nothing.
    ASSERT_TRUE (author.toggleMacroLink (1, "emphasis"));
    ASSERT_TRUE (author.savePreset ("Moved"));

    // The whole macro branch of the state as text, so that a change in any link or value shows up
    // in one comparison.
    const auto macrosOf = [] (GruntelProcessor& q) { return q.makeStateTree().getChildWithName ("MACROS").toXmlString(); };
    struct Sound
    {
        juce::String name, routes, macros;
        float cutoff;
    };
    const auto soundOf = [&macrosOf] (GruntelProcessor& q) { return Sound { q.getPresetName(), q.lfoRoutesToText(), macrosOf (q), plain (q, "cutoff") }; };
    const auto expectSound = [&soundOf] (GruntelProcessor& q, const Sound& want, const char* when)
    {
        const auto now = soundOf (q);
        EXPECT_EQ (now.name, want.name) << when;
        EXPECT_EQ (now.routes, want.routes) << when;
        EXPECT_EQ (now.macros, want.macros) << when;
        EXPECT_NEAR (now.cutoff, want.cutoff, 0.5f) << when;
    };

    GruntelProcessor p;
    set (p, "cutoff", 250.0f);
    // Closes the cutoff edit into a step of its own before the steps are counted. Left open, it
    // could merge with the load and spoil the count.
    p.history().commit();
    const auto edited = soundOf (p);
    const auto steps = p.history().undoSteps().size();

    ASSERT_TRUE (p.loadPresetFile ("Moved"));
    p.history().commit();
    const auto loaded = soundOf (p);
    EXPECT_EQ (loaded.routes, "0:drive:0.3000");
    EXPECT_NE (loaded.macros, edited.macros);
    EXPECT_EQ (p.history().undoSteps().size(), steps + 1);

    ASSERT_TRUE (p.restoreLastEdit());
    p.history().commit();
    expectSound (p, edited, "swapped");
    EXPECT_EQ (p.history().undoSteps().size(), steps + 2);

    // The walk goes back and forth over two steps: undoing the swap gives the loaded sound,
    // undoing the load gives the edited one, and a redo gives the loaded one again. The loaded
    // sound has to count as unedited both times, so the baseline travels with the step.
    p.history().undo();
    expectSound (p, loaded, "the swap undone");
    EXPECT_FALSE (p.hasUnsavedEdits());
    p.history().undo();
    expectSound (p, edited, "the load undone");
    p.history().redo();
    expectSound (p, loaded, "the load redone");
    EXPECT_FALSE (p.hasUnsavedEdits());
}

// restoreLastEdit() is an exchange: the sound it replaces becomes the next one to return to. With
// nothing remembered it has to fail and leave the baseline as it was, even when a route has just
// been added.
TEST_F (GruntelPresetFiles, TheLastEditSwapsBackAndForth)
{
    GruntelProcessor author;
    set (author, "cutoff", 900.0f);
    ASSERT_TRUE (author.savePreset ("B"));

    GruntelProcessor p;
    const auto baseline = p.presetService().guard().baseline;
    EXPECT_FALSE (p.restoreLastEdit()) << "nothing remembered";
    EXPECT_EQ (p.presetService().guard().baseline, baseline);
    ASSERT_TRUE (p.addLfoRoute (1, "drive", 0.2f));
    EXPECT_FALSE (p.restoreLastEdit());
    EXPECT_EQ (p.presetService().guard().baseline, baseline) << "the route-edit marking is undone too";

    // Init at 250 Hz is remembered when "B" loads. The first swap brings it back and remembers "B"
    // with emphasis at 0.9, the second returns that edited "B", and the third is at Init again.
    set (p, "cutoff", 250.0f);
    ASSERT_TRUE (p.loadPresetFile ("B"));
    set (p, "emphasis", 0.9f);
    ASSERT_TRUE (p.restoreLastEdit());
    EXPECT_EQ (p.getPresetName(), "Init");
    EXPECT_NEAR (plain (p, "cutoff"), 250.0f, 1.0f);
    ASSERT_TRUE (p.restoreLastEdit());
    EXPECT_EQ (p.getPresetName(), "B");
    EXPECT_NEAR (plain (p, "emphasis"), 0.9f, 1e-4f);
    ASSERT_TRUE (p.restoreLastEdit());
    EXPECT_EQ (p.getPresetName(), "Init") << "two calls go back to where they started";
}

// copyPresetToFolder() takes either a factory index or, with -1, the name of a user file; its last
// argument turns the copy into a move. It returns the name written, or an empty string on failure.
// A taken name gets the next free number, so nothing is overwritten.
TEST_F (GruntelPresetFiles, CopyMoveRenameAndTrash)
{
    GruntelProcessor p;
    const int fatBass = factoryIndexOf ("Fat Bass");
    ASSERT_EQ (p.copyPresetToFolder (fatBass, {}, "Mine", false), "Mine/Fat Bass");
    ASSERT_EQ (p.copyPresetToFolder (fatBass, {}, "Mine", false), "Mine/Fat Bass 2");
    EXPECT_EQ (p.copyPresetToFolder (37, {}, "Mine", false), "");

    // The written built-in sound: defaults but for its own values, no macros or routes.
    ASSERT_TRUE (p.addLfoRoute (0, "cutoff", 0.5f));
    // A separate instance reads the file back. The route just added to p has to be absent from it,
    // which shows that the copy is built from the preset and not from the sound p is playing.
    GruntelProcessor reader;
    ASSERT_TRUE (reader.loadPresetFile ("Mine/Fat Bass"));
    EXPECT_TRUE (reader.lfoRoutes().empty());
    EXPECT_NEAR (plain (reader, "cutoff"), 320.0f, 0.5f);
    EXPECT_NEAR (plain (reader, "l2dec"), 800.0f, 0.5f);
    EXPECT_NEAR (plain (reader, "rvmix"), defaultOf (reader, "rvmix"), 1e-5f);
    EXPECT_LT (plain (reader, "tight"), 0.5f) << "the built-in sound plays its detune, as its program does";
    const auto xml = parsed ("Mine/Fat Bass");
    EXPECT_EQ (xml->getStringAttribute ("presetName"), "Mine/Fat Bass");
    EXPECT_FALSE (xml->hasAttribute ("full"));
    EXPECT_EQ (xml->getChildByName ("MACROS"), nullptr);

    // A move into the folder the file is already in keeps its name. Treated like a copy, it would
    // find its own name taken and come out numbered, as the copy two lines on does with "Mine/Fat
    // Bass 3".
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine/Fat Bass", "Mine", true), "Mine/Fat Bass") << "already there";
    EXPECT_TRUE (fileOf ("Mine/Fat Bass").existsAsFile());
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine/Fat Bass", "Mine", false), "Mine/Fat Bass 3");
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine/Nope", "Mine", false), "");

    // Loading makes this file the current preset, which the move and the later rename need in
    // order to show that the current name follows the file.
    ASSERT_TRUE (p.loadPresetFile ("Mine/Fat Bass 3"));
    EXPECT_EQ (p.copyPresetToFolder (-1, "Mine/Fat Bass 3", "Moved", true), "Moved/Fat Bass 3");
    EXPECT_EQ (p.getPresetName(), "Moved/Fat Bass 3") << "moving the current preset renames it";
    EXPECT_FALSE (fileOf ("Mine/Fat Bass 3").exists());
    EXPECT_EQ (p.copyPresetToFolder (-1, "Moved/Fat Bass 3", "Copies", false), "Copies/Fat Bass 3");
    EXPECT_EQ (p.getPresetName(), "Moved/Fat Bass 3") << "a copy leaves the name";

    EXPECT_FALSE (p.renamePreset ("Mine/Fat Bass", "Mine/Fat Bass 2")) << "the target exists";
    EXPECT_TRUE (fileOf ("Mine/Fat Bass").existsAsFile());
    EXPECT_FALSE (p.renamePreset ("Mine/Fat Bass", "Mine/Fat Bass")) << "unchanged";
    EXPECT_FALSE (p.renamePreset ("Mine/Fat Bass", " / .. ")) << "empty";
    EXPECT_FALSE (p.renamePreset ("Mine/Gone", "Mine/Else"));
    // The typed target is cleaned as for a save, the new folder is made, and the presetName inside
    // the file is rewritten to match.
    ASSERT_TRUE (p.renamePreset ("Moved/Fat Bass 3", " Renamed / Deep:er "));
    EXPECT_EQ (p.getPresetName(), "Renamed/Deeper");
    EXPECT_EQ (parsed ("Renamed/Deeper")->getStringAttribute ("presetName"), "Renamed/Deeper");

    EXPECT_TRUE (trashPresetFile ("Renamed/Deeper"));
    EXPECT_FALSE (fileOf ("Renamed/Deeper").exists());
    EXPECT_TRUE (trashPresetFile ("Never/There")) << "nothing to trash is no failure";
}

TEST_F (GruntelPresetFiles, NamesThatLeaveTheFolderTouchNothingOutsideIt)
{
    // A preset-shaped file beside the presets folder, and one inside to aim from.
    const auto outside = documents().getChildFile ("Outside.vdpreset");
    GruntelProcessor author;
    ASSERT_TRUE (author.savePreset ("Inside"));
    // The file outside is a valid preset, so a refusal below cannot be put down to unreadable
    // content.
    ASSERT_TRUE (fileOf ("Inside").copyFileTo (outside));

    GruntelProcessor p;
    set (p, "cutoff", 432.0f);
    // The names climb out at once, climb out and back in through a named folder, start at the
    // root, or begin with a real preset before climbing. Each goes through load, rename, copy,
    // move and trash, since every one of these takes a name of its own.
    for (const auto* name : { "../Outside", "../../Documents/Outside", "/tmp/Outside", "Inside/../../Outside" })
    {
        EXPECT_FALSE (p.loadPresetFile (name)) << name;
        EXPECT_FALSE (p.renamePreset (name, "Taken")) << name;
        EXPECT_EQ (p.copyPresetToFolder (-1, name, "Copies", false), "") << name;
        EXPECT_EQ (p.copyPresetToFolder (-1, name, "Copies", true), "") << name;
        EXPECT_FALSE (trashPresetFile (name)) << name;
        EXPECT_TRUE (outside.existsAsFile()) << name;
    }
    EXPECT_NEAR (plain (p, "cutoff"), 432.0f, 0.5f);
    EXPECT_EQ (listUserPresets().joinIntoString ("|"), "Inside");

    // A typed target is cleaned into the folder instead.
    ASSERT_TRUE (p.renamePreset ("Inside", "../../Outside"));
    EXPECT_TRUE (fileOf ("Outside").existsAsFile());
    // The target folder cleans to nothing, which means the presets folder itself. "Outside"
    // already stands there after the rename, so the copy is numbered.
    EXPECT_EQ (p.copyPresetToFolder (-1, "Outside", "../../..", false), "Outside 2");
    // SetUp() clears only the two presets folders, so this file has to be removed here.
    outside.deleteFile();
}
} // namespace qv::bass
