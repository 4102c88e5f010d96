#pragma once

// uikit::Knob, the family's rotary control: a juce::Slider bound to one parameter, laid out as a
// square at the top, with its caption (or, while the slider is hovered or dragged, the value
// text) under it. The look draws the slider (KnobFace.h).
//
// Threading: message thread only; the slider attachment brings parameter changes from other
// threads to the message thread.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& paramId, const juce::String& label,
          const juce::String& hint);
    ~Knob() override;

    /** Normal style: face radius `radius` centred on (cx, cy); bounds (cx - 60, cy - radius - 22,
        120, 2 radius + 56). */
    void place (int cx, int cy, int radius);
    /** Normal style at the knob's home position, the top right of a 1120-wide panel. */
    void placeHome();
    /** Big style (the flag and the slider property "big" set), laid out again and repainted;
        the owner gives the bounds. */
    void makeBig();

    /** The bound parameter's current value text; empty without a parameter. Made again only when
        the value changed: the hint line asks for it on every tick while the pointer rests here. */
    juce::String valueText() const;

    /** Stores the text as the knob's label (the component's own name is left alone). */
    void setName (const juce::String& newName) override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** True while the slider is hovered or dragged: the caption shows the value then. */
    bool showsValue() const { return sliderHovered || dragging; }

    juce::Slider slider;
    juce::String paramId, label, hint;
    bool big = false;
    int radius = 19;
    juce::RangedAudioParameter* param = nullptr;

    // The knob listens to its slider's mouse events (it takes none itself) to know when the
    // slider is hovered.
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:

    std::unique_ptr<juce::SliderParameterAttachment> attachment;
    bool sliderHovered = false, dragging = false;
    // What valueText last made its text for: the parameter and its normalised value (none yet).
    mutable const juce::RangedAudioParameter* textMadeFrom = nullptr;
    mutable float textMadeFor = 0.0f;
    mutable juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace qv::uikit
