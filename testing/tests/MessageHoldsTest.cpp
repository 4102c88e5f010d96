// The watch on the message thread's holds: what our code does on the thread, and its waits on
// other threads, count whole; the time the thread stood ready while other programs had every
// core does not.

#include "testing/MessageHolds.h"
#include "testing/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace qv::qtest
{
namespace
{
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

/** Work of the calling thread's own: the processor time it takes, however long a busy machine
    makes it last. */
void workFor (double seconds)
{
    const double until = threadSeconds() + seconds;
    while (threadSeconds() < until)
    {
    }
}
} // namespace

TEST (MessageHolds, WorkAndWaitsOnTheMessageThreadCountWhole)
{
    {
        MessageHolds holds;
        workFor (0.2);
        EXPECT_GE (holds.longestSeconds(), 0.19) << "work of its own";
    }
    {
        MessageHolds holds;
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        EXPECT_GE (holds.longestSeconds(), 0.19) << "a wait on something else";
    }
    {
        MessageHolds holds;
        ASSERT_TRUE (pumpUntil ([start = juce::Time::getMillisecondCounterHiRes()]
        { return juce::Time::getMillisecondCounterHiRes() - start > 300.0; }, 10000));
        EXPECT_LT (holds.longestSeconds(), 0.15) << "a loop left to run holds nothing";
    }
}

TEST (MessageHolds, TimeSpentReadyWhileOtherProgramsHoldEveryCoreIsNoHold)
{
    // Every core busy several times over, with the message thread pinned to the one they share:
    // its short jobs wait for a turn, which is the machine's load, not a hold of ours.
    cpu_set_t one;
    CPU_ZERO (&one);
    CPU_SET (0, &one);
    cpu_set_t before;
    ASSERT_EQ (pthread_getaffinity_np (pthread_self(), sizeof (before), &before), 0);
    ASSERT_EQ (pthread_setaffinity_np (pthread_self(), sizeof (one), &one), 0);
    std::atomic<bool> stop { false };
    std::vector<std::thread> hogs;
    for (int i = 0; i < 8; ++i)
        hogs.emplace_back ([&]
        {
            pthread_setaffinity_np (pthread_self(), sizeof (one), &one);
            while (! stop.load (std::memory_order_relaxed))
            {
            }
        });

    MessageHolds holds;
    double longestWall = 0.0;
    auto last = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; i < 40; ++i)
    {
        workFor (0.004);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
        const auto now = juce::Time::getMillisecondCounterHiRes();
        longestWall = std::max (longestWall, (now - last) * 0.001);
        last = now;
    }
    const double held = holds.longestSeconds();
    stop = true;
    for (auto& t : hogs)
        t.join();
    pthread_setaffinity_np (pthread_self(), sizeof (before), &before);

    EXPECT_GT (longestWall, 0.015) << "the load stretched the loop's turns (else the case shows nothing)";
    EXPECT_LT (held, 0.5 * longestWall) << "the longest gap between turns was " << longestWall << " s";
}
} // namespace qv::qtest
