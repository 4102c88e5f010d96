#pragma once

// A call made once, a while from now, by a timer its component owns. juce::Timer::callAfterDelay
// would do the same from a timer of its own, but that timer outlives the component and the
// plug-in: a host that unloads the plug-in's library while such a call is pending would run
// unloaded code, and the pending call is still allocated when the program ends. This one stops
// with its owner.
//
// Message thread only, like every juce::Timer.

#include <juce_events/juce_events.h>

#include <functional>
#include <utility>

namespace qv::uikit
{
class Later final : private juce::Timer
{
public:
    Later() = default;
    ~Later() override { stopTimer(); }

    /** Calls fn once after ms milliseconds; a call still pending is dropped. */
    void call (int ms, std::function<void()> fn)
    {
        pending = std::move (fn);
        startTimer (ms);
    }

private:
    void timerCallback() override
    {
        stopTimer();
        // Moved out first: the call may schedule the next one, or delete this object's owner.
        auto fn = std::move (pending);
        pending = nullptr;
        if (fn)
            fn();
    }

    std::function<void()> pending;

    JUCE_DECLARE_NON_COPYABLE (Later)
};
} // namespace qv::uikit
