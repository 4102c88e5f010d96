#pragma once

// The three macro step lanes of the MOVE page's STEPS tab, one under the other: 16 steps of 20
// pixels, 22 apart, a value band of 50 pixels, lanes 58 apart. A press draws the value under the
// pointer (a drag keeps drawing, clamped to the lane; one undo step per stroke), a right click
// opens the step's menu (split it, or fill the whole lane). The lane buttons' menus are here too.
//
// Threading: message thread only. Every store into a lane is one atomic store and the lanes are
// published after each edit; the audio thread may read a fill half done.

#include "uikit/Button.h"

#include <array>

namespace qv::sampler
{
class TembrixFrame;

class StepLanes : public juce::Component
{
public:
    explicit StepLanes (TembrixFrame& panel);
    ~StepLanes() override;

    /** Where the lanes lie in the panel's design coordinates (before the panel's shift). */
    static constexpr int left = 381, top = 579, width = 358, height = 172;
    /** The first step's x and the top of lane 0's value band, in the view. */
    static constexpr int stepX = 3, bandY = 3, pitch = 58, band = 50, stepPitch = 22, cell = 20;

    /** The lane whose band holds the point (view coordinates), -1 for none. */
    static int laneAt (juce::Point<int> p);
    /** Writes the value under p into the step (or split part) under it. */
    void dragStepValue (int lane, juce::Point<int> p);
    void showStepMenu (int lane, int step);
    void applyStepChoice (int lane, int step, int r);
    /** Pattern 1..8 into all 16 steps. */
    void fillStepLane (int lane, int pattern);

    /** The lane buttons' menus: which 0 the step length, 1 the step count, 2 the fills. */
    void showStepsMenu (int lane, int which, juce::Component* button);
    void applyStepsChoice (int lane, int which, int r);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** The tick: repaints when a lane's playing step moved. */
    void refresh();

    /** After a button menu's answer: the MOVE page's texts. */
    std::function<void()> onLanesChanged;
    int draggedLane = -1;

private:
    void repaintLane (int lane);

    TembrixFrame& panel;
    std::array<int, 3> shownSteps { -2, -2, -2 };
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepLanes)
};
} // namespace qv::sampler
