#pragma once

// The PROGRESSIONS page's step row of the chord/style player's panel: the current progression's
// chords on a time line (move, stretch, a double click adds one, a click opens its chord menu),
// the grid and length switches with their menus, and the edits every change goes through (a
// factory progression is kept as an edited copy among the user's own, and becomes the current
// one). The playhead runs over the row while the progression plays.
//
// The frame builds the switches in its own order (addButtons), places the row (setTop) and the
// switches beside its own, paints the row through paint(), routes its mouse here (press, drag,
// release) and calls tickPlayhead() from its timer. After an edit the row tells
// onProgressionChanged, for the frame's progression bar.
//
// Threading: message thread only. Of the processor the row reads the current progression and the
// playhead the audio thread publishes; it changes the progression and the user's progressions
// file only here, on the message thread.

#include "chords/Theory.h"
#include "styleplayer/editor/PanelFrame.h"
#include "styleplayer/editor/StepChordMenu.h"
#include "styleplayer/processor/OvlanderProcessor.h"
#include "uikit/Button.h"

#include <functional>
#include <vector>

namespace qv::styleplayer
{
class StepRow
{
public:
    StepRow (PanelFrame& frame, OvlanderProcessor& processor);

    using Placements = std::vector<chords::prog::Placement>;
    using TimelineEdit = std::function<void (Placements&, double&)>;
    using StepsEdit = std::function<void (std::vector<chords::prog::Step>&)>;

    /** The grid and length switches with their hints and clicks. */
    void addButtons (juce::Component& host);
    /** The row's top edge on the page (the row is 500 x 84 from x 300). */
    void setTop (int y) noexcept { rowTop = y; }
    int top() const noexcept { return rowTop; }
    void paint (juce::Graphics&);
    /** The playhead repainted while it moves (or once more as it stops). */
    void tickPlayhead (bool libraryOpen);

    /** The mouse over the row, as the frame routes it; each true when the row took the event. */
    bool press (const juce::MouseEvent&);
    void drag (const juce::MouseEvent&);
    bool release (const juce::MouseEvent&);
    /** 1: the right edge of a chord, 3: its left edge, 0: its middle or none; stepIndex is the
        chord's step (-1: none). */
    int hitStep (juce::Point<int> p, int& stepIndex) const;

    void editTimeline (const TimelineEdit& edit);
    void editProgression (const StepsEdit& edit);
    static void addStepEdit (Placements& placements, double& total, double start, double length);
    static void setLengthBars (Placements& placements, double& total, double bars);
    void refreshLabels();
    void showGridMenu();
    void showLengthMenu();
    void applyGridChoice (int result);
    void applyLengthChoice (int result);

    /** The chord menu of a step (StepChordMenu), and what a pick does. */
    juce::PopupMenu buildStepMenu (int stepIndex) const;
    void showStepMenu (int stepIndex);
    void applyStepMenuChoice (int stepIndex, int choice);

    /** The step whose menu is open (-1: none). */
    int menuStepShown() const noexcept { return menuStep; }

    std::function<void()> onProgressionChanged;

    uikit::Button gridButton { "grid: 1/4" }, lengthButton { "4 bars" };

private:
    double beatAtX (float x) const;
    double totalBeats() const;
    int intParam (const char* id) const { return (int) frame.paramValue (id); }
    /** The key the row names its chords in: the key with the transpose. */
    int shownKey() const;
    void repaintRow();

    PanelFrame& frame;
    OvlanderProcessor& processor;
    int menuStep = -1, rowTop = 436;
    double gridBeats = 1.0;
    int dragStep = -1, dragMode = 0, dragNeighbour = -1;
    double dragNeighbourStart = 0, dragNeighbourLength = 0, grabOffset = 0, dragStart = 0, dragLength = 0, pressBeat = 0;
    bool dragMoved = false;
    double shownPlayhead = -1.0;

    JUCE_DECLARE_NON_COPYABLE (StepRow)
};
} // namespace qv::styleplayer
