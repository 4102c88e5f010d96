#pragma once

// The panel timer's interval, and uikit::StepClock, the step a panel's timer hands its animations
// when they run on measured time:
// the seconds since the previous tick, 1/30 for the first, never more than 0.2 (a window that was
// hidden or a host that stalled does not make its meters and pup jump).
//
// Threading: message thread only (the panel's timer).

#include <juce_core/juce_core.h>

namespace qv::uikit
{
/** Every panel's timer interval: about 30 ticks a second. */
inline constexpr int panelTickMs = 33;

class StepClock
{
public:
    static constexpr float firstStep = 1.0f / 30.0f;
    static constexpr double longestStep = 0.2;

    /** The step up to now (milliseconds from JUCE's high-resolution counter unless given). */
    float next (double nowMs = juce::Time::getMillisecondCounterHiRes())
    {
        const double now = nowMs / 1000.0;
        const float step = last <= 0.0 ? firstStep : (float) juce::jlimit (0.0, longestStep, now - last);
        last = now;
        return step;
    }

private:
    double last = 0.0;
};
} // namespace qv::uikit
