#pragma once

// uikit::Seg, the two-way switch: one pill split into two labelled halves, bound to an on/off
// parameter; the half that stands for the parameter's state is filled with the accent.
//
// Threading: message thread only; the attachment brings host changes to the message thread and
// repaints the switch on every change of the parameter.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
class Seg : public juce::Component
{
public:
    /** leftIsOn false: the left half stands for the parameter off and the right half for on;
        true swaps them. A parameter id the state does not know leaves the switch unbound. */
    Seg (juce::AudioProcessorValueTreeState& state, const juce::String& paramId, const juce::String& name,
         const juce::String& hint, const juce::String& leftLabel, const juce::String& rightLabel,
         bool leftIsOn = false);
    ~Seg() override;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;

    /** The parameter's on state (normalised value above 0.5); false when unbound. */
    bool isOn() const;

    juce::String paramId, name, hint;
    float split = 0.5f;                 // the left half's share of the width
    std::function<void (bool)> onChange; // called with the new on state after a click changed it
    juce::String leftLabel, rightLabel;
    bool leftIsOn = false;
    juce::RangedAudioParameter* param = nullptr;

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Seg)
};
} // namespace qv::uikit
