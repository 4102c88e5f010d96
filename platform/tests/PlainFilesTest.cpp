#include "platform/PlainFiles.h"
#include "testing/HostileFiles.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv
{
namespace
{
juce::File freshFolder (const juce::String& name)
{
    auto dir = qtest::testHome().getChildFile (name);
    dir.deleteRecursively();
    dir.createDirectory();
    return dir;
}
} // namespace

TEST (PlainFiles, OnlyRegularFilesWithinTheCapAreOpenedOrCopied)
{
    const auto dir = freshFolder ("plain-files");
    const auto sound = dir.getChildFile ("sound.wav");
    ASSERT_TRUE (sound.replaceWithText ("0123456789"));
    const auto pipe = dir.getChildFile ("pipe.wav");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto toSound = dir.getChildFile ("to sound.wav"), toPipe = dir.getChildFile ("to pipe.wav"),
               toZero = dir.getChildFile ("to zero.wav"), dangling = dir.getChildFile ("dangling.wav");
    ASSERT_EQ (::symlink (sound.getFullPathName().toRawUTF8(), toSound.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (pipe.getFullPathName().toRawUTF8(), toPipe.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("/dev/zero", toZero.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink (dir.getChildFile ("gone.wav").getFullPathName().toRawUTF8(), dangling.getFullPathName().toRawUTF8()), 0);

    struct Case
    {
        const char* what;
        juce::File file;
        juce::int64 cap;
        bool plain;
    };
    const Case cases[] = {
        { "a regular file", sound, platform::maxPlainFileBytes, true },
        { "a regular file at the cap", sound, 10, true },
        { "a regular file over the cap", sound, 9, false },
        { "a link to a regular file", toSound, platform::maxPlainFileBytes, true },
        { "a named pipe", pipe, platform::maxPlainFileBytes, false },
        { "a link to a named pipe", toPipe, platform::maxPlainFileBytes, false },
        { "a link to a device", toZero, platform::maxPlainFileBytes, false },
        { "a device", juce::File ("/dev/zero"), platform::maxPlainFileBytes, false },
        { "the null device", juce::File ("/dev/null"), platform::maxPlainFileBytes, false },
        { "a folder", dir, platform::maxPlainFileBytes, false },
        { "a missing file", dir.getChildFile ("gone.wav"), platform::maxPlainFileBytes, false },
        { "a dangling link", dangling, platform::maxPlainFileBytes, false },
        { "no path", juce::File(), platform::maxPlainFileBytes, false },
    };
    const qtest::PipeWatch watch ({ pipe });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (platform::isPlainFile (c.file, c.cap), c.plain);
        EXPECT_EQ (platform::openPlainFile (c.file, c.cap) != nullptr, c.plain);
        const auto copy = dir.getChildFile ("copy");
        copy.deleteFile();
        EXPECT_EQ (platform::copyPlainFile (c.file, copy, c.cap), c.plain);
        EXPECT_EQ (copy.existsAsFile(), c.plain) << "a refused copy writes nothing";
        if (c.plain)
            EXPECT_EQ (copy.loadFileAsString(), "0123456789");
    }
    EXPECT_FALSE (watch.released()) << "a pipe was opened";
}
} // namespace qv
