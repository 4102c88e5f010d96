#pragma once

// uikit::ModeSwitch, the header's dark/light switch: a moon tile at x 0 and a sun tile at x 44.
// Message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
class ModeSwitch : public juce::Component
{
public:
    ModeSwitch();
    ~ModeSwitch() override;

    void paint (juce::Graphics&) override;
    /** Inside: x <= 40 chooses dark, further right light; a change repaints and calls onChange. */
    void mouseUp (const juce::MouseEvent&) override;

    bool dark = true;
    std::function<void (bool dark)> onChange;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModeSwitch)
};
} // namespace qv::uikit
