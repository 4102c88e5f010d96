/*
 * Drives the settings store through its public functions against a real file on disk, then checks
 * the outcome twice over: with the getters, and by parsing the XML directly. The path sits in the
 * global settingsTestRoot, which the fixture points into its own folder before a test and clears
 * afterwards, so two of these tests cannot share a process at the same moment. Later tests damage
 * the file by hand, or read it from a second thread while it is being rewritten.
 */
#include "sampler/kits/SettingsFile.h"
#include "sampler/kits/tests/KitsTestSupport.h"

#include "framework/xml/SafeXml.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace qv::sampler::kits
{
namespace
{
// GoogleTest builds a new fixture for each test, so no setting carries over. The folder member is
// constructed before SetUp builds a path from it, and destroyed only after TearDown has cleared
// that path.
struct SettingsFile : ::testing::Test
{
    void SetUp() override { settingsTestRoot = (folder / "Tembrix/settings.xml").getFullPathName(); }
    void TearDown() override { settingsTestRoot = {}; }
    juce::File file() const { return juce::File (settingsTestRoot); }
    // Counts direct children of the root, ignoring case so that a second element spelt in other
    // capitals would show up as 2. A missing or unparseable file also gives 0.
    int elementsNamed (const juce::String& name) const
    {
        int n = 0;
        if (auto xml = xml::parseFile (file()))
            for (auto* child : xml->getChildIterator())
                n += child->getTagName().equalsIgnoreCase (name) ? 1 : 0;
        return n;
    }
    kitstest::Folder folder { "settings" };
};

TEST_F (SettingsFile, WithoutAFileSwitchesAreOnAndListsEmpty)
{
    for (const auto* key : { "autoHear", "askChop", "follow", "autoZoom" })
        EXPECT_TRUE (isSettingOn (key)) << key;
    for (const auto* key : { "recentSounds", "recentFolders", "starred", "homeShut" })
        EXPECT_TRUE (getSettingLines (key).isEmpty()) << key;
    EXPECT_TRUE (getFavourites().isEmpty());
    // Comes last so that it covers all the reads above.
    EXPECT_FALSE (file().exists()) << "reading makes no file";
}

TEST_F (SettingsFile, AKeySetTwiceHasOneElementPlacedLastAndKeysIgnoreCase)
{
    // follow is written first and again third: replacing it in place would leave askChop as the
    // last element, which the check on the last child would catch.
    setSetting ("follow", "0");
    setSetting ("askChop", "0");
    setSetting ("follow", "1");
    EXPECT_EQ (elementsNamed ("SET_follow"), 1);
    const auto xml = xml::parseFile (file());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "SETTINGS");
    EXPECT_EQ (xml->getChildElement (xml->getNumChildElements() - 1)->getTagName(), "SET_follow");
    EXPECT_TRUE (isSettingOn ("follow"));
    EXPECT_FALSE (isSettingOn ("askChop"));
    EXPECT_FALSE (isSettingOn ("ASKCHOP")) << "read in capitals";

    setSetting ("FOLLOW", "0");
    EXPECT_EQ (elementsNamed ("SET_follow"), 1) << "a write in capitals replaces the element";
    EXPECT_FALSE (isSettingOn ("follow"));

    // The writer's defaults: a declaration, CR LF line ends.
    const auto text = file().loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.contains ("\r\n"));
}

TEST_F (SettingsFile, RecentsMoveToTheFrontAndNeverPassTheirMaximum)
{
    for (int i = 0; i < 40; ++i)
        addRecent ("recentSounds", "/s/" + juce::String (i) + ".wav", recentSoundsKept);
    // Forty adds against a limit of 30 leave 39 down to 10, newest first; 0 to 9 have dropped off
    // the end.
    auto lines = getSettingLines ("recentSounds");
    ASSERT_EQ (lines.size(), 30);
    EXPECT_EQ (lines[0], "/s/39.wav");
    EXPECT_EQ (lines[29], "/s/10.wav");

    // This path already sits at index 19 (39 - 20), so the call moves a line and nothing falls
    // off.
    addRecent ("recentSounds", "/s/20.wav", recentSoundsKept);
    lines = getSettingLines ("recentSounds");
    EXPECT_EQ (lines.size(), 30);
    EXPECT_EQ (lines[0], "/s/20.wav");
    EXPECT_EQ (lines.indexOf ("/s/20.wav", false, 1), -1) << "no duplicate";

    for (int i = 0; i < 12; ++i)
        addRecent ("recentFolders", "/f/" + juce::String (i), recentFoldersKept);
    EXPECT_EQ (getSettingLines ("recentFolders").size(), 10);

    // Many at once end as the same calls one by one would leave them: each in turn to the front.
    juce::StringArray many;
    for (int i = 0; i < 128; ++i)
        many.add ("/m/" + juce::String (i % 100) + ".wav");
    // Entries 0 to 27 occur twice. The last 28 calls put 27 down to 0 in front, then 99 and 98
    // fill the two places left. If the first occurrence counted instead, the list would begin at
    // 99.
    addRecent ("recentSounds", many, recentSoundsKept);
    lines = getSettingLines ("recentSounds");
    ASSERT_EQ (lines.size(), 30);
    EXPECT_EQ (lines[0], "/m/27.wav");
    EXPECT_EQ (lines[1], "/m/26.wav");
    EXPECT_EQ (lines[27], "/m/0.wav");
    EXPECT_EQ (lines[28], "/m/99.wav");
    EXPECT_EQ (lines[29], "/m/98.wav");
}

TEST_F (SettingsFile, BlankLinesNeverReachTheFile)
{
    setSettingLines ("starred", { "/a.wav", "", "   ", "/b.wav", "\t" });
    EXPECT_EQ (getSetting ("starred"), "/a.wav\n/b.wav");
}

TEST_F (SettingsFile, FavouritesAndSettingsKeepEachOther)
{
    setSetting ("homeShut", "packs,recents");
    // Both kinds of data live in one file, so a write of either must carry the other over. The
    // settings on each side of this call test that in both directions.
    setFavourites ({ "/music/one", "/music/two" });
    setSetting ("lastFolder", "/music/one");
    EXPECT_EQ (getFavourites(), juce::StringArray ({ "/music/one", "/music/two" }));
    EXPECT_EQ (getSetting ("homeShut"), "packs,recents");
    // Replaces the whole list; appending would leave three favourites.
    setFavourites ({ "/music/three" });
    EXPECT_EQ (getFavourites(), juce::StringArray ({ "/music/three" }));
    EXPECT_EQ (getSetting ("lastFolder"), "/music/one");
    EXPECT_EQ (elementsNamed ("FAV"), 1);
}

TEST_F (SettingsFile, AnUnreadableFileGivesDefaultsAndIsKeptAsideByTheNextWrite)
{
    struct Case { const char* what; juce::MemoryBlock bytes; };
    const char broken[] = "<SETTINGS><SET_askChop value=\"0\"/";
    const unsigned char notUtf8[] = { '<', 'S', 'E', 'T', 'T', 'I', 'N', 'G', 'S', '>', 0xff, 0xfe, '<', '/', 'S', '>' };
    // The string literal ends in a NUL that is not part of the file, hence the - 1; the other
    // array has no terminator.
    const Case cases[] = { { "cut short", juce::MemoryBlock (broken, sizeof (broken) - 1) },
                           { "not UTF-8", juce::MemoryBlock (notUtf8, sizeof (notUtf8)) } };
    for (const auto& c : cases)
    {
        // Clears what the previous case kept aside, so that each case finds the plain aside name
        // free. The directory is made again because the damaged file is written straight into it.
        file().getParentDirectory().deleteRecursively();
        file().getParentDirectory().createDirectory();
        ASSERT_TRUE (file().replaceWithData (c.bytes.getData(), c.bytes.getSize()));
        // The cut-short text holds askChop as 0, so a true here means the default was used and
        // nothing was salvaged from the damaged file.
        EXPECT_TRUE (isSettingOn ("askChop")) << c.what;
        setSetting ("follow", "0");

        const auto aside = file().getSiblingFile ("settings unreadable.xml");
        ASSERT_TRUE (aside.existsAsFile()) << c.what;
        juce::MemoryBlock kept;
        aside.loadFileAsData (kept);
        EXPECT_EQ (kept, c.bytes) << c.what << ": the old file is kept byte for byte";
        EXPECT_FALSE (isSettingOn ("follow")) << c.what << ": the new file is written";
        EXPECT_EQ (elementsNamed ("SET_follow"), 1);
    }

    // A second unreadable file does not take the place of the first one kept.
    ASSERT_TRUE (file().replaceWithText ("<<<"));
    // The file kept by the last case is still in the folder, so this write has to find another
    // name; the wildcard matches both.
    setSetting ("follow", "1");
    EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "settings unreadable*"), 2);
}
TEST_F (SettingsFile, AReaderNeverSeesAHalfWrittenFile)
{
    // Fills the file before the reader starts, so a null parse points to a write in progress and
    // not to a file that was never made.
    for (int i = 0; i < 30; ++i)
        addRecent ("recentSounds", "/a/long/folder/name/for/the/sound " + juce::String (i) + ".wav", recentSoundsKept);
    std::atomic<bool> stop { false };
    std::atomic<int> reads { 0 }, broken { 0 };
    // The thread captures locals by reference and must be joined before they go. No ASSERT may
    // stand between here and the join: its early return would destroy a joinable thread, which
    // ends the process.
    std::thread reader ([&]
    {
        while (! stop.load())
        {
            if (xml::parseFile (file()) == nullptr)
                ++broken;
            ++reads;
        }
    });
    for (int i = 0; i < 60; ++i)
        addRecent ("recentSounds", "/b/" + juce::String (i) + ".wav", recentSoundsKept);
    // Sixty writes may finish before the reader has had much time, so this waits for 20 reads. The
    // 20 second limit keeps a stalled reader from hanging the test.
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 20000.0;
    while (reads.load() < 20 && juce::Time::getMillisecondCounterHiRes() < deadline)
        std::this_thread::yield();
    // Must precede the join, as the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ (broken.load(), 0) << "of " << reads.load() << " reads";
    EXPECT_EQ (file().getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "settings unreadable*"), 0)
        << "no write took the file for unreadable";
    EXPECT_EQ (getSettingLines ("recentSounds")[0], "/b/59.wav");
}
} // namespace
} // namespace qv::sampler::kits
