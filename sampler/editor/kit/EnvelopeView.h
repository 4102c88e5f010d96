#pragma once

// EnvelopeView, the kit's amplitude envelope as a shape with three dots to drag: attack (its time
// along x), decay and sustain (the decay time along x, the sustain level along y) and release
// (its time along x, always on the bottom line). It edits "attack", "decay", "sustain" and
// "release" through the parameter tree; the knobs of the same parameters follow by themselves.
// Each of the three times takes at most a quarter of the inner width, the sustain plateau 0.6 of
// a quarter.
//
// Threading: message thread only. The values are read fresh at every paint and drag step, since
// automation may move them at any time. A drag holds one gesture per parameter it moves, from the
// press to the release, so the host and the undo history see one edit.

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace qv::sampler
{
class EnvelopeView : public juce::Component
{
public:
    explicit EnvelopeView (juce::AudioProcessorValueTreeState& state);
    ~EnvelopeView() override;

    /** Where dot 0 (attack), 1 (decay and sustain) or 2 (release) sits now. */
    juce::Point<float> dotPosition (int dot) const;
    /** The dot nearer than 14 pixels to the point (the first on a tie), else -1. */
    int dotAt (juce::Point<float> p) const;
    /** Moves the dot's parameters as if it were dragged to p (inside a gesture the caller holds). */
    void dragDot (int dot, juce::Point<float> p);

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    int draggedDot = -1;
    /** Where the last paint put its labels. */
    std::vector<juce::Rectangle<float>> labelBoxes;

private:
    float quarter() const { return juce::jmax ((float) getWidth() - 20.0f, 0.0f) * 0.25f; }
    float inner() const { return juce::jmax ((float) getHeight() - 16.0f, 0.0f); }
    void gestures (int dot, bool starting);
    void paintLabels (juce::Graphics&, const juce::Point<float> (&dots)[3], const juce::Path& line);

    juce::RangedAudioParameter *attack, *decay, *sustain, *release;
    /** The line's points as the last paint laid its labels out (kept: a paint allocates none). */
    std::vector<juce::Point<float>> onLine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EnvelopeView)
};
} // namespace qv::sampler
