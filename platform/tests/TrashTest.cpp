#include "platform/Trash.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#if JUCE_LINUX
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace qv
{
namespace
{
juce::File trash() { return qtest::testHome().getChildFile (".local/share/Trash"); }

juce::File makeFile (const juce::String& rel, const juce::String& text)
{
    auto f = qtest::testHome().getChildFile (rel);
    f.getParentDirectory().createDirectory();
    f.replaceWithText (text);
    return f;
}

struct Record
{
    juce::StringArray lines;
    juce::String path, date;
};

Record readRecord (const juce::String& name)
{
    Record r;
    r.lines = juce::StringArray::fromLines (trash().getChildFile ("info/" + name + ".trashinfo").loadFileAsString());
    r.lines.removeEmptyStrings();
    for (auto& l : r.lines)
    {
        if (l.startsWith ("Path="))
            r.path = juce::URL::removeEscapeChars (l.fromFirstOccurrenceOf ("=", false, false));
        if (l.startsWith ("DeletionDate="))
            r.date = l.fromFirstOccurrenceOf ("=", false, false);
    }
    return r;
}

// Every case starts from an empty trash, also when the cases share one process and one home.
class Trash : public ::testing::Test
{
protected:
    void SetUp() override { trash().deleteRecursively(); }
};
} // namespace

TEST_F (Trash, FollowsTheDataHomeOfThePrivateHome)
{
    EXPECT_EQ (platform::trashFolder(), trash());
}

TEST_F (Trash, MovesAFileAndWritesAValidRecord)
{
    const auto original = makeFile ("Documents/Thumpora Presets/Big & 100% \"round\".tppreset", "kick data");
    const auto before = juce::Time::getCurrentTime();
    ASSERT_TRUE (platform::moveToTrash (original));

    EXPECT_FALSE (original.exists());
    const auto name = original.getFileName();
    const auto inTrash = trash().getChildFile ("files/" + name);
    ASSERT_TRUE (inTrash.existsAsFile());
    EXPECT_EQ (inTrash.loadFileAsString(), "kick data");

    const auto r = readRecord (name);
    ASSERT_EQ (r.lines.size(), 3);
    EXPECT_EQ (r.lines[0], "[Trash Info]");
    EXPECT_EQ (r.path, original.getFullPathName());

    // Path= is URL-encoded: the raw line holds no space, quote, ampersand or bare percent sign.
    const auto rawPath = r.lines[1].fromFirstOccurrenceOf ("=", false, false);
    EXPECT_FALSE (rawPath.containsAnyOf (" \"&"));
    EXPECT_TRUE (rawPath.contains ("%25")) << rawPath;
    EXPECT_TRUE (rawPath.contains ("%20")) << rawPath;
    EXPECT_TRUE (rawPath.startsWith ("/"));

    // DeletionDate=YYYY-MM-DDThh:mm:ss in local time, within the last minute.
    ASSERT_EQ (r.date.length(), 19) << r.date;
    EXPECT_EQ (r.date[4], '-');
    EXPECT_EQ (r.date[10], 'T');
    const juce::Time when (r.date.substring (0, 4).getIntValue(), r.date.substring (5, 7).getIntValue() - 1,
                           r.date.substring (8, 10).getIntValue(), r.date.substring (11, 13).getIntValue(),
                           r.date.substring (14, 16).getIntValue(), r.date.substring (17, 19).getIntValue(), 0, true);
    EXPECT_LE (std::abs ((when - before).inSeconds()), 60.0) << r.date;
}

TEST_F (Trash, NameCollisionsGetNumberedNamesAndKeepTheirOwnRecords)
{
    const auto a = makeFile ("one/Warm.tppreset", "a");
    const auto b = makeFile ("two/Warm.tppreset", "b");
    const auto c = makeFile ("three/Warm.tppreset", "c");
    ASSERT_TRUE (platform::moveToTrash (a));
    ASSERT_TRUE (platform::moveToTrash (b));
    ASSERT_TRUE (platform::moveToTrash (c));

    struct Expected
    {
        const char* name;
        juce::File from;
        const char* content;
    };
    const Expected expected[] = { { "Warm.tppreset", a, "a" }, { "Warm 2.tppreset", b, "b" }, { "Warm 3.tppreset", c, "c" } };
    for (auto& e : expected)
    {
        EXPECT_EQ (trash().getChildFile ("files").getChildFile (e.name).loadFileAsString(), e.content) << e.name;
        EXPECT_EQ (readRecord (e.name).path, e.from.getFullPathName()) << e.name;
    }
}

TEST_F (Trash, MovesAFolderWithItsContent)
{
    makeFile ("Presets/Pads/Warm.tppreset", "w");
    makeFile ("Presets/Pads/Deep/Low.tppreset", "l");
    const auto folder = qtest::testHome().getChildFile ("Presets/Pads");
    ASSERT_TRUE (platform::moveToTrash (folder));
    EXPECT_FALSE (folder.exists());
    EXPECT_EQ (trash().getChildFile ("files/Pads/Deep/Low.tppreset").loadFileAsString(), "l");
    EXPECT_EQ (readRecord ("Pads").path, folder.getFullPathName());
}

#if JUCE_LINUX
TEST_F (Trash, MovesAFolderFromAnotherFilesystemWhateverTheNamesInside)
{
    // /dev/shm is a memory filesystem: the move is a copy and a removal, and a name below that is
    // not UTF-8 (as an unpacked archive leaves) goes along byte for byte.
    namespace fs = std::filesystem;
    const fs::path shm ("/dev/shm");
    struct stat a {}, b {};
    if (::stat (shm.c_str(), &a) != 0 || ::stat (qtest::testHome().getFullPathName().toRawUTF8(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second filesystem at /dev/shm";
    const fs::path folder = shm / ("quorvel-trash-" + std::to_string (::getpid()));
    const std::string odd = std::string ("Bad") + char (0xc3) + char (0x28) + ".tppreset";
    fs::create_directories (folder / "Deep");
    std::ofstream (folder / odd) << "odd";
    std::ofstream (folder / "Deep" / "Low.tppreset") << "low";
    const juce::File item (juce::String (folder.string()));

    ASSERT_TRUE (platform::moveToTrash (item));
    EXPECT_FALSE (fs::exists (folder));
    const fs::path inTrash = fs::path (trash().getFullPathName().toStdString()) / "files" / folder.filename();
    std::ifstream oddCopy (inTrash / odd), lowCopy (inTrash / "Deep" / "Low.tppreset");
    std::string oddText, lowText;
    oddCopy >> oddText;
    lowCopy >> lowText;
    EXPECT_EQ (oddText, "odd");
    EXPECT_EQ (lowText, "low");
    std::error_code ignored;
    fs::remove_all (folder, ignored);
}
#endif

TEST_F (Trash, MissingFilesAndBrokenTrashReportFailureAndKeepTheFile)
{
    EXPECT_FALSE (platform::moveToTrash (qtest::testHome().getChildFile ("no such file.tppreset")));
    EXPECT_FALSE (platform::moveToTrash (juce::File()));
    EXPECT_EQ (trash().getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles), 0);

    // A trash whose files folder cannot be made (a plain file is in its way): the move fails and
    // the original stays exactly where it was. Works as root too, unlike a permissions test.
    trash().createDirectory();
    trash().getChildFile ("files").replaceWithText ("in the way");
    const auto keep = makeFile ("Documents/keep.tppreset", "precious");
    EXPECT_FALSE (platform::moveToTrash (keep));
    EXPECT_EQ (keep.loadFileAsString(), "precious");
    EXPECT_EQ (trash().getChildFile ("info").getNumberOfChildFiles (juce::File::findFiles), 0);
}

TEST_F (Trash, RefusesTheTrashItself)
{
    const auto f = makeFile ("x.txt", "x");
    ASSERT_TRUE (platform::moveToTrash (f));
    EXPECT_FALSE (platform::moveToTrash (trash()));
    EXPECT_FALSE (platform::moveToTrash (trash().getChildFile ("files/x.txt")));
    EXPECT_TRUE (trash().getChildFile ("files/x.txt").existsAsFile());
}

TEST_F (Trash, EncodesPathBytes)
{
    EXPECT_EQ (platform::encodeTrashPath ("/home/u/a b/100%.txt"), "/home/u/a%20b/100%25.txt");
    EXPECT_EQ (platform::encodeTrashPath (juce::String::fromUTF8 ("/x/Caf\xc3\xa9")), "/x/Caf%C3%A9");
    EXPECT_EQ (platform::encodeTrashPath ("/x/-_.!~*'()"), "/x/-_.!~*'()");
    EXPECT_EQ (platform::encodeTrashPath ("/x/#?&=+;"), "/x/%23%3F%26%3D%2B%3B");
}
} // namespace qv
