#include "framework/files/SafeWrite.h"
#include "testing/FullDisk.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

namespace qv::files::test
{
namespace
{
juce::MemoryBlock bytesOf (const juce::File& f)
{
    juce::MemoryBlock m;
    f.loadFileAsData (m);
    return m;
}

juce::MemoryBlock patterned (size_t size, char seed)
{
    juce::MemoryBlock m (size);
    for (size_t i = 0; i < size; ++i)
        static_cast<char*> (m.getData())[i] = (char) (seed + (char) (i % 61));
    return m;
}

/** Everything in folder but the named files: a temporary left behind shows here. */
juce::StringArray strays (const juce::File& folder, const juce::StringArray& expected)
{
    juce::StringArray left;
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false, "*"))
        if (! expected.contains (f.getFileName()))
            left.add (f.getFileName());
    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false, ".*"))
        left.add (f.getFileName());
    return left;
}

struct FaultGuard
{
    explicit FaultGuard (const WriteFault& f) { setWriteFault (f); }
    ~FaultGuard() { clearWriteFault(); }
};

class SafeWriteTest : public ::testing::Test
{
protected:
    juce::File folder = qtest::testHome().getChildFile ("saves");
    juce::File target = folder.getChildFile ("Same.preset");
    // Four writes' worth, so that a fault can come after some of the file is on the disk.
    juce::MemoryBlock oldBytes = patterned (5639, 'a');
    juce::MemoryBlock newBytes = patterned (200000, 'k');

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory().wasOk());
        ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
    }
};
} // namespace

TEST_F (SafeWriteTest, ReplacesTheFileWholeAndLeavesNothingElse)
{
    const auto result = writeFile (target, newBytes);
    EXPECT_TRUE (result.ok);
    EXPECT_TRUE (result.reason.isEmpty());
    EXPECT_EQ (bytesOf (target), newBytes);
    EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());

    const auto fresh = folder.getChildFile ("New.preset");
    EXPECT_TRUE (writeFile (fresh, "", 0).ok) << "an empty file is a file";
    EXPECT_TRUE (fresh.existsAsFile());
    EXPECT_EQ (fresh.getSize(), 0);
}

// The callers' files keep the bytes JUCE's own writers gave them.
TEST_F (SafeWriteTest, TextAndXmlAreTheBytesJuceWrites)
{
    const juce::String text = juce::CharPointer_UTF8 ("C F G\nAm \xc3\xa9 G\n\n");
    const auto byJuce = folder.getChildFile ("juce.txt");
    for (const char* ends : { "\r\n", "\n" })
    {
        ASSERT_TRUE (byJuce.replaceWithText (text, false, false, ends));
        ASSERT_TRUE (writeText (target, text, ends).ok);
        EXPECT_EQ (bytesOf (target), bytesOf (byJuce)) << ends;
    }

    juce::XmlElement xml ("PRESET");
    xml.setAttribute ("name", "Same & \"other\"");
    xml.createNewChildElement ("PARAM")->setAttribute ("value", 0.25);
    for (const auto& format : { juce::XmlElement::TextFormat(), juce::XmlElement::TextFormat().singleLine() })
    {
        ASSERT_TRUE (xml.writeTo (byJuce, format));
        ASSERT_TRUE (writeXml (target, xml, format).ok);
        EXPECT_EQ (bytesOf (target), bytesOf (byJuce));
    }
}

TEST_F (SafeWriteTest, AFailedWriteKeepsTheOldFileAndSaysWhy)
{
    struct Case
    {
        const char* what;
        WriteFault fault;
        const char* reason;
    };
    const Case cases[] = {
        { "no room at the first write", { 1, ENOSPC, false, 0 }, "the disk is full" },
        { "a short write, then no room", { 1, ENOSPC, true, 0 }, "the disk is full" },
        { "room for some writes only", { 3, ENOSPC, true, 0 }, "the disk is full" },
        { "over the quota", { 2, EDQUOT, false, 0 }, "the disk is full" },
        { "past the largest file allowed", { 2, EFBIG, true, 0 }, "the disk is full" },
        { "a full disk told at the sync", { 0, 0, false, ENOSPC }, "the disk is full" },
        { "a read-only disk", { 1, EROFS, false, 0 }, "its folder can't be written" },
        { "no permission", { 1, EACCES, false, 0 }, "its folder can't be written" },
        { "not permitted", { 1, EPERM, false, 0 }, "its folder can't be written" },
        { "a failing disk", { 2, EIO, false, 0 }, "the disk reported an error" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const FaultGuard fault (c.fault);
        const auto result = writeFile (target, newBytes);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.reason, c.reason);
        EXPECT_EQ (bytesOf (target), oldBytes);
        EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());
    }
    EXPECT_TRUE (writeFile (target, newBytes).ok) << "the fault is gone with its guard";
}

TEST_F (SafeWriteTest, AFailedNewFileLeavesNoFileAndNoFolderItMade)
{
    const auto deep = folder.getChildFile ("Pads/Warm/New.preset");
    {
        const FaultGuard fault ({ 1, ENOSPC, true, 0 });
        const auto result = writeFile (deep, newBytes, Folders::make);
        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.reason, "the disk is full");
    }
    EXPECT_FALSE (folder.getChildFile ("Pads").exists());

    const auto nowhere = writeFile (deep, newBytes);
    EXPECT_FALSE (nowhere.ok) << "folders are made only when asked for";
    EXPECT_EQ (nowhere.reason, "its folder is gone");

    EXPECT_TRUE (writeFile (deep, newBytes, Folders::make).ok);
    EXPECT_EQ (bytesOf (deep), newBytes);
}

TEST_F (SafeWriteTest, NamesTheFileSystemRefuses)
{
    const auto longName = folder.getChildFile (juce::String::repeatedString ("n", 300) + ".preset");
    const auto result = writeFile (longName, newBytes);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.reason, "the name is too long");
    EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());

    // The longest name the file system takes is written: the temporary's own name stays short.
    const auto longest = folder.getChildFile (juce::String::repeatedString ("n", 248) + ".preset");
    EXPECT_TRUE (writeFile (longest, newBytes).ok);

    const auto onFolder = writeFile (folder, newBytes);
    EXPECT_FALSE (onFolder.ok);
    EXPECT_EQ (onFolder.reason, "a folder has that name");
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (SafeWriteTest, StreamWritersThatFailWriteNothing)
{
    const auto result = writeFile (target, [] (juce::OutputStream& out) { return out.writeText ("half", false, false, nullptr) && false; });
    EXPECT_FALSE (result.ok);
    EXPECT_FALSE (result.reason.isEmpty());
    EXPECT_EQ (bytesOf (target), oldBytes);
}

#if ! JUCE_WINDOWS
// A real kernel's answers: a short write, then EFBIG, under a file size limit.
TEST_F (SafeWriteTest, AFileSizeLimitKeepsTheOldFile)
{
    for (const rlim_t limit : { (rlim_t) 0, (rlim_t) 4096, (rlim_t) 150000 })
    {
        SCOPED_TRACE ((int) limit);
        const auto said = qtest::withFileSizeLimit (limit, [this]
        {
            const auto r = writeFile (target, newBytes);
            return std::string (r.ok ? "true" : "false") + "|" + r.reason.toStdString();
        });
        ASSERT_TRUE (said.has_value());
        EXPECT_EQ (*said, "false|the disk is full");
        EXPECT_EQ (bytesOf (target), oldBytes);
        EXPECT_EQ (strays (folder, { target.getFileName() }), juce::StringArray());
    }
}

// A real small disk, filled to the last page or with one page to spare.
TEST_F (SafeWriteTest, ARealFullDiskKeepsTheOldFile)
{
    const auto disk = folder.getChildFile ("disk");
    ASSERT_TRUE (disk.createDirectory().wasOk());
    for (const size_t spare : { (size_t) 0, (size_t) 4096 })
    {
        SCOPED_TRACE ((int) spare);
        const auto said = qtest::onSmallDisk (disk, 1 << 20, [&]
        {
            const auto file = disk.getChildFile ("Same.preset");
            if (! file.replaceWithData (oldBytes.getData(), oldBytes.getSize()) || ! qtest::fillDisk (disk, spare))
                return std::string ("no disk to fill");
            const auto r = writeFile (file, newBytes);
            return std::string (r.ok ? "true" : "false") + "|" + r.reason.toStdString() + "|"
                 + (bytesOf (file) == oldBytes ? "kept" : "changed") + "|"
                 + strays (disk, { "Same.preset", "filler" }).joinIntoString (",").toStdString();
        });
        ASSERT_TRUE (said.has_value());
        if (*said == qtest::notAllowedHere)
            GTEST_SKIP() << "no private mount namespace here";
        EXPECT_EQ (*said, "false|the disk is full|kept|");
    }
}
#endif

} // namespace qv::files::test
