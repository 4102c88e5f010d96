#pragma once

// What the two host set-up guides draw and lay out alike: numbered steps (a circled number, the
// step upper-cased and wrapped beside it), the plain caption buttons of their top row, and the
// menu of DAWs behind their DAW button.
//
// Threading: message thread only.

#include "uikit/Button.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::sampler::kitui
{
struct StepStyle
{
    /** The number a step shows (0 or less: none). */
    std::function<int (int step)> numberOf;
    /** The colour a step and its number are drawn in. */
    std::function<juce::Colour (int step)> colourOf;
};

/** Draws the steps from y down, wrapped to textWidth; the y under the last one. */
float paintSteps (juce::Graphics& g, const juce::StringArray& steps, float y, float textWidth, const StepStyle& style);

/** A plain caption button of a guide's top row at x (or ending at x): 24 high at y 2, as wide as
    its upper-cased caption needs. */
void placeGuideButton (uikit::Button& button, float x, bool fromRight);

/** The DAWs, the current one ticked, under the button; chosen gets the DAW's index. */
void showDawMenu (uikit::Button& button, int current, std::function<void (int daw)> chosen);

/** "daw: " and the DAW's name in lower case. */
juce::String dawCaption (int daw);
} // namespace qv::sampler::kitui
