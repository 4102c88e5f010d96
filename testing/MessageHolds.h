#pragma once

// How long the message thread was held: a timer on it notes the longest time between two of its
// callbacks while the watch lives. Work on the message thread, whether the test calls it or the
// message loop the test pumps runs it, delays the next callback for as long as it holds the
// thread, so the longest gap is the longest hold, give or take one interval. The time the
// thread stood ready but waited for a core (the kernel's run-queue wait, where it tells) is taken
// off each gap: a machine busy with other programs stretches a gap without our code holding
// anything, while our own work and our waits on other threads still count whole.
//
// Threading: message thread only (construction, reading and destruction).

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cstdio>

namespace qv::qtest
{
class MessageHolds : private juce::Timer
{
public:
    explicit MessageHolds (int intervalMs = 5) : last (now()), lastQueued (queuedSeconds()) { startTimer (intervalMs); }
    ~MessageHolds() override { stopTimer(); }

    /** The longest hold so far in seconds, the time since the last callback included (a call the
        test made and that has just returned held the thread until now). */
    double longestSeconds() const { return std::max (longest, (now() - last) - (queuedSeconds() - lastQueued)); }

private:
    void timerCallback() override
    {
        const auto t = now(), queued = queuedSeconds();
        longest = std::max (longest, (t - last) - (queued - lastQueued));
        last = t;
        lastQueued = queued;
    }

    static double now() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    /** How long the calling thread has waited for a core while ready to run, in all (0 where
        the kernel does not say): the second field of its schedstat, in nanoseconds. */
    static double queuedSeconds()
    {
        unsigned long long ran = 0, waited = 0;
        if (auto* f = std::fopen ("/proc/thread-self/schedstat", "r"))
        {
            if (std::fscanf (f, "%llu %llu", &ran, &waited) != 2)
                waited = 0;
            std::fclose (f);
        }
        return (double) waited * 1.0e-9;
    }

    double last, lastQueued, longest = 0.0;
};
} // namespace qv::qtest
