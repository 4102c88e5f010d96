#pragma once

// A thread of ours that is never killed. JUCE's Thread::stopThread (timeout) ends a thread that
// has not stopped in time by force, and ThreadPool's destructor does the same to its threads; in
// a plug-in that aborts the host ("FATAL: exception not rethrown": the cancellation unwinds into
// a catch-all), and a lock or a file the thread held is left as it was. A Worker is asked to stop
// and waited for a bounded time; one still inside a call that does not return (a read from a
// stalled network folder) is left to end by itself, and ends as soon as that call returns.
//
// So a Worker's body must own, through shared ownership, everything it touches: it may run on
// after the Worker and its owner are gone. Once any body has been left so, the module that holds
// this code stays loaded for the rest of the process, so that a host unloading the plug-in does
// not take the code from under a thread still running in it.
//
// Threading: start, wake, stop and the destructor on the owner's thread (one at a time); the body
// on a thread of its own, with only its Control shared.

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace qv::platform
{
class Worker
{
public:
    /** What a body shares with its Worker: the request to stop and the wake-up. */
    class Control
    {
    public:
        bool shouldStop() const noexcept { return stopping.load (std::memory_order_acquire); }
        /** Returns when woken, asked to stop, or after ms (-1: until either). */
        void wait (int ms) const;

    private:
        friend class Worker;
        std::atomic<bool> stopping { false };
        mutable juce::WaitableEvent wake;
        juce::WaitableEvent ended { true };
        std::atomic<int> state { 0 }; // running, ended, left to end alone
    };

    using Body = std::function<void (const Control&)>;

    /** The thread's name, and how long stop() waits for a body before it leaves it. */
    Worker (juce::String threadName, int stopTimeoutMs);
    ~Worker();

    /** Runs body on a new thread. A body still running is asked to stop and waited for first (as
        stop() does). */
    void start (Body body);
    /** Wakes a body that waits in Control::wait. */
    void wake();
    /** Asks the body to stop and waits for it up to the time-out; true when it has ended. A body
        that has not is left to end by itself: never killed. */
    bool stop();
    /** Asks the body to stop without waiting. */
    void askToStop();
    /** After askToStop: waits for the body up to timeoutMs, then leaves it as stop() does. */
    bool waitForEnd (int timeoutMs);
    /** A started body that has not ended. */
    bool isRunning() const;

    /** Bodies left to end by themselves that are still running, in the whole process (tests
        wait for none). */
    static int leftRunning() noexcept;

private:
    const juce::String name;
    const int stopTimeoutMs;
    std::shared_ptr<Control> control;
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (Worker)
};

/** Jobs run one after another on at most `threads` Workers, in the order they were added: the
    family's ThreadPool, but never killing. Each job must own what it touches (copies, shared
    pointers, weak references): the destructor drops the jobs that wait, asks the running ones'
    threads to stop and waits at most its time-out, then leaves any job still running to end
    alone. A job learns of a stop through its own means (a lifeline, a counter). */
class JobQueue
{
public:
    JobQueue (juce::String threadName, int threads, int stopTimeoutMs);
    ~JobQueue();

    /** Queues a job; a thread is started for it when fewer than `threads` run. */
    void addJob (std::function<void()> job);
    /** Jobs waiting or running. */
    int getNumJobs() const;

private:
    struct Shared;
    std::shared_ptr<Shared> shared;
    const juce::String name;
    const int maxThreads, stopTimeoutMs;
    std::vector<std::unique_ptr<Worker>> workers;

    JUCE_DECLARE_NON_COPYABLE (JobQueue)
};
} // namespace qv::platform
