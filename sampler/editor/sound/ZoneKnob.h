#pragma once

// The knob of one value of the picked sound: a rotary dial that is bound to no parameter; the
// owner gives it the value's range and text, pushes values in with setValue and hears changes
// through onChange, and one drag through onGesture (true at its start, false at its end), which
// the owner turns into one undo step. A dot above the dial says the value is the sound's own.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler
{
class ZoneKnob : public juce::Component
{
public:
    ZoneKnob (const juce::String& caption, const juce::String& hint, double minimum, double maximum, double start,
              double centre, double step, std::function<juce::String (double)> textOf);
    ~ZoneKnob() override;

    /** Shows a value that came from the sound; ignored while the user holds the dial. */
    void setValue (double v);
    double value() const { return dial.getValue(); }
    /** The value's text as the hint line and the caption under a held dial show it. */
    juce::String valueText() const;
    void updateHint();
    /** Places the knob by its dial's centre and radius, in its parent's coordinates. */
    void place (int cx, int cy, int radius);
    /** The knob's value is the sound's own setting (the dot). */
    void setOwn (bool own);
    bool isOwn() const noexcept { return own; }

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Slider dial;
    const juce::String caption, hintText;
    const double start;
    std::function<juce::String (double)> textOf;
    std::function<void (double)> onChange;
    std::function<void (bool)> onGesture;
    int radius = 19;

private:
    bool own = false;
    // What the sound gave last: a value off the dial's steps is pushed again on every refresh,
    // and must not be shown (and its text made) again each time.
    double lastPushed = std::numeric_limits<double>::quiet_NaN();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZoneKnob)
};
} // namespace qv::sampler
