#pragma once

// The guide that shows, step by step for the user's DAW, how to switch on and route the
// sampler's outputs 2 to 16, and how many of them the host has switched on so far.
//
// Threading: message thread only. Its 250 ms timer counts the enabled buses; the host changes
// the layout on the message thread.

#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class OutputsGuide : public juce::Component, private juce::Timer
{
public:
    explicit OutputsGuide (TembrixServices processor);
    ~OutputsGuide() override;

    void setDaw (int index);
    /** Counts the enabled extra outputs; repaints when the count moved. */
    void count();

    void resized() override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

    std::function<void()> onBack;

    int daw = 9, enabledOutputs = 0;
    uikit::Button dawButton, backButton { "back" };

private:
    void timerCallback() override { count(); }

    TembrixServices processor;
};
} // namespace qv::sampler
