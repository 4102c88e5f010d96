// The user's preset files: format, load, save, copy, move, "your last edit", and names that
// must stay inside the presets folder.

#include "KickTestSupport.h"

namespace qv::kick
{
using namespace kicktest;

namespace
{
// Takes the value in the parameter's own units and converts it, because setValueNotifyingHost
// expects 0 to 1. The begin and end calls make it one complete gesture. The id must name an
// existing parameter.
void set (ThumporaProcessor& p, const juce::String& id, float v)
{
    auto* param = p.parameters().getParameter (id);
    param->beginChangeGesture();
    param->setValueNotifyingHost (param->convertTo0to1 (v));
    param->endChangeGesture();
}

// The raw value is held in the parameter's own units, so what set() wrote as 640 reads back as
// about 640, give or take the range's rounding.
float plain (ThumporaProcessor& p, const juce::String& id) { return p.parameters().getRawParameterValue (id)->load(); }

// Takes a name as the processor reports it, with forward slashes and no extension: "Kicks/One"
// gives Kicks/One.tppreset under the presets folder. It does no cleaning, so the cases can check
// where a file really landed.
juce::File presetFile (const juce::String& relName)
{
    return ThumporaProcessor::presetsFolder().getChildFile (relName + ".tppreset");
}

// getDefaultValue() is normalised, so it is converted back before it can be compared with plain().
float defaultOf (ThumporaProcessor& p, const juce::String& id)
{
    auto* param = p.parameters().getParameter (id);
    return param->convertFrom0to1 (param->getDefaultValue());
}

// One joined string lets a single comparison check both which presets exist and their order.
juce::String listed() { return ThumporaProcessor::listUserPresets().joinIntoString ("|"); }
} // namespace

// Each case starts with no presets folder, also when the cases share one process and home.
class KickPresetFiles : public ::testing::Test
{
protected:
    // A leftover file would show up in listed() and would push copies to a numbered name, so the
    // cases could not expect exact names without this.
    void SetUp() override { ThumporaProcessor::presetsFolder().deleteRecursively(); }
};

TEST_F (KickPresetFiles, TheFolderIsThumporaPresetsInTheDocuments)
{
    const auto folder = ThumporaProcessor::presetsFolder();
    EXPECT_EQ (folder.getFileName(), "Thumpora Presets");
    // SetUp deletes this folder with all its contents, so it matters that it resolves to somewhere
    // under the test home.
    EXPECT_TRUE (folder.isAChildOf (qtest::testHome()));
    EXPECT_FALSE (folder.exists()) << "made only when a save needs it";
}

TEST_F (KickPresetFiles, SavedFileFormatAndLoadKeepsVolumeAndBypass)
{
    ThumporaProcessor p;
    // This program sets model to 3. The case does not touch model itself, so finding 3 after the
    // load shows that the whole sound came back and not just the edited decay.
    p.setCurrentProgram (7);
    set (p, "decay", 640.0f);
    set (p, "volume", -7.0f);
    ASSERT_TRUE (p.savePreset ("Kicks/One"));
    EXPECT_EQ (p.getPresetName(), "Kicks/One");
    EXPECT_FALSE (p.editGuard().isEdited (p)) << "saving makes the saved sound the baseline";

    const auto file = presetFile ("Kicks/One");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE (text.contains ("\r\n"));
    // Taking out the CR LF pairs first means that any newline still left is a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n')) << "every line ends in CR LF";
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PARAMS");
    EXPECT_EQ (xml->getStringAttribute ("full"), "1");
    EXPECT_EQ (xml->getChildByName ("EditGuard"), nullptr);
    // One child per parameter, volume and bypass included. The edit guard belongs to the host
    // state and is not written to a preset file.
    EXPECT_EQ (xml->getNumChildElements(), 34);
    // The file stores values in the parameter's own units, not normalised.
    EXPECT_NEAR (xml->getChildByAttribute ("id", "decay")->getDoubleAttribute ("value"), 640.0, 0.01);

    // Another sound, another volume, bypass on: loading brings the sound back, keeps the rest.
    p.setCurrentProgram (1);
    set (p, "volume", -20.0f);
    set (p, "bypass", 1.0f);
    // The step count below must be read after these changes have reached the history. A step
    // arriving late would otherwise be counted as the load's.
    ASSERT_TRUE (kicktest::settled (p));
    const auto steps = p.history().undoSteps().size();
    ASSERT_TRUE (p.loadPresetFile ("Kicks/One"));
    EXPECT_EQ (p.getPresetName(), "Kicks/One");
    EXPECT_NEAR (plain (p, "decay"), 640.0f, 0.01f);
    EXPECT_EQ (plain (p, "model"), 3.0f);
    // The file holds -7, so -20 can only be the value set just before the load.
    EXPECT_NEAR (plain (p, "volume"), -20.0f, 1e-4f);
    EXPECT_EQ (plain (p, "bypass"), 1.0f);
    EXPECT_EQ (p.getCurrentProgram(), 1) << "a user preset leaves the program index alone";
    EXPECT_FALSE (p.editGuard().isEdited (p));
    // "full" marks the file only. If it stayed on the live tree, it would travel on into whatever
    // is written from that tree.
    EXPECT_FALSE (p.parameters().state.hasProperty ("full"));
    // The step can appear after loadPresetFile has returned, so the test pumps until the count has
    // grown by exactly one.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return p.history().undoSteps().size() == steps + 1; }, 1000)) << "one undo step";

    // The undo returns to program 1 with its name. Volume was -20 before and after the load, so
    // the step has nothing to change there.
    p.history().undo();
    EXPECT_EQ (p.getPresetName(), "Tight Deep");
    EXPECT_NEAR (plain (p, "volume"), -20.0f, 1e-4f);
}

TEST_F (KickPresetFiles, WhatALoadAcceptsAndRefuses)
{
    ThumporaProcessor p;
    const auto folder = ThumporaProcessor::presetsFolder();
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // A lower-case root is accepted. The check at the end of the case shows that the live tree
    // still has the type "PARAMS" afterwards.
    presetFile ("lower").replaceWithText ("<?xml version=\"1.0\"?>\n<params full=\"1\"><PARAM id=\"tune\" value=\"88\"/></params>");
    // Well-formed XML with a usable entry, so only the root name can be the reason to refuse it.
    presetFile ("wrong").replaceWithText ("<?xml version=\"1.0\"?>\n<PRESET><PARAM id=\"tune\" value=\"99\"/></PRESET>");
    presetFile ("broken").replaceWithText ("<PARAMS><PARAM id=");
    // presetFile() adds the extension, so this makes a directory called x.tppreset. The name
    // "folder.tppreset/x" then leads to something that exists but is not a file.
    presetFile ("folder.tppreset/x").createDirectory();

    // In order: another root, XML that does not parse, no such file, an empty name, and a
    // directory. After each one the name and tune must still be those of the first program; 99
    // would mean that "wrong" was applied.
    for (const char* name : { "wrong", "broken", "missing", "", "folder.tppreset/x" })
    {
        EXPECT_FALSE (p.loadPresetFile (name)) << name;
        EXPECT_EQ (p.getPresetName(), "Tight Warm") << name;
        EXPECT_NEAR (plain (p, "tune"), 47.0f, 1e-3f) << name;
    }

    // Loading a good file last, on the same instance, shows that the refusals left it usable.
    ASSERT_TRUE (p.loadPresetFile ("lower"));
    EXPECT_NEAR (plain (p, "tune"), 88.0f, 1e-3f);
    EXPECT_EQ (p.parameters().state.getType().toString(), "PARAMS");
    EXPECT_EQ (p.getPresetName(), "lower");
}

TEST_F (KickPresetFiles, DamagedTextIsRefusedWithoutHangingAndGapsTakeTheDefaults)
{
    ThumporaProcessor p;
    ASSERT_TRUE (ThumporaProcessor::presetsFolder().createDirectory().wasOk());

    // JUCE's own parser loops for ever on the first two, and recurses once per level on the third.
    const std::string good = "<?xml version=\"1.0\"?>\n<PARAMS full=\"1\"><PARAM id=\"tune\" value=\"88\"/></PARAMS>";
    // The text is held as plain bytes because some of it is not valid UTF-8 and must reach the
    // disk exactly as written.
    struct Damaged
    {
        const char* name;
        std::string bytes;
    };
    // 0xE2 opens a three-byte sequence that the end of the file cuts off; 0x80 is a continuation
    // byte with no lead byte; ED A0 80 encodes a surrogate, which UTF-8 does not allow. "deep"
    // gets its content from the loop below.
    std::vector<Damaged> damaged {
        { "truncated-at-end", good + "\xe2" },
        { "lone-continuation", "<PARAMS>\n \x80 <PARAM id=\"tune\" value=\"88\"/></PARAMS>" },
        { "surrogate-name", "<PARAMS name=\"\xed\xa0\x80\"><PARAM id=\"tune\" value=\"88\"/></PARAMS>" },
        { "deep", "<PARAMS>" },
    };
    // Appends to back(), so "deep" must stay the last entry. The result is 100000 nested elements,
    // none of them closed.
    for (int i = 0; i < 100000; ++i)
        damaged.back().bytes += "<a>";
    for (const auto& d : damaged)
    {
        ASSERT_TRUE (presetFile (d.name).replaceWithData (d.bytes.data(), d.bytes.size()));
        EXPECT_FALSE (p.loadPresetFile (d.name)) << d.name;
        EXPECT_EQ (p.getPresetName(), "Tight Warm") << d.name;
        // The damaged texts with a complete tune entry hold 88, so 47 shows that nothing was
        // applied before the damage was noticed.
        EXPECT_NEAR (plain (p, "tune"), 47.0f, 1e-3f) << d.name;
    }

    // Another program first, so that a default can be told from a value left over.
    p.setCurrentProgram (1);
    // Guards the case itself: if program 1 had the default decay, the check after the load could
    // not tell a default from a leftover.
    ASSERT_NE (plain (p, "decay"), defaultOf (p, "decay"));
    // Four gaps in one file: tune listed twice, decay without a value, drop far above its range,
    // and an id that no parameter has.
    presetFile ("gaps").replaceWithText ("<PARAMS full=\"1\"><PARAM id=\"tune\" value=\"88\"/><PARAM id=\"tune\" value=\"20\"/>"
                                         "<PARAM id=\"decay\"/><PARAM id=\"drop\" value=\"1e9\"/><PARAM id=\"nosuch\" value=\"1\"/></PARAMS>");
    ASSERT_TRUE (p.loadPresetFile ("gaps"));
    EXPECT_NEAR (plain (p, "tune"), 88.0f, 1e-3f) << "the first entry of an id counts";
    EXPECT_NEAR (plain (p, "decay"), defaultOf (p, "decay"), 1e-3f);
    // 1e9 is limited to the top of the range, which is what a normalised 1.0 converts to.
    EXPECT_NEAR (plain (p, "drop"), p.parameters().getParameter ("drop")->convertFrom0to1 (1.0f), 1e-3f);

    // The tree the next save writes holds one valued entry per parameter and nothing else.
    const auto state = p.parameters().copyState();
    int entries = 0;
    for (const auto& child : state)
    {
        if (! child.hasType ("PARAM"))
            continue;
        ++entries;
        const auto id = child.getProperty ("id").toString();
        // This is where "nosuch" would fail if the load had left its entry in the tree.
        ASSERT_NE (p.parameters().getParameter (id), nullptr) << id;
        EXPECT_TRUE (child.hasProperty ("value")) << id;
        EXPECT_NEAR ((float) (double) child.getProperty ("value"), plain (p, id), 1e-3f) << id;
    }
    // If the second tune entry had stayed beside the others, the count would be 35 instead of 34.
    EXPECT_EQ (entries, (int) p.getParameters().size());
}

TEST_F (KickPresetFiles, SaveCleansTheName)
{
    ThumporaProcessor p;
    // The name is split at the slashes and each part is trimmed. The ".." part is dropped and the
    // colon removed, which leaves "Kicks" and "MyKick".
    ASSERT_TRUE (p.savePreset ("Kicks / .. / My:Kick"));
    EXPECT_TRUE (presetFile ("Kicks/MyKick").existsAsFile());
    EXPECT_EQ (p.getPresetName(), "Kicks/MyKick");
    EXPECT_FALSE (ThumporaProcessor::presetsFolder().getSiblingFile ("My:Kick.tppreset").exists());

    // Each of these has nothing left after cleaning. Such a save fails and the name of the earlier
    // save stays.
    for (const char* name : { "", " / / ", "..", "/../." })
    {
        EXPECT_FALSE (p.savePreset (name)) << name;
        EXPECT_EQ (p.getPresetName(), "Kicks/MyKick");
    }

    // Saving over a name replaces the file.
    set (p, "tune", 99.0f);
    // Saving writes to the very name given, unlike copyPresetToFolder, which picks a free name by
    // adding a number.
    ASSERT_TRUE (p.savePreset ("Kicks/MyKick"));
    EXPECT_NEAR (juce::parseXML (presetFile ("Kicks/MyKick"))->getChildByAttribute ("id", "tune")->getDoubleAttribute ("value"), 99.0, 0.01);
    // One entry proves two things: the second save made no numbered file, and the refused names
    // left none behind.
    EXPECT_EQ (listed(), "Kicks/MyKick");
}

TEST_F (KickPresetFiles, CopyingAFactoryPresetTwiceNamesTheCopyTwo)
{
    ThumporaProcessor p;
    // Moves the current sound away from program 0 in three places, so that the values in the files
    // show where each one came from.
    set (p, "volume", -13.0f);
    set (p, "decay", 1234.0f);
    set (p, "bypass", 1.0f);
    // Index 0 chooses the factory program, so the user preset name is empty. The last argument is
    // false for a copy and true for a move.
    EXPECT_EQ (p.copyPresetToFolder (0, {}, "Kicks", false), "Kicks/Tight Warm");
    EXPECT_EQ (p.copyPresetToFolder (0, {}, "Kicks", false), "Kicks/Tight Warm 2");
    EXPECT_EQ (p.getPresetName(), "Tight Warm") << "copying changes neither the sound nor its name";
    EXPECT_NEAR (plain (p, "decay"), 1234.0f, 0.05f);

    for (const char* name : { "Kicks/Tight Warm", "Kicks/Tight Warm 2" })
    {
        const auto xml = juce::parseXML (presetFile (name));
        ASSERT_NE (xml, nullptr) << name;
        EXPECT_EQ (xml->getStringAttribute ("full"), "1");
        const auto value = [&] (const char* id) { return (float) xml->getChildByAttribute ("id", id)->getDoubleAttribute ("value"); };
        EXPECT_NEAR (value ("decay"), 147.0f, 0.01f) << "the preset's value, not the sound's";
        EXPECT_NEAR (value ("tune"), 47.0f, 0.01f);
        EXPECT_NEAR (value ("volume"), -13.0f, 0.01f) << "the current volume";
        EXPECT_EQ (value ("bypass"), 0.0f) << "bypass at its default";
        // Program 0 does not list glide. A full file names every parameter, so the default is
        // written out.
        EXPECT_NEAR (value ("glide"), defaultOf (p, "glide"), 1e-3f) << "a value the preset does not name";
    }

    // A loaded copy sounds like the program.
    ThumporaProcessor q;
    // q is new, and loading leaves its volume and bypass alone. They therefore match those of the
    // equally new r, although the file holds a volume of -13, and every parameter can be compared.
    ASSERT_TRUE (q.loadPresetFile ("Kicks/Tight Warm 2"));
    ThumporaProcessor r;
    for (auto* param : r.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (param)->getParameterID();
        EXPECT_NEAR (q.parameters().getParameter (id)->getValue(), param->getValue(), 1e-5) << id;
    }

    // Valid indices end at 12. An empty string is the answer for a copy that failed.
    EXPECT_EQ (p.copyPresetToFolder (13, {}, "Kicks", false), "");
    EXPECT_EQ (p.copyPresetToFolder (4, {}, " / ", false), "Boom Short") << "an empty folder is the top";
}

TEST_F (KickPresetFiles, MovingAndCopyingUserPresets)
{
    ThumporaProcessor p;
    ASSERT_TRUE (p.savePreset ("A"));
    // A negative index means that the source is the user preset named by the second argument.
    EXPECT_EQ (p.copyPresetToFolder (-1, "A", "B", true), "B/A");
    EXPECT_EQ (p.getPresetName(), "B/A") << "moving the loaded preset follows it";
    EXPECT_FALSE (presetFile ("A").exists());
    EXPECT_TRUE (presetFile ("B/A").existsAsFile());

    // Read before the move into the folder where the file already is, so that a needless rewrite
    // would show as a changed time. The answer is the same name, not "B/A 2".
    const auto modified = presetFile ("B/A").getLastModificationTime();
    EXPECT_EQ (p.copyPresetToFolder (-1, "B/A", "B", true), "B/A") << "already there";
    EXPECT_EQ (presetFile ("B/A").getLastModificationTime(), modified);
    // A copy into the same folder cannot share the name, so it gets a number. The loaded preset is
    // still the original.
    EXPECT_EQ (p.copyPresetToFolder (-1, "B/A", "B", false), "B/A 2");
    EXPECT_TRUE (presetFile ("B/A 2").existsAsFile());
    EXPECT_EQ (p.getPresetName(), "B/A");

    // Moving a preset that is not loaded leaves the name alone; a missing source fails.
    EXPECT_EQ (p.copyPresetToFolder (-1, "B/A 2", "C/D", true), "C/D/A 2");
    EXPECT_EQ (p.getPresetName(), "B/A");
    EXPECT_EQ (p.copyPresetToFolder (-1, "nothing", "C", false), "");
    EXPECT_EQ (p.copyPresetToFolder (-1, "", "C", false), "");

    // The moved file keeps the name "A 2" although C/D holds no "A", and the failed copies left no
    // file in C.
    EXPECT_EQ (listed(), "B/A|C/D/A 2");
}

TEST_F (KickPresetFiles, NamesNeverReachOutsideThePresetsFolder)
{
    ThumporaProcessor p;
    ASSERT_TRUE (p.savePreset ("inside"));
    // A complete preset that would load if it were reached, so the refusals below depend on the
    // name alone. A tune of 111 would give it away.
    const auto outside = qtest::testHome().getChildFile ("outside.tppreset");
    outside.replaceWithText ("<PARAMS full=\"1\"><PARAM id=\"tune\" value=\"111\"/></PARAMS>");

    EXPECT_FALSE (p.loadPresetFile ("../outside"));
    // Nine characters are the length of ".tppreset". The loader adds the extension itself, so
    // without this an absolute path would fail for the wrong reason.
    EXPECT_FALSE (p.loadPresetFile (outside.getFullPathName().dropLastCharacters (9)));
    EXPECT_EQ (p.copyPresetToFolder (-1, "../outside", "", true), "");
    EXPECT_EQ (p.copyPresetToFolder (-1, "../outside", "x", false), "");
    EXPECT_TRUE (outside.existsAsFile()) << "never moved";
    // A source that leads outside is refused, but a target folder is cleaned: both ".." parts go
    // and "escape" is made inside the presets folder.
    EXPECT_EQ (p.copyPresetToFolder (-1, "inside", "../../escape", false), "escape/inside")
        << "the folder is cleaned";
    EXPECT_FALSE (qtest::testHome().getChildFile ("escape").exists());
    EXPECT_NEAR (plain (p, "tune"), 47.0f, 1e-3f);

    // A state naming a path outside gets a cleaned name: a move of "the loaded preset" then
    // works inside the folder only.
    juce::MemoryBlock state;
    {
        // Another instance supplies a complete, valid state, so the edited preset name is the only
        // unusual thing in what p restores.
        ThumporaProcessor writer;
        writer.getStateInformation (state);
    }
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    xml->setAttribute ("presetName", "../outside");
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    p.setStateInformation (edited.getData(), (int) edited.getSize());
    EXPECT_EQ (p.getPresetName(), "outside");
    // The cleaned name "outside" has no file in the presets folder, so the move finds no source
    // and the file in the test home stays.
    EXPECT_EQ (p.copyPresetToFolder (-1, p.getPresetName(), "moved", true), "");
    EXPECT_TRUE (outside.existsAsFile());
}

TEST_F (KickPresetFiles, YourLastEditSwapsBackAndForth)
{
    ThumporaProcessor p;
    ASSERT_TRUE (p.savePreset ("Mine/One"));
    set (p, "decay", 555.0f); // edited user preset
    // Leaving an edited sound by a program change is what puts it in the kept slot.
    p.setCurrentProgram (3);
    ASSERT_TRUE (p.editGuard().hasKept());
    set (p, "tune", 60.0f); // and the program is edited too

    bool user = false;
    // The kept sound becomes the current one. Since the current sound is edited too, it takes the
    // free slot in the same call.
    ASSERT_TRUE (p.restoreLastEdit (&user));
    EXPECT_TRUE (user);
    EXPECT_EQ (p.getPresetName(), "Mine/One");
    EXPECT_NEAR (plain (p, "decay"), 555.0f, 0.01f);
    EXPECT_EQ (p.getCurrentProgram(), 3) << "a user preset does not pick a program";

    // The edited program was kept in its place: a second swap returns to it.
    ASSERT_TRUE (p.restoreLastEdit (&user));
    EXPECT_FALSE (user);
    EXPECT_EQ (p.getPresetName(), "Boom Long");
    EXPECT_NEAR (plain (p, "tune"), 60.0f, 1e-3f);

    // With nothing kept the swap answers false and changes nothing.
    ThumporaProcessor clean;
    // A new instance has no edits, so the program change keeps nothing.
    clean.setCurrentProgram (2);
    ASSERT_FALSE (clean.restoreLastEdit()) << "nothing kept";
    EXPECT_EQ (clean.getPresetName(), "Tight Short");

    // Volume and bypass stay where the performer left them.
    ThumporaProcessor v;
    // The kept sound was stored before volume was changed. Finding -30 afterwards shows that
    // restoring skips the stored volume while decay still returns to 900.
    set (v, "decay", 900.0f);
    v.setCurrentProgram (1);
    set (v, "volume", -30.0f);
    ASSERT_TRUE (v.restoreLastEdit());
    EXPECT_NEAR (plain (v, "volume"), -30.0f, 1e-4f);
    EXPECT_NEAR (plain (v, "decay"), 900.0f, 0.01f);
}

TEST_F (KickPresetFiles, UneditedSoundIsNotKeptBySwap)
{
    ThumporaProcessor p;
    set (p, "decay", 300.0f);
    p.setCurrentProgram (2); // keeps the edited Tight Warm
    ASSERT_TRUE (p.restoreLastEdit()); // Tight Short was not edited: nothing is kept in its place
    EXPECT_EQ (p.getPresetName(), "Tight Warm");
    // The first swap emptied the slot and put nothing back, so the second has nothing to restore
    // and the name stays.
    EXPECT_FALSE (p.restoreLastEdit());
    EXPECT_EQ (p.getPresetName(), "Tight Warm");
}

TEST_F (KickPresetFiles, ListIsRecursiveAndInNaturalOrder)
{
    ThumporaProcessor p;
    for (const char* name : { "b/Kick 10", "b/Kick 2", "A", "b/c/deep", "a2" })
        ASSERT_TRUE (p.savePreset (name));
    // A file without the preset extension must not appear in the list.
    ThumporaProcessor::presetsFolder().getChildFile ("ignored.txt").replaceWithText ("x");
    // Case is ignored, so "A" stands before "a2" and "c" before "Kick". Numbers compare by value:
    // 2 comes before 10, where a plain text comparison would put "Kick 10" first.
    EXPECT_EQ (listed(), "A|a2|b/c/deep|b/Kick 2|b/Kick 10");
}
} // namespace qv::kick
