#pragma once

// The step view's drawing: the header's captions and values, the column heads, the playing-step
// cursor, one line per visible row (name, key, mute and solo, the step cells, the volume knob and
// the output), the scroll thumb and the drop strip. Reads the view, the store and the kit and
// changes nothing. Colours come from the palette of the nearest look, looked up at every paint.
//
// Threading: message thread only (painting).

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
class StepsView;

void paintStepsView (juce::Graphics& g, const StepsView& view);

/** A downward chevron after a value that opens a menu. */
void drawChevron (juce::Graphics& g, float x, float y, juce::Colour colour);

/** The step view's named colours for one palette. */
struct StepColours
{
    juce::Colour text, dim, cell, selected, lit, ink, beat;
    bool dark = true;
};
StepColours stepColoursOf (const juce::Component& c);

/** The label a lit cell shows: the chance, else the rolls, else the flam; empty for a plain hit. */
juce::String cellLabel (int chance, int rolls, bool flam);
} // namespace qv::sampler
