#pragma once

// The record page's two drawn controls: the round record button (a ring that pulses while armed,
// a disc to record, a square to stop) and the input level bar, which says where to send the mic
// while nothing comes in on the side chain.
//
// Threading: message thread only. Both read the recorder's atomics when they paint; the level
// is fed by the record page's tick.

#include "sampler/processor/TembrixServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler
{
class RecordButton : public juce::Component
{
public:
    explicit RecordButton (TembrixServices processor);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onClick;

private:
    TembrixServices processor;
};

class RecMeter : public juce::Component
{
public:
    explicit RecMeter (TembrixServices processor);

    /** One tick: instant rise to the peak taken since the last, a fall of 15 % otherwise; true
        when the bar moved enough to be redrawn. */
    bool update (float peak);
    void paint (juce::Graphics&) override;

    float level = 0.0f;

private:
    TembrixServices processor;
    float shown = -1.0f;
};
} // namespace qv::sampler
