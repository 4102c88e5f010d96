// Workers that are asked to stop and waited for, never killed: a body that sees the stop ends and
// is joined; one held in a call that does not return is left to end alone on what it owns, both
// by stop() and by the destructor; the job queue runs jobs in order on its threads and, going
// away, drops what waits and leaves a stuck job to end alone.

#include "platform/Worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace qv
{
namespace
{
using platform::JobQueue;
using platform::Worker;

/** What a body held in a call that does not return shares with the test. */
struct Held
{
    juce::WaitableEvent entered { true }, release { true };
    std::atomic<bool> finished { false };
    std::vector<int> written;
};

bool waitFor (const std::function<bool()>& done, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        juce::Thread::sleep (2);
    }
    return true;
}

juce::uint32 msSince (juce::uint32 start) { return juce::Time::getMillisecondCounter() - start; }
} // namespace

TEST (Worker, ABodyThatSeesTheStopEndsAndIsWaitedFor)
{
    auto ended = std::make_shared<std::atomic<bool>> (false);
    Worker worker ("test worker", 20000);
    worker.start ([ended] (const Worker::Control& control) {
        while (! control.shouldStop())
            control.wait (-1);
        ended->store (true);
    });
    EXPECT_TRUE (worker.isRunning());
    const auto start = juce::Time::getMillisecondCounter();
    EXPECT_TRUE (worker.stop());
    EXPECT_LT (msSince (start), 10000u) << "the stop wakes a waiting body";
    EXPECT_TRUE (ended->load());
    EXPECT_FALSE (worker.isRunning());
    EXPECT_EQ (Worker::leftRunning(), 0);
}

TEST (Worker, ABodyHeldInACallThatDoesNotReturnIsLeftToEndAloneNeverKilled)
{
    constexpr int stopWaitMs = 300;
    for (const bool byDestructor : { false, true })
    {
        SCOPED_TRACE (byDestructor ? "the destructor" : "stop()");
        auto held = std::make_shared<Held>();
        auto worker = std::make_unique<Worker> ("test worker", stopWaitMs);
        worker->start ([held] (const Worker::Control&) {
            held->entered.signal();
            held->release.wait (-1); // a read from a stalled network folder: no stop reaches it
            held->written.assign (1000, 7);
            held->finished = true;
        });
        ASSERT_TRUE (held->entered.wait (20000));

        const auto start = juce::Time::getMillisecondCounter();
        if (byDestructor)
            worker.reset();
        else
            EXPECT_FALSE (worker->stop()) << "it has not ended";
        const auto waited = msSince (start);
        EXPECT_GE (waited + 5, (juce::uint32) stopWaitMs) << "it was given its time";
        EXPECT_LT (waited, (juce::uint32) stopWaitMs + 10000u) << "and no more";
        EXPECT_EQ (Worker::leftRunning(), 1);
        EXPECT_FALSE (held->finished.load());

        // Still alive, and what it owns with it: it ends by itself once its call returns.
        held->release.signal();
        EXPECT_TRUE (waitFor ([] { return Worker::leftRunning() == 0; }));
        EXPECT_TRUE (held->finished.load());
        EXPECT_EQ (held->written.size(), 1000u);
        worker.reset();
    }
}

TEST (JobQueue, JobsRunInOrderOnAtMostTheirThreads)
{
    auto lock = std::make_shared<std::mutex>();
    auto order = std::make_shared<std::vector<int>>();
    {
        JobQueue queue ("test jobs", 1, 20000);
        for (int i = 0; i < 20; ++i)
            queue.addJob ([lock, order, i] {
                const std::lock_guard<std::mutex> hold (*lock);
                order->push_back (i);
            });
        ASSERT_TRUE (waitFor ([&] { return queue.getNumJobs() == 0; }));
    }
    std::vector<int> expected (20);
    for (int i = 0; i < 20; ++i)
        expected[(size_t) i] = i;
    EXPECT_EQ (*order, expected);

    // Two threads: two held jobs run at once, a third waits for one of them.
    auto held = std::make_shared<Held>();
    auto running = std::make_shared<std::atomic<int>> (0), most = std::make_shared<std::atomic<int>> (0);
    {
        JobQueue queue ("test jobs", 2, 20000);
        for (int i = 0; i < 3; ++i)
            queue.addJob ([held, running, most] {
                const int now = ++*running;
                for (int m = most->load(); now > m && ! most->compare_exchange_weak (m, now);)
                    ;
                held->release.wait (-1);
                --*running;
            });
        EXPECT_TRUE (waitFor ([&] { return running->load() == 2; }));
        EXPECT_EQ (queue.getNumJobs(), 3);
        held->release.signal();
        ASSERT_TRUE (waitFor ([&] { return queue.getNumJobs() == 0; }));
    }
    EXPECT_EQ (most->load(), 2);
    EXPECT_EQ (Worker::leftRunning(), 0);
}

TEST (JobQueue, GoingAwayDropsWaitingJobsAndLeavesAStuckOneToEndAlone)
{
    constexpr int stopWaitMs = 300;
    auto held = std::make_shared<Held>();
    auto laterRan = std::make_shared<std::atomic<bool>> (false);
    auto queue = std::make_unique<JobQueue> ("test jobs", 1, stopWaitMs);
    queue->addJob ([held] {
        held->entered.signal();
        held->release.wait (-1);
        held->finished = true;
    });
    queue->addJob ([laterRan] { *laterRan = true; });
    ASSERT_TRUE (held->entered.wait (20000));

    const auto start = juce::Time::getMillisecondCounter();
    queue.reset();
    EXPECT_LT (msSince (start), (juce::uint32) stopWaitMs + 10000u);
    EXPECT_EQ (Worker::leftRunning(), 1);

    held->release.signal();
    EXPECT_TRUE (waitFor ([] { return Worker::leftRunning() == 0; }));
    EXPECT_TRUE (held->finished.load());
    EXPECT_FALSE (laterRan->load()) << "a job that waited was dropped with the queue";
}
} // namespace qv
