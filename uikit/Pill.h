#pragma once

// uikit::Pill, a toggle bound to an on/off parameter, drawn by uikit::Look::drawToggleButton. Its
// button text is its name; its component id is the parameter id.
//
// Threading: message thread only; the attachment brings host changes to the message thread.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class Pill : public juce::ToggleButton
{
public:
    Pill (juce::AudioProcessorValueTreeState& state, const juce::String& paramId, const juce::String& name,
          const juce::String& hint);
    ~Pill() override;

    juce::String paramId, hint;

private:
    std::unique_ptr<juce::ButtonParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Pill)
};
} // namespace qv::uikit
