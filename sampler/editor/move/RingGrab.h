#pragma once

// The invisible depth ring laid over a knob a modulation source moves: dragged up or down it sets
// the route's depth (120 pixels span a depth of 1), a double click puts it back to 0.5. Only the
// ring band takes the mouse; the knob's centre stays the knob's.
//
// Threading: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler
{
class RingGrab : public juce::Component
{
public:
    RingGrab();
    ~RingGrab() override;

    juce::String target;
    int source = 0;
    float innerRadius = 0.0f, outerRadius = 0.0f;
    std::function<float()> getDepth;
    std::function<void (float)> setDepth;
    /** A drag's start and end (one undo step around it). */
    std::function<void (bool starting)> onGesture;
    float dragStartDepth = 0.0f;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    bool hitTest (int x, int y) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RingGrab)
};
} // namespace qv::sampler
