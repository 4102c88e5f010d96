#pragma once

// How long the message thread was held: a timer on it notes the longest time between two of its
// callbacks while the watch lives. Work on the message thread, whether the test calls it or the
// message loop the test pumps runs it, delays the next callback for as long as it holds the
// thread, so the longest gap is the longest hold, give or take one interval.
//
// Threading: message thread only (construction, reading and destruction).

#include <juce_events/juce_events.h>

#include <algorithm>

namespace qv::qtest
{
class MessageHolds : private juce::Timer
{
public:
    explicit MessageHolds (int intervalMs = 5) : last (now()) { startTimer (intervalMs); }
    ~MessageHolds() override { stopTimer(); }

    /** The longest hold so far in seconds, the time since the last callback included (a call the
        test made and that has just returned held the thread until now). */
    double longestSeconds() const { return std::max (longest, now() - last); }

private:
    void timerCallback() override
    {
        const auto t = now();
        longest = std::max (longest, t - last);
        last = t;
    }

    static double now() { return juce::Time::getMillisecondCounterHiRes() * 0.001; }

    double last, longest = 0.0;
};
} // namespace qv::qtest
