#pragma once

// The invisible depth ring laid over a knob a modulation source moves: dragged up or down it sets
// the route's depth (120 pixels span a depth of 1), a right click asks for the knob's modulation
// menu, a double click sets the default depth. Only the ring band takes the mouse, so the knob's
// centre stays the knob's. It draws arcs only when given some: on a knob the knob draws them from
// its "mods".
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::uikit
{
class RingGrab : public juce::Component
{
public:
    RingGrab();
    ~RingGrab() override;

    juce::String target;
    int source = 0;
    float innerRadius = 0.0f, outerRadius = 0.0f;
    juce::Array<juce::var> arcs;
    float arcRadius = 0.0f;
    std::function<float()> getDepth;
    std::function<void (float)> setDepth;
    std::function<void (bool)> onGesture;
    std::function<void()> onMenu;
    /** What a double click sets; empty: 0.5. */
    std::function<float()> defaultDepth;
    float startDepth = 0.0f;
    bool dragging = false;

    bool hitTest (int x, int y) override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RingGrab)
};
} // namespace qv::uikit
