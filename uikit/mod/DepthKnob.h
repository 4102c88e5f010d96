#pragma once

// The depth knob of a modulation source: a bipolar dial (-1..1, double click 0.5) whose value is
// the depth of the target the source's row shows, with its caption under it, or the depth in
// percent while it is dragged. Not bound to a parameter: the owner writes the depth on change.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
/** "+" before a positive rounded percentage (halves to even), the number, then " %": 0.004 gives
    "0 %", 0.456 "+46 %". */
juce::String depthText (double depth);

class DepthKnob : public juce::Component
{
public:
    DepthKnob (const juce::String& caption, const juce::String& hint);
    ~DepthKnob() override;

    /** Radius r, bounds (cx - 50, cy - r - 22, 100, 2r + 56). */
    void place (int cx, int cy, int r);
    /** Skipped while dragged or when it differs by less than 1e-9. */
    void setValue (double v);
    double getValue() const { return dial.getValue(); }
    juce::String depthText() const;
    void refreshHint();

    void paint (juce::Graphics& g) override;
    void resized() override;

    juce::Slider dial;
    int radius = 19;
    juce::String hint;
    /** The value's text; empty: uikit::depthText. */
    std::function<juce::String (double)> valueText;
    std::function<void (double)> onChange;
    std::function<void (bool)> onGesture;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DepthKnob)
};
} // namespace qv::uikit
