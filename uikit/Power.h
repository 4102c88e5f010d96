#pragma once

// uikit::Power, the header's power button: the product's bypass parameter as a rounded square,
// accent while the plug-in runs and grey while it is bypassed.
//
// Threading: message thread only; the attachment (made without an undo manager) repaints the
// button and its parent on every change of the parameter.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class Power : public juce::Component
{
public:
    Power (juce::AudioProcessorValueTreeState& state, const juce::String& paramId);
    ~Power() override;

    void paint (juce::Graphics&) override;
    /** A release inside sets the parameter to 1 when it is below 0.5, else to 0, as one gesture. */
    void mouseUp (const juce::MouseEvent&) override;

    juce::RangedAudioParameter* param = nullptr;

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Power)
};
} // namespace qv::uikit
