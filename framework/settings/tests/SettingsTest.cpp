/*
 * Runs the settings functions against real files below the test home and checks both the returned
 * values and what lies on disk. The fixture deletes the maker's folder before each test, so a test
 * that needs an existing file first creates the folder and writes the file itself. Results are
 * often parsed straight from the file, so that a fault shared by the reader and the writer cannot
 * hide.
 */
#include "framework/settings/Settings.h"
#include "testing/FullDisk.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv
{
namespace
{
// Spelled out by hand instead of calling settings::folder(), so that a changed location fails the
// tests.
juce::File settingsFolder() { return qtest::testHome().getChildFile (".config/Quorvel Audio/Settings"); }

class Settings : public ::testing::Test
{
protected:
    // Removes the parent of the settings folder as well, which makes the first save create both
    // levels.
    void SetUp() override { qtest::testHome().getChildFile (".config/Quorvel Audio").deleteRecursively(); }
};
} // namespace

TEST_F (Settings, FilesLiveInTheFamilySettingsFolderOfApplicationData)
{
    EXPECT_EQ (settings::makerFolder(), settingsFolder().getParentDirectory());
    EXPECT_EQ (settings::folder(), settingsFolder());
    EXPECT_EQ (settings::filePath ("Tembrix macros"), settingsFolder().getChildFile ("Tembrix macros.settings"));
    EXPECT_EQ (settings::filePath ("Thumpora MIDI"), settingsFolder().getChildFile ("Thumpora MIDI.settings"));
}

TEST_F (Settings, NoUsableApplicationDataFolderMeansNoSettingsFolder)
{
    EXPECT_EQ (settings::folderWithin (juce::File()), juce::File());
    // The root is a real directory, yet it must be refused like the empty path.
    EXPECT_EQ (settings::folderWithin (juce::File ("/")), juce::File());
    EXPECT_EQ (settings::folderWithin (juce::File ("/data")), juce::File ("/data/Quorvel Audio/Settings"));
}

TEST_F (Settings, FirstSaveCreatesTheFolderAndASettingsElementWithOneAttribute)
{
    ASSERT_FALSE (settingsFolder().exists());
    EXPECT_TRUE (settings::setLastSaveFolder ("Tembrix", "Drums/808"));

    const auto file = settingsFolder().getChildFile ("Tembrix.settings");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // Compared as raw text, since a parser would accept other line ends or a missing declaration.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SETTINGS");
    EXPECT_EQ (xml->getNumAttributes(), 1);
    EXPECT_EQ (xml->getStringAttribute ("lastSaveFolder"), "Drums/808");
    EXPECT_EQ (xml->getNumChildElements(), 0);
    EXPECT_EQ (settings::lastSaveFolder ("Tembrix"), "Drums/808");
}

TEST_F (Settings, WritingKeepsTheElementNameAndEverythingElse)
{
    settingsFolder().createDirectory();
    const auto file = settingsFolder().getChildFile ("Tembrix.settings");
    // The other root name, the extra attribute and the child element tell an edit in place from a
    // file built anew.
    file.replaceWithText ("<?xml version=\"1.0\"?>\n<PREFS theme=\"dark\" lastSaveFolder=\"Old\"><RECENT a=\"1\"/></PREFS>\n");

    EXPECT_TRUE (settings::setLastSaveFolder ("Tembrix", "New/Place"));

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "PREFS");
    EXPECT_EQ (xml->getStringAttribute ("theme"), "dark");
    EXPECT_EQ (xml->getStringAttribute ("lastSaveFolder"), "New/Place");
    ASSERT_NE (xml->getChildByName ("RECENT"), nullptr);
    EXPECT_EQ (xml->getChildByName ("RECENT")->getStringAttribute ("a"), "1");
}

// A disk that fills while the file is written: the settings the file held stay, and the write
// answers false.
TEST_F (Settings, AFullDiskKeepsTheFileAsItWas)
{
    settingsFolder().createDirectory();
    const auto file = settingsFolder().getChildFile ("Tembrix.settings");
    // The padding must survive a rewrite, so the new file needs more than 6000 bytes as well.
    const juce::String padding = juce::String::repeatedString ("p", 6000);
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<PREFS theme=\"" + padding + "\" lastSaveFolder=\"Old\"/>\n"));
    const auto before = qtest::bytesOf (file);

    // Half the size is a little over 3000 bytes, which ends inside the padding: the rewrite cannot
    // fit.
    const auto said = qtest::withFileSizeLimit ((rlim_t) before.getSize() / 2, []
    {
        return std::string (settings::setLastSaveFolder ("Tembrix", "New/Place") ? "saved" : "failed");
    });
    ASSERT_TRUE (said.has_value());
    EXPECT_EQ (*said, "failed");
    EXPECT_EQ (qtest::bytesOf (file), before);
    // The folder listing also shows that the failed write left no second file behind.
    EXPECT_EQ (qtest::namesIn (settingsFolder()), juce::StringArray { "Tembrix.settings" });
    EXPECT_EQ (settings::lastSaveFolder ("Tembrix"), "Old");
}

TEST_F (Settings, BrokenFilesReadAsNothingAndAreReplacedOnWrite)
{
    settingsFolder().createDirectory();
    const auto file = settingsFolder().getChildFile ("Tembrix.settings");
    // The file exists, so this reaches the parser instead of stopping at the existence check.
    file.replaceWithText ("not xml at all <<<");
    EXPECT_EQ (settings::lastSaveFolder ("Tembrix"), "");
    // The unreadable file yields "", which allowed holds, so the answer is the same empty text as
    // the fallback.
    EXPECT_EQ (settings::lastSaveFolderWithin ("", "Tembrix", { "", "A" }), "");

    EXPECT_TRUE (settings::setLastSaveFolder ("Tembrix", "A"));
    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SETTINGS");
    EXPECT_EQ (settings::lastSaveFolder ("Tembrix"), "A");

    EXPECT_EQ (settings::lastSaveFolder ("Never written"), "");
}

TEST_F (Settings, ChoosesTheStartFolderOfASaveDialog)
{
    struct Case
    {
        const char* current;
        const char* stored; // nullptr: no file
        juce::StringArray allowed;
        const char* expected;
    };
    // Entries are matched as whole strings: in the fifth row neither "Kicks" nor "Moved" equals
    // "Kicks/Sub", so the result is empty although "Kicks" is its parent.
    const Case cases[] = {
        { "Kicks", "Pads", { "Kicks", "Pads" }, "Kicks" },   // a current choice still offered wins
        { "Gone", "Pads", { "Kicks", "Pads" }, "Pads" },     // one no longer offered falls back
        { "", "Pads", { "", "Kicks", "Pads" }, "Pads" },     // empty current is never taken as is
        { "kicks", "Pads", { "Kicks", "Pads" }, "Pads" },    // comparison is case-sensitive
        { "Kicks", "Moved", { "Kicks/Sub" }, "" },           // neither is offered: the root
        { "", nullptr, { "Kicks" }, "" },                    // no file yet
        { "Kicks/Sub", nullptr, { "Kicks/Sub" }, "Kicks/Sub" },
    };
    for (auto& c : cases)
    {
        // The rows share one file name. Without this, the first row that stores nothing would
        // still read "Moved" from the row before.
        settingsFolder().getChildFile ("Dialog.settings").deleteFile();
        if (c.stored != nullptr)
        {
            ASSERT_TRUE (settings::setLastSaveFolder ("Dialog", c.stored));
        }
        // EXPECT lets the remaining rows run after a mismatch, and the message names the row. A
        // null stored is replaced there because it must not be streamed as a C string.
        EXPECT_EQ (settings::lastSaveFolderWithin (c.current, "Dialog", c.allowed), juce::String (c.expected))
            << "current '" << c.current << "', stored '" << (c.stored ? c.stored : "(none)") << "'";
    }
}
} // namespace qv
