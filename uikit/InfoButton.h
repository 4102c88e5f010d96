#pragma once

// sui::InfoButton, the round "i" button of the header that opens the About overlay.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace sui
{
class InfoButton : public juce::Component
{
public:
    InfoButton();
    ~InfoButton() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    std::function<void()> onClick;
    bool hovered = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoButton)
};
} // namespace sui
