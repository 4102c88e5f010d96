#include "platform/FolderLock.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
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
        std::atomic<bool> second { true };
        std::thread other ([&] { second = platform::FolderLock (folder, 50).isLocked(); });
        other.join();
        EXPECT_FALSE (second.load()) << "taken while held";
    }
    // Released with its holder: the next one gets it at once.
    std::atomic<bool> after { false };
    std::thread later ([&] { after = platform::FolderLock (folder, 0).isLocked(); });
    later.join();
    EXPECT_TRUE (after.load());

    EXPECT_FALSE (platform::FolderLock (folder.getChildFile ("missing")).isLocked());
    EXPECT_FALSE (platform::FolderLock (juce::File()).isLocked());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "no lock file left behind";
}
} // namespace qv
