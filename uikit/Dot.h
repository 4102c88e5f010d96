#pragma once

// uikit::Dot, a round on/off toggle bound to a parameter. It has no name member: it describes
// itself to the hint line with the "hintName" and "hint" properties.
//
// Threading: message thread only; the attachment repaints the dot and its parent on every change.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class Dot : public juce::Component
{
public:
    /** Sets "hintName" = name and "hint" = "click to switch " + name + " on or off". */
    Dot (juce::AudioProcessorValueTreeState& state, const juce::String& paramId, const juce::String& name);
    ~Dot() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    juce::Colour colour { 0x00000000 }; // fully transparent means the palette's accent
    juce::RangedAudioParameter* param = nullptr;

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dot)
};
} // namespace qv::uikit
