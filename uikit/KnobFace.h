#pragma once

// Drawing of every rotary control. uikit::Look::drawRotarySlider draws the knob through a
// per-slider image cache (kept in the slider's "knobPicture" property); drawKnobFace draws it
// directly. What a knob shows beyond its value comes from the slider's component properties:
//   "big" (bool)          the big layout: a ring of 41 ticks lit to the value
//   "macroColour" (int)   value arc in this ARGB colour; thicker track, moved out
//   "fromEnd" (bool)      value arc from the end of the sweep
//   "bipolar" (bool)      value arc from the middle of the sweep
//   "learn" (int)         dashed ring in this ARGB colour (MIDI learn waiting)
//   "mods" (array)        modulation ranges, each [colour (int ARGB), from (0..1), to (0..1)]
// Angles are radians clockwise from twelve o'clock, as JUCE's rotary sliders use them.
// Message thread only.

#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
/** Draws the whole knob into g, without the cache. */
void drawKnobFace (const Palette& palette, juce::Graphics& g, float x, float y, float width, float height, float pos,
                   float startAngle, float endAngle, juce::Slider& slider);

/** The cache key drawRotarySlider builds for these arguments at the integer scale n. */
juce::String knobPictureKey (const Palette& palette, int x, int y, int width, int height, int n, float pos,
                             float startAngle, float endAngle, juce::Slider& slider);

/** The image the look last cached for this slider (null when it has none), for inspection. */
juce::Image cachedKnobImage (juce::Slider& slider);
} // namespace qv::uikit
