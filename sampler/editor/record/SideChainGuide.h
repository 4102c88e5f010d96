#pragma once

// The guide that shows, step by step for the user's DAW, how to send a microphone to the
// sampler's side chain. While it shows it listens: once the side chain has carried sound for
// 0.15 s it says so and offers to start recording at once.
//
// Threading: message thread only. Its 33 ms timer takes the recorder's guide peak by exchange.

#include "sampler/editor/record/Recording.h"
#include "sampler/processor/TembrixServices.h"
#include "uikit/Button.h"

namespace qv::sampler
{
class SideChainGuide : public juce::Component, private juce::Timer
{
public:
    explicit SideChainGuide (TembrixServices processor);
    ~SideChainGuide() override;

    /** Out of range indices are held to the list. */
    void setDaw (int index);
    /** One listening step (the timer's). */
    void listen();
    /** Arms a side-chain take and goes back to the record page. */
    void recordNow();

    void resized() override;
    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

    std::function<void()> onBack;
    /** What arming had to do with a finished take first (the page reports a kept one). */
    std::function<void (recording::Kept)> onArmed;

    int daw = 9;
    bool heard = false;
    float level = 0.0f;
    double signalSeconds = 0.0;
    uikit::Button dawButton, backButton { "< back" }, recordNowButton { "record now" };

private:
    void timerCallback() override { listen(); }

    TembrixServices processor;
};
} // namespace qv::sampler
