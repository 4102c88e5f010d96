#pragma once

// The sampler's colours and the small helpers its views share (kitui): the two palettes the panel
// hands its looks (the plain one for the main look and the word controls, the panel one for the
// controls that ask for the plain look with the property "plainLook", whose light form has the
// dark ink of text on accent fills as its background), each in a dark and a light form; the
// palette a view draws in; the two colours derived from a palette; durations and note names.
//
// Threading: message thread only, like all painting. The default palette is built once under the
// compiler's thread-safe initialisation of a function-local static.

#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler::kitui
{
/** The sampler's accent: 0xffe8b130 dark, 0xffe0a526 light. */
juce::Colour accentFor (bool dark);

/** The family's set around the sampler's accent; the light form with its own paper, lines,
    fields, wash and knob colours. */
uikit::Palette makePlainPalette (bool dark);
/** The plain palette, but with the light form's background the ink of text on accent fills. */
uikit::Palette makePanelPalette (bool dark);

/** The palette of the nearest uikit::Look at or above c; the default dark one when there is none. */
const uikit::Palette& paletteOf (const juce::Component* c);

/** Text on an accent box: the background of a dark palette, 0xff2b2824 on a light one. */
juce::Colour inkOnAccent (const uikit::Palette& palette);
/** Accent-coloured text and lit buttons: the accent of a dark palette, 0xff8a6408 on a light one
    (the light accent is too pale for text on paper). */
juce::Colour onColour (const uikit::Palette& palette);

/** Under a second: whole milliseconds ("250 ms"); else seconds with two decimals ("1.50 s"). */
juce::String formatSeconds (double seconds);
/** Sharps, octave key / 12 - 2: 60 is "C3", 0 "C-2"; the key is held within 0 .. 127. */
juce::String noteName (int key);
} // namespace qv::sampler::kitui
