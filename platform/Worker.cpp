/*
 * Runs bodies on threads that are asked to stop, waited for and, if late, detached. Worker and
 * thread share a Control, whose state settles which came first: the body's end or the decision to
 * leave it. JobQueue builds on this with workers that loop over one shared queue, which they
 * co-own so that it outlives the JobQueue if need be.
 */
#include "platform/Worker.h"

#include <deque>
#include <mutex>
#include <system_error>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

namespace qv::platform
{
namespace
{
// Values of Control::state. It leaves running once, by compare-and-exchange: to ended by the
// body's thread or to leftAlone by waitForEnd. A body left alone still stores ended when it
// finishes.
enum : int
{
    running = 0,
    ended = 1,
    leftAlone = 2
};

std::atomic<int> bodiesLeftRunning { 0 };

/** Keeps the module that holds this code loaded until the process ends: a thread left to end by
    itself still runs in it, and a host may unload the plug-in meanwhile. The handle is never
    closed, on purpose. */
void keepModuleLoaded()
{
    static std::once_flag once;
    std::call_once (once, [] {
#if JUCE_WINDOWS
        HMODULE module = nullptr;
        ::GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              reinterpret_cast<LPCWSTR> (&keepModuleLoaded), &module);
#else
        // RTLD_NOLOAD finds the module already loaded instead of loading another, and
        // RTLD_NODELETE keeps it mapped whatever is closed later.
        Dl_info info {};
        if (::dladdr (reinterpret_cast<void*> (&keepModuleLoaded), &info) != 0 && info.dli_fname != nullptr)
            ::dlopen (info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
#endif
    });
}
} // namespace

void Worker::Control::wait (int ms) const
{
    if (! shouldStop())
        wake.wait (ms);
}

Worker::Worker (juce::String threadName, int timeoutMs) : name (std::move (threadName)), stopTimeoutMs (timeoutMs) {}

Worker::~Worker() { stop(); }

void Worker::start (Body body)
{
    // Ends or leaves the previous body first: assigning to a std::thread that is still joinable
    // would terminate the process.
    stop();
    auto shared = std::make_shared<Control>();
    try
    {
        thread = std::thread ([c = shared, n = name, b = std::move (body)]() mutable {
            juce::Thread::setCurrentThreadName (n);
            b (*c);
            b = nullptr; // what the body held goes before its end is told
            auto expected = (int) running;
            // This fails only when waitForEnd has already marked the body leftAlone and counted
            // it, so the count is taken back here.
            if (! c->state.compare_exchange_strong (expected, (int) ended))
            {
                c->state.store (ended);
                --bodiesLeftRunning;
            }
            c->ended.signal();
        });
    }
    catch (const std::system_error&)
    {
        // control is still empty after the stop above, so isRunning gives false and a later stop
        // returns true at once.
        return; // no thread to be had: the work is not done, and nothing waits for it
    }
    control = std::move (shared);
}

void Worker::wake()
{
    if (control != nullptr)
        control->wake.signal();
}

void Worker::askToStop()
{
    if (control == nullptr)
        return;
    // Set before the signal, so that a body woken by it sees the request.
    control->stopping.store (true, std::memory_order_release);
    control->wake.signal();
}

bool Worker::stop()
{
    askToStop();
    return waitForEnd (stopTimeoutMs);
}

bool Worker::isRunning() const { return control != nullptr && control->state.load() == running; }

int Worker::leftRunning() noexcept { return bodiesLeftRunning.load(); }

bool Worker::waitForEnd (int timeoutMs)
{
    if (control == nullptr)
        return true;
    // A thread cannot join itself, so a body that stops its own Worker skips the wait and is
    // detached.
    const bool onItsOwnThread = std::this_thread::get_id() == thread.get_id();
    if (! onItsOwnThread && control->ended.wait (timeoutMs))
    {
        thread.join();
        control.reset();
        return true;
    }
    // Counted before it is marked, so that a body ending at this moment never counts down first.
    ++bodiesLeftRunning;
    auto expected = (int) running;
    // If this succeeds the body was still running and will count itself down at its end. If it
    // fails the body has already finished, and the join has only the thread's last steps to wait
    // for.
    if (! control->state.compare_exchange_strong (expected, (int) leftAlone))
    {
        --bodiesLeftRunning; // it ended just now
        if (onItsOwnThread)
            thread.detach();
        else
            thread.join();
        control.reset();
        return true;
    }
    keepModuleLoaded();
    thread.detach();
    control.reset();
    return false;
}

//==============================================================================
struct JobQueue::Shared
{
    std::mutex lock;
    std::deque<std::function<void()>> jobs;
    int runningJobs = 0;
};

JobQueue::JobQueue (juce::String threadName, int threads, int timeoutMs)
    : shared (std::make_shared<Shared>()), name (std::move (threadName)), maxThreads (std::max (1, threads)), stopTimeoutMs (timeoutMs)
{
}

JobQueue::~JobQueue()
{
    {
        const std::lock_guard<std::mutex> hold (shared->lock);
        shared->jobs.clear();
    }
    // All are asked before any is waited for, so they wind down side by side.
    for (auto& w : workers)
        w->askToStop();
    // One wait for them all: each further worker waits only for what is left of it.
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) std::max (0, stopTimeoutMs);
    for (auto& w : workers)
    {
        const auto now = juce::Time::getMillisecondCounter();
        // With a time-out of 500 ms, if the first worker takes 300, the second gets 200. This
        // clears each worker's control, so the Worker destructors that follow do not wait again.
        w->waitForEnd (now < deadline ? (int) (deadline - now) : 0);
    }
}

void JobQueue::addJob (std::function<void()> job)
{
    if (! job)
        return;
    size_t demand = 0;
    {
        const std::lock_guard<std::mutex> hold (shared->lock);
        shared->jobs.push_back (std::move (job));
        demand = shared->jobs.size() + (size_t) shared->runningJobs;
    }
    // One busy worker and one new job make a demand of 2, so a second thread starts if allowed;
    // with that worker idle the demand is 1 and it takes the job.
    if ((int) workers.size() < maxThreads && demand > workers.size())
    {
        auto worker = std::make_unique<Worker> (name, stopTimeoutMs);
        worker->start ([s = shared] (const Worker::Control& control) {
            while (! control.shouldStop())
            {
                std::function<void()> next;
                {
                    const std::lock_guard<std::mutex> hold (s->lock);
                    if (! s->jobs.empty())
                    {
                        next = std::move (s->jobs.front());
                        s->jobs.pop_front();
                        // Raised under the same lock as the removal, so getNumJobs never misses a
                        // job between waiting and running.
                        ++s->runningJobs;
                    }
                }
                if (! next)
                {
                    // The event keeps a signal sent while nobody waits, so a job added just after
                    // the queue was found empty still wakes this worker.
                    control.wait (-1);
                    continue;
                }
                next();
                // What the job held is released before it stops being counted, and outside the
                // lock.
                next = nullptr;
                const std::lock_guard<std::mutex> hold (s->lock);
                --s->runningJobs;
            }
        });
        workers.push_back (std::move (worker));
    }
    for (auto& w : workers)
        w->wake();
}

int JobQueue::getNumJobs() const
{
    const std::lock_guard<std::mutex> hold (shared->lock);
    return (int) shared->jobs.size() + shared->runningJobs;
}
} // namespace qv::platform
