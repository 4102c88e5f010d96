#pragma once

// The coloured dot of a modulation source, dragged onto a knob to make the knob move: a faint
// disc, a ring and a centre that breathes with the source's output. A drag of 4 pixels or more
// starts "lfo:" and the source number through the nearest drag-and-drop container; a release
// without a drag inside the dot is a click. Every product's LFO dots are these.
//
// Threading: message thread only; the level getter reads what the audio thread publishes.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
class SourceDot : public juce::Component
{
public:
    /** ringThickness: the outline's width in pixels. */
    SourceDot (int source, juce::Colour colour, float ringThickness);
    ~SourceDot() override;

    const int source;
    const juce::Colour colour;
    const float ringThickness;
    /** The source's output now, -1..1; empty reads as 0. */
    std::function<float()> level;
    std::function<void()> onClick;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** "lfo:" followed by the source number. */
    static juce::String dragDescription (int source);
    /** The source of a drag description, 0..sources-1; -1 when it is none of ours. */
    static int sourceOfDrag (const juce::var& description, int sources);

private:
    bool dragStarted = false;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourceDot)
};
} // namespace qv::uikit
