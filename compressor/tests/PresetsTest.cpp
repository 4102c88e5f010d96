// The user's preset files: what a save writes, what a load keeps, free names for copies into
// folders, moves, names confined to the presets folder, and the swap with the last edit.

#include "SquovalTestSupport.h"

#include "compressor/processor/SquovalPresets.h"

#include <gtest/gtest.h>

namespace qv::compressor
{
namespace
{
// Saves, loads, copies and moves presets through processors, then checks both the files on disk
// and the processor's name, user flag and values. fileOf turns a preset's relative name, folders
// included, into the file expected for it. The exact listing and the numbered copy names hold only
// if a test starts with an empty presets folder.
juce::File fileOf (const juce::String& rel) { return presetsFolder().getChildFile (rel + ".qvpreset"); }

TEST (SquovalPresets, SaveWritesAnXmlFileWithCrLfAndTheFullMark)
{
    SquovalProcessor p;
    p.setParameterValue ("thresh", -21.0f);
    // Spaces around each path part are trimmed while those inside a name stay, which gives
    // "Drums/My Glue".
    ASSERT_TRUE (p.savePresetFile (" Drums / My Glue "));
    EXPECT_EQ (p.getPresetName(), "Drums/My Glue");
    EXPECT_TRUE (p.isPresetUser());
    EXPECT_FALSE (p.editGuard().isEdited (p));

    const auto file = fileOf ("Drums/My Glue");
    ASSERT_TRUE (file.existsAsFile());
    // Keeps the tests inside their own home folder, away from a user's real presets.
    EXPECT_TRUE (file.isAChildOf (qtest::testHome()));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // With all CR LF pairs taken out, a line feed that is left must have stood alone.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_TRUE (xml->getBoolAttribute ("full"));
    EXPECT_EQ (listUserPresets(), juce::StringArray { "Drums/My Glue" });
}

TEST (SquovalPresets, SaveRefusesAPathThatCleansToNothing)
{
    SquovalProcessor p;
    // Trimmed, each part is empty, "." or "..", and all of those are dropped, so no name remains.
    EXPECT_FALSE (p.savePresetFile ("  / .. / . /  "));
    EXPECT_FALSE (p.savePresetFile (""));
    EXPECT_EQ (p.getPresetName(), "Init");
    EXPECT_FALSE (presetsFolder().getParentDirectory().getChildFile ("escaped.qvpreset").exists());
    // The ".." parts are dropped, not followed, which leaves "escaped" directly in the presets
    // folder.
    ASSERT_TRUE (p.savePresetFile ("../../escaped"));
    EXPECT_EQ (p.getPresetName(), "escaped");
    EXPECT_TRUE (fileOf ("escaped").existsAsFile());
}

TEST (SquovalPresets, LoadKeepsThePerformanceSettings)
{
    SquovalProcessor a;
    a.setParameterValue ("thresh", -25.0f);
    a.setParameterValue ("output", -9.0f);
    a.setParameterValue ("bandsolo", 3.0f);
    ASSERT_TRUE (a.savePresetFile ("Loud"));

    SquovalProcessor b;
    // Values unlike those in the file (-9 for output), so the checks can tell a kept setting from
    // a loaded one.
    b.setParameterValue ("output", 2.0f);
    b.setParameterValue ("bypass", 1.0f);
    b.setParameterValue ("makeup", 4.0f); // an edit, remembered by the load
    ASSERT_TRUE (b.loadPresetFile ("Loud"));
    EXPECT_FLOAT_EQ (b.plainValue ("thresh"), -25.0f);
    EXPECT_FLOAT_EQ (b.plainValue ("makeup"), 0.0f);
    EXPECT_FLOAT_EQ (b.plainValue ("output"), 2.0f);
    EXPECT_FLOAT_EQ (b.plainValue ("bypass"), 1.0f);
    // The file was saved with solo at 3; b keeps its own 0.
    EXPECT_FLOAT_EQ (b.plainValue ("bandsolo"), 0.0f);
    EXPECT_EQ (b.getPresetName(), "Loud");
    EXPECT_TRUE (b.isPresetUser());
    EXPECT_FALSE (b.editGuard().isEdited (b));
    EXPECT_EQ (b.getCurrentProgram(), 0);

    // Back to the edit; the preset, untouched, is not remembered in its place.
    b.setParameterValue ("output", -1.0f);
    // Output moved from 2 to -1 after the load, so a swap that brought back the older value would
    // show.
    ASSERT_TRUE (b.restoreLastEdit());
    EXPECT_FLOAT_EQ (b.plainValue ("makeup"), 4.0f);
    EXPECT_FLOAT_EQ (b.plainValue ("output"), -1.0f); // the swap keeps output and bypass
    EXPECT_FLOAT_EQ (b.plainValue ("bypass"), 1.0f);
    EXPECT_EQ (b.getPresetName(), "Init");
    EXPECT_FALSE (b.isPresetUser());
    EXPECT_TRUE (b.editGuard().isEdited (b));
    EXPECT_FALSE (b.restoreLastEdit());
}

TEST (SquovalPresets, LoadFailuresChangeNothing)
{
    SquovalProcessor p;
    // Neither the default of -12 nor the -2 in the files, so a reset and an unwanted load would
    // both be noticed.
    p.setParameterValue ("thresh", -15.0f);
    fileOf ("Broken").create();
    fileOf ("Broken").replaceWithText ("<PARAMS <not xml");
    fileOf ("Other").replaceWithText ("<?xml version=\"1.0\"?><OTHER><PARAM id=\"thresh\" value=\"-2\"/></OTHER>");
    // A valid preset placed exactly where "../Outside" leads: it must be refused for its location,
    // not its content.
    juce::File (presetsFolder().getParentDirectory().getChildFile ("Outside.qvpreset"))
        .replaceWithText ("<?xml version=\"1.0\"?><PARAMS><PARAM id=\"thresh\" value=\"-2\"/></PARAMS>");
    for (const char* name : { "Missing", "Broken", "Other", "../Outside" })
    {
        EXPECT_FALSE (p.loadPresetFile (name)) << name;
        EXPECT_FLOAT_EQ (p.plainValue ("thresh"), -15.0f) << name;
        EXPECT_EQ (p.getPresetName(), "Init") << name;
    }
}

TEST (SquovalPresets, FactoryCopiesTakeFreeNames)
{
    SquovalProcessor p;
    p.setParameterValue ("output", -4.0f);
    EXPECT_EQ (p.copyPresetToFolder (1, {}, "Drums", false), "Drums/Drum Glue");
    EXPECT_EQ (p.copyPresetToFolder (1, {}, "Drums", false), "Drums/Drum Glue 2");
    // An empty string reports that no copy was made.
    EXPECT_EQ (p.copyPresetToFolder (10, {}, "Drums", false), "");
    const auto xml = juce::parseXML (fileOf ("Drums/Drum Glue"));
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->hasAttribute ("full"));

    SquovalProcessor q;
    ASSERT_TRUE (q.loadPresetFile ("Drums/Drum Glue 2"));
    // The copy holds the factory preset's own threshold, not the default of -12.
    EXPECT_FLOAT_EQ (q.plainValue ("thresh"), -14.0f);
    EXPECT_FLOAT_EQ (q.plainValue ("ratio"), 1.0f);
    // The band ratio carries the same choice as the main one, index 1.
    EXPECT_FLOAT_EQ (q.plainValue ("ratio3"), 1.0f);
    EXPECT_FLOAT_EQ (q.plainValue ("output"), 0.0f); // loads keep their own output
}

TEST (SquovalPresets, MovesRewriteTheCurrentName)
{
    SquovalProcessor p;
    ASSERT_TRUE (p.savePresetFile ("Glue"));
    // Moving a preset to the folder it is in returns its name unchanged, with no number added and
    // the file kept.
    EXPECT_EQ (p.copyPresetToFolder (-1, "Glue", "", true), "Glue"); // already there
    EXPECT_TRUE (fileOf ("Glue").existsAsFile());
    // Index -1 selects the user preset named next; the last argument makes it a move, so the
    // source file goes.
    EXPECT_EQ (p.copyPresetToFolder (-1, "Glue", "Bus", true), "Bus/Glue");
    EXPECT_FALSE (fileOf ("Glue").exists());
    EXPECT_TRUE (fileOf ("Bus/Glue").existsAsFile());
    EXPECT_EQ (p.getPresetName(), "Bus/Glue");
    // As a copy, the same folder does need a free name, hence the 2.
    EXPECT_EQ (p.copyPresetToFolder (-1, "Bus/Glue", "Bus", false), "Bus/Glue 2");
    EXPECT_EQ (p.copyPresetToFolder (-1, "Nowhere", "Bus", false), "");
    EXPECT_EQ (p.copyPresetToFolder (-1, "../../x", "Bus", false), "");
}
} // namespace
} // namespace qv::compressor
