#pragma once

// The hint line and the component-property protocol between a panel, its controls and the kit.
//
// Properties (juce::Component::getProperties, keys exactly as written):
//   "hintName" (String)  the view's name; its presence makes a plain component describable
//   "hintValue" (String) the value part, for views that show a value
//   "hint" (String)      the explanation
//   "paramId" (String)   the parameter a custom view stands for (MIDI learn, modulation targets)
//   "midiWait" (bool)    true while MIDI learn waits for a controller for this control's parameter
//   "midiCC" (int)       the lowest controller bound to the parameter; absent when none
//   "big", "macroColour", "fromEnd", "bipolar", "learn", "mods", "knobPicture": knob drawing
//   (KnobFace.h)
// The kit's own controls (Knob, Pill, Seg, Choice, Stepper, ShapeButton, Button) answer the hint
// walk from their members instead.
//
// Threading: message thread only (panel timers and paints).

#include "uikit/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::uikit
{
struct Hint
{
    juce::String name, value, text;

    bool isEmpty() const { return name.isEmpty() && value.isEmpty() && text.isEmpty(); }
    bool operator== (const Hint& o) const { return name == o.name && value == o.value && text == o.text; }
    bool operator!= (const Hint& o) const { return ! operator== (o); }
};

/** The hint of the control at a position in top's own coordinates (where the pointer is: see
    PointerWatch); empty when the position is outside top or nothing between the component there
    and top describes itself. Allocates nothing once the controls' texts are made. */
Hint hintAt (juce::Component& top, juce::Point<int> position);

/** Visible up to its root: what a tick asks instead of Component::isShowing, which asks the
    window system whether the window is minimised (a round trip that allocates), and which a
    panel that is not on the desktop (a snapshot, a test) would fail although a user would see it.
    A minimised window gets no pointer events, so its hint line is never asked about. */
bool isVisibleToTheRoot (const juce::Component& c);

/** The hint a single component gives by itself (no walk): empty when it describes nothing. */
Hint hintOf (juce::Component& c);

/** Name, value, an empty part and text, upper-cased, with the colon after the value (or the
    name when there is no value) when a text follows. */
juce::StringArray hintParts (const juce::String& name, const juce::String& value, const juce::String& text);

/** The one-line width of the non-empty parts, each followed by a 12-pixel gap. */
float hintWidth (const juce::StringArray& parts, const juce::Font& font);

/** The panel's hint strip: a rule on top, then the parts on one line in the largest size from
    11 down to 8.5 that fits, else wrapped at 8.5. */
void drawHint (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> box, const juce::String& name,
               const juce::String& value, const juce::String& text);

/** The "MIDI" badge while c waits for a controller, a dot when c has one, else nothing. */
void drawMidiBadge (juce::Graphics& g, juce::Component& c, const Palette& palette, juce::Rectangle<float> r);
} // namespace qv::uikit
