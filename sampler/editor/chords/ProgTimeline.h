#pragma once

// The PROGRESSION tab's timeline: the chords the player plays, as chips over beat and bar lines,
// with the playhead. Dragging a chord's right edge changes how long it lasts (snapped to the
// tab's grid; it plays at once and is kept as one edit on release); a click on a chord opens
// the tab's chord menu.
//
// Threading: message thread only; the playhead is read from the player's atomic.

#include "chords/Progression.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qv::sampler::chordspage
{
class ProgressionTab;
} // namespace qv::sampler::chordspage

namespace qv::sampler
{

class ProgTimeline : public juce::Component
{
public:
    explicit ProgTimeline (chordspage::ProgressionTab& tab);
    ~ProgTimeline() override;

    /** The current progression's length in beats, but at least a bar. */
    double lengthInBeats() const;
    float xForBeat (double beat) const;
    /** The step whose chord lies under x (onEdge: within 6 pixels of its right edge), or -1. */
    int chordAt (float x, bool& onEdge) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    chordspage::ProgressionTab& tab;
    int pressedIndex = -1;
    bool draggingEdge = false;
    std::vector<chords::prog::Step> stepsAtPress;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProgTimeline)
};
} // namespace qv::sampler
