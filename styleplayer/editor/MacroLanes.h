#pragma once

// The MACROS page's step lanes: a lane of up to sixteen steps under each of the three macros,
// moving what the macro maps in time with the song. Each lane's on, step length, glide and length
// buttons; its steps drawn and dragged by the mouse, split by a right click, filled with a
// pattern; the step playing marked as the audio thread moves it.
//
// Owned by the macros area, which builds the buttons in the frame's order (addButtons), shows and
// places them (hideButtons, layout), paints the lanes (paint), routes the mouse (press, drag,
// release) and ticks them while they show.
//
// Threading: message thread only. The lanes are the macro model's atomics: the area stores a
// step's value or a lane's settings and publishes the lanes; the audio thread reads and steps them.

#include "framework/mod/Model.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"

#include <array>
#include <vector>

namespace qv::styleplayer
{
class MacroLanes
{
public:
    MacroLanes (PanelFrame& frame, OvlanderProcessor& processor);

    /** Lane m's buttons with their hints. */
    void addButtons (juce::Component& host, int m);
    void wireActions();
    void hideButtons();
    void layout();
    /** The lanes, and under each lane's name how much its macro moves. */
    void paint (juce::Graphics&, const uikit::Palette&, const std::vector<mod::MacroLink>& links) const;
    /** The step marks moved by the audio thread repainted. */
    void tick();

    /** The mouse, as the macros area routes it (each true when the lanes took the event). */
    bool press (const juce::MouseEvent&, juce::Point<int> p);
    bool drag (juce::Point<int> p);
    bool release();

    void refresh();
    void setLaneStepAt (int macro, juce::Point<int> p);
    juce::PopupMenu buildLaneStepMenu (int macro, int step) const;
    void showLaneStepMenu (int macro, int step);
    void applyLaneStepChoice (int macro, int step, int result);
    void fillStepLane (int macro, int pattern);
    void showLaneLengthMenu (int macro);

    std::array<uikit::Button, 3> laneOnButtons, laneRateButtons, laneLengthButtons, laneGlideButtons;

private:
    PanelFrame& frame;
    OvlanderProcessor& processor;
    int draggingLane = -1;
    int shownLaneStep[3] { -2, -2, -2 };

    JUCE_DECLARE_NON_COPYABLE (MacroLanes)
};
} // namespace qv::styleplayer
