#pragma once

// QuietChoice, the chords page's compact choice bound to one parameter: a menu of its values, or
// arrows either side of the value. It follows the parameter both ways; its own changes reach the
// host as complete gestures.
//
// Threading: message thread only.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler::chordspage
{
class QuietChoice : public juce::Component
{
public:
    QuietChoice (juce::AudioProcessorValueTreeState& tree, const juce::String& paramId, const juce::String& name,
                 const juce::String& hint, bool menu);
    ~QuietChoice() override;

    /** The parameter's value as a whole index of its range. */
    int index() const;
    /** Clamped to the range, set as one complete gesture; then onChange and a repaint. */
    void setIndex (int i);
    int lastIndex() const;

    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    std::function<void()> onChange;
    const bool menu;
    juce::RangedAudioParameter* const parameter;

private:
    std::unique_ptr<juce::ParameterAttachment> attachment;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuietChoice)
};
} // namespace qv::sampler::chordspage
