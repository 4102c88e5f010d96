#pragma once

// CogButton, the "kit options" button beside the browse column's icon row: an eight-toothed gear
// with a hole, lit while the mouse is over it. A release inside it is a click; a press that
// leaves the button before it is let go is not.
//
// Threading: message thread only.

#include "uikit/Clickable.h"

namespace qv::sampler
{
class CogButton : public uikit::Clickable
{
public:
    CogButton();
    ~CogButton() override;

    void paint (juce::Graphics&) override;

    /** The gear about centre, filled with the even-odd rule so its hole stays open. */
    static juce::Path gear (juce::Point<float> centre);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CogButton)
};
} // namespace qv::sampler
