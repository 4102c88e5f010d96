#pragma once

// The kick panel's hit pad: plays one kick without MIDI. A press calls the click callback once
// (the panel raises the processor's hit request there); a release plays nothing.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::kick
{
class HitButton : public juce::Component
{
public:
    HitButton();
    ~HitButton() override;

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    bool pressed = false;
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HitButton)
};
} // namespace qv::kick
