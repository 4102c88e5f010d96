#include "platform/FolderLock.h"
#include "testing/FullDisk.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace qv
{
TEST (FolderLock, OneHolderAtATimeAcrossThreadsAndNoneOnAMissingFolder)
{
    const auto folder = qtest::testHome().getChildFile ("locked");
    ASSERT_TRUE (folder.createDirectory());
    {
        const platform::FolderLock first (folder);
        ASSERT_TRUE (first.isLocked());
        std::atomic<bool> second { true }, busy { false };
        std::thread other ([&]
        {
            const platform::FolderLock lock (folder, 50);
            second = lock.isLocked();
            busy = lock.wasHeldElsewhere();
        });
        other.join();
        EXPECT_FALSE (second.load()) << "taken while held";
        EXPECT_TRUE (busy.load()) << "and it says so";
    }
    // Released with its holder: the next one gets it at once.
    std::atomic<bool> after { false };
    std::thread later ([&] { after = platform::FolderLock (folder, 0).isLocked(); });
    later.join();
    EXPECT_TRUE (after.load());

    EXPECT_FALSE (platform::FolderLock (folder.getChildFile ("missing")).isLocked());
    EXPECT_FALSE (platform::FolderLock (folder.getChildFile ("missing")).wasHeldElsewhere());
    EXPECT_FALSE (platform::FolderLock (juce::File()).isLocked());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "no lock file left behind";
}
#if JUCE_LINUX
// A folder taken away and made again while a lock waited for it (a failed save takes back the
// folder it made, the next save makes it anew): the waiting lock is had on the folder the path
// names, so that it and a lock taken on that folder after it are never held at once.
TEST (FolderLock, AWaitingLockIsHadOnTheFolderThePathNamesWhenItGetsIt)
{
    const auto folder = qtest::testHome().getChildFile ("remade");
    ASSERT_TRUE (folder.createDirectory());
    std::atomic<bool> waiting { false }, had { false };
    std::unique_ptr<platform::FolderLock> first = std::make_unique<platform::FolderLock> (folder);
    ASSERT_TRUE (first->isLocked());
    std::unique_ptr<platform::FolderLock> second;
    std::thread other ([&]
    {
        waiting = true;
        second = std::make_unique<platform::FolderLock> (folder, 20000);
        had = second->isLocked();
    });
    // Waiting on the folder: its descriptor is open beside the holder's.
    ASSERT_TRUE (qtest::pumpUntil ([&] { return waiting.load() && qtest::descriptorsOn (folder) == 2; }, 10000));
    // The holder's folder goes and another takes its name, then the holder lets go.
    ASSERT_TRUE (folder.moveFileTo (folder.getSiblingFile ("remade gone")));
    ASSERT_TRUE (folder.createDirectory());
    first.reset();
    other.join();
    ASSERT_TRUE (had.load());

    std::atomic<bool> third { true };
    std::thread late ([&] { third = platform::FolderLock (folder, 50).isLocked(); });
    late.join();
    EXPECT_FALSE (third.load()) << "two holders of one folder at once";
}
#endif
} // namespace qv
