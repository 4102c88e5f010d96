#include "platform/PlainFiles.h"
#include "testing/Budget.h"
#include "testing/FullDisk.h"
#include "testing/HostileFiles.h"
#include "testing/OpenHooks.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace qv
{
TEST (PlainFiles, OnlyRegularFilesWithinTheCapAreOpenedOrCopied)
{
    const auto dir = qtest::freshFolder ("plain-files");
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
// Another program may rename something over a path between its check and its open: a pipe would
// block the opener until a writer came, a device such as /dev/zero never ends, and a file past the
// cap would be read or copied whole. Each is judged on what was opened, and refused at once.
// A disk that fills during the copy cuts the last write short, which JUCE's stream takes for
// success: the copy must not be reported whole.
TEST (PlainFiles, ACopyCutShortByAFullDiskFailsAndLeavesNothing)
{
    const auto dir = qtest::freshFolder ("plain-full");
    const auto source = dir.getChildFile ("sound.wav");
    const auto target = dir.getChildFile ("copy.wav");
    ASSERT_TRUE (source.replaceWithText (juce::String::repeatedString ("0123456789", 700)));
    for (const rlim_t limit : { (rlim_t) 0, (rlim_t) 4096 })
    {
        SCOPED_TRACE ((int) limit);
        const auto said = qtest::withFileSizeLimit (limit, [&] { return std::string (platform::copyPlainFile (source, target) ? "copied" : "failed"); });
        ASSERT_TRUE (said.has_value());
        EXPECT_EQ (*said, "failed");
        EXPECT_FALSE (target.exists());
    }
}

TEST (PlainFiles, WhatIsRenamedOverAPathAfterItsCheckIsJudgedOnWhatWasOpened)
{
    const auto dir = qtest::freshFolder ("swapped-files");
    const auto pipe = dir.getChildFile ("pipe");
    ASSERT_TRUE (qtest::makePipe (pipe));
    const auto cases = qtest::swappedInKinds (pipe);
    const auto sound = dir.getChildFile ("sound.wav");
    const qtest::PipeWatch watch ({ pipe, sound });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        for (int use = 0; use < 3; ++use)
        {
            const auto swapIn = dir.getChildFile ("swap-in"), copy = dir.getChildFile ("copy");
            sound.deleteRecursively();
            swapIn.deleteRecursively();
            copy.deleteFile();
            ASSERT_TRUE (sound.replaceWithText ("0123456789"));
            ASSERT_TRUE (c.make (swapIn));
            ASSERT_TRUE (platform::isPlainFile (sound));
            const qtest::SwapAtOpen swap (sound, swapIn);
            bool result = true;
            const auto cost = qtest::costOf ([&]
            {
                if (use == 0)
                    result = platform::openPlainFile (sound) != nullptr;
                else if (juce::MemoryBlock bytes; use == 1)
                    result = platform::readPlainFile (sound, bytes) || bytes.getSize() > 0;
                else
                    result = platform::copyPlainFile (sound, copy);
            });
            EXPECT_TRUE (swap.swapped());
            EXPECT_FALSE (result) << "use " << use;
            EXPECT_FALSE (copy.exists()) << "a refused copy leaves nothing";
            juce::String spent;
            EXPECT_TRUE (qtest::keeps (cost, {}, spent)) << spent;
        }
    }
    EXPECT_FALSE (watch.released()) << "a pipe was opened and waited on";
}

// A file that grows after it was opened (or is cut meanwhile) is read and copied as far as the
// length it had when it was judged, never further: a file cannot pass the cap by growing.
TEST (PlainFiles, AStreamEndsAtTheLengthItsFileHadWhenItWasOpened)
{
    const auto dir = qtest::freshFolder ("growing-files");
    const auto file = dir.getChildFile ("growing.wav");
    ASSERT_TRUE (file.replaceWithText ("0123456789"));
    auto in = platform::openPlainFile (file, 10);
    ASSERT_NE (in, nullptr);
    {
        juce::FileOutputStream more (file);
        ASSERT_TRUE (more.openedOk());
        more.writeString ("and a great deal more");
    }
    EXPECT_EQ (in->getTotalLength(), 10);
    EXPECT_EQ (in->readEntireStreamAsString(), "0123456789");
    EXPECT_TRUE (in->isExhausted());
    ASSERT_TRUE (in->setPosition (4));
    char part[16] {};
    EXPECT_EQ (in->read (part, (int) sizeof (part)), 6);
    EXPECT_STREQ (part, "456789");
    EXPECT_EQ (platform::openPlainFile (file, 10), nullptr) << "judged again at its new length";

    const auto cut = dir.getChildFile ("cut.wav");
    ASSERT_TRUE (cut.replaceWithText ("0123456789"));
    in = platform::openPlainFile (cut);
    ASSERT_NE (in, nullptr);
    ASSERT_EQ (::truncate (cut.getFullPathName().toRawUTF8(), 4), 0);
    EXPECT_EQ (in->readEntireStreamAsString(), "0123") << "a file cut short ends where it now ends";
}
} // namespace qv
