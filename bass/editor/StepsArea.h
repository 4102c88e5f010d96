#pragma once

// The bass panel's steps area: the buttons of each macro's step lane (on, rate, glide, length)
// and the edits of the lanes themselves (a drag over a lane, the step menu), each one undo step.
//
// Contract: the frame owns the area and the lanes view (a named slot of its own) and outlives
// both; it builds the area once its views exist (build), places the buttons where its pages show
// them, and ticks the area in its timer. Menus go through Links::showMenu; what the buttons say
// depends on whether the frame shows all controls (Links::allControlsShown).
//
// Threading contract: message thread only. Lane fields are single atomic stores, published to the
// audio thread after each edit.

#include "bass/editor/MacrosUi.h"
#include "bass/processor/GruntelProcessor.h"
#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace qv::bass::bassui
{
class StepsArea
{
public:
    struct Links
    {
        std::function<void (juce::PopupMenu, juce::Component* target, std::function<void (int)>)> showMenu;
        std::function<bool()> allControlsShown;
    };

    StepsArea (GruntelProcessor& processor, juce::Component& frame, Links links);

    /** Wires the lanes view (may be null) for its edits and step menu. */
    void attachLanes (StepLanes* lanes);
    /** Makes the lane buttons, hidden on the frame. */
    void build();
    /** The buttons' captions and colours from the lanes and the macros' names. */
    void refreshLaneButtons();
    /** One undo step around a lane edit made by a click or a menu. */
    void editLane (const std::function<void()>& edit);
    /** The macros' links, names or lanes moved by undo, a preset or a restored state. */
    void linksMoved();
    /** Follows a lane changed elsewhere (the host, undo) on the buttons and the lanes view. */
    void tick();
    void hideAll();

    std::array<uikit::Button, 3> stepOnButtons, stepRateButtons, stepLengthButtons, stepGlideButtons;

private:
    void laneEdited();
    void repaintLanes();

    GruntelProcessor& processor;
    juce::Component& frame;
    Links links;
    StepLanes* stepLanes = nullptr;
    std::array<int, 3> shownLaneButtons { -1, -1, -1 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepsArea)
};
} // namespace qv::bass::bassui
