#pragma once

// SpeakerButton, the "play as you pick" switch: a speaker with waves while the switch is on and a
// cross while it is off. A click flips the setting "autoHear" (stored at once) and then calls
// onClick, so the owner sees the new state.
//
// Threading: message thread only.

#include "uikit/Clickable.h"

namespace qv::sampler
{
class SpeakerButton : public uikit::Clickable, public juce::SettableTooltipClient
{
public:
    SpeakerButton();
    ~SpeakerButton() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpeakerButton)
};
} // namespace qv::sampler
