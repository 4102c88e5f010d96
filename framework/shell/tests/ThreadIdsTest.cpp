// The thread checks as every build of the suite has them: armed by a failure handler, a check
// fails on a thread other than the one it wants, in a release build as in a debug one; with no
// handler set, as in a plug-in a host loaded, a release build does not even ask which thread
// calls.

#include "framework/shell/ThreadIds.h"
#include "testing/ThreadChecks.h"

#include <gtest/gtest.h>

#include <atomic>

namespace qv::shell
{
namespace
{
// The ids a check reads, counting how often a check asked for them.
struct CountedIds
{
    ThreadIds ids;
    std::atomic<int> asked { 0 };

    const ThreadIds* get() noexcept
    {
        ++asked;
        return &ids;
    }
};

void messageThreadOnly (CountedIds& counted) { QV_ASSERT_MESSAGE_THREAD (counted.get()); }
void audioThreadOnly (CountedIds& counted) { QV_ASSERT_AUDIO_THREAD (counted.get()); }
} // namespace

TEST (ThreadIds, AnArmedCheckFailsOnTheWrongThreadInEveryBuild)
{
    CountedIds counted;
    counted.ids.noteMessageThread();
    qtest::CaughtChecks caught;

    messageThreadOnly (counted);
    EXPECT_EQ (caught.count(), 0) << "on the message thread";
    qtest::onOtherThread ([&] { messageThreadOnly (counted); });
    EXPECT_EQ (caught.count(), 1) << "on another thread";
    EXPECT_EQ (caught.lastWanted(), "message thread");
    EXPECT_TRUE (juce::String (caught.firstFile()).endsWith ("ThreadIdsTest.cpp")) << caught.firstFile();

    caught.reset();
    qtest::onOtherThread ([&]
    {
        counted.ids.noteAudioThread();
        audioThreadOnly (counted);
    });
    EXPECT_EQ (caught.count(), 0) << "on the thread that began the last block";
    audioThreadOnly (counted);
    EXPECT_EQ (caught.count(), 1) << "on the message thread, after a block ran elsewhere";
    EXPECT_EQ (caught.lastWanted(), "audio thread");
}

TEST (ThreadIds, WithNoHandlerAReleaseBuildAsksNothing)
{
    CountedIds counted;
    counted.ids.noteMessageThread();
    const auto suites = ThreadIds::setFailureHandler (nullptr);

    messageThreadOnly (counted);
    qtest::onOtherThread ([&] { messageThreadOnly (counted); });
    ThreadIds::setFailureHandler (suites);

#if JUCE_DEBUG
    EXPECT_EQ (counted.asked.load(), 2) << "a debug build checks every call, and asserts";
#else
    EXPECT_EQ (counted.asked.load(), 0) << "a release build without a handler leaves the ids alone";
#endif
    const int before = counted.asked.load();
    messageThreadOnly (counted);
    EXPECT_EQ (counted.asked.load(), before + 1) << "armed again";
}
} // namespace qv::shell
