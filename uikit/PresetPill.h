#pragma once

// uikit::PresetPill, the header pill that shows the current preset between two round arrow
// buttons. The owner sets the texts and the lit flag and repaints; the three regions call their
// callbacks on a release inside.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
class PresetPill : public juce::Component
{
public:
    PresetPill();
    ~PresetPill() override;

    void paint (juce::Graphics&) override;
    /** Inside: x <= 59 calls onLeft; x > width - 60 calls onRight; anything between onMiddle.
        On a pill narrower than 120 pixels the left region wins. */
    void mouseUp (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::String title;     // the preset name, large
    juce::String subtitle;  // the small second line
    bool lit = false;       // outline in the accent (the presets page is open)
    std::function<void()> onLeft, onRight, onMiddle;

    /** x of the mouse over the pill, or -1 when it is not over it. */
    int hoverX = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetPill)
};
} // namespace qv::uikit
