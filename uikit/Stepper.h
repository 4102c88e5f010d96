#pragma once

// uikit::Stepper, a value with "<" and ">" arrows that steps a choice, integer or float parameter
// and, on a choice parameter, opens a menu of the choices.
//
// Threading: message thread only; the attachment brings host changes to the message thread.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class Stepper : public juce::Component
{
public:
    Stepper (juce::AudioProcessorValueTreeState& state, const juce::String& paramId, const juce::String& name,
             const juce::String& hint, bool showShape = false);
    ~Stepper() override;

    /** Steps the parameter by delta as one complete gesture (choices and integers by whole
        values, other parameters by delta / (steps - 1) of their range), clamped to its range. */
    void step (int delta);

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    juce::String paramId, name, hint;
    bool compact = true;     // arrows at both ends, value centred; false: name left, value with arrows right
    bool showShape = false;  // draw the value's icon (shapePath of its text) before it, compact only
    juce::RangedAudioParameter* param = nullptr;

private:
    void showChoiceMenu();

    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_WEAK_REFERENCEABLE (Stepper)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Stepper)
};
} // namespace qv::uikit
