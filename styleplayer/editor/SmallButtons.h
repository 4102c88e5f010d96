#pragma once

// The chord/style player's own small controls beside the UI kit's widgets: the header's PLAY
// button (hold to hear, click to loop), the round gear button, the style tile that can show a
// layer mark, the page tab with an on/off dot, the current progression's bar, and the chord pill
// (press to hear, drag out as a MIDI file). Each draws only under a uikit::Look and takes every
// colour from its palette; the panel sets their callbacks, and an empty callback is no action.
//
// Threading: message thread only.

#include "chords/ui/DragChip.h"
#include "uikit/Button.h"
#include "uikit/Palette.h"
#include "uikit/ShapeButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace qv::styleplayer
{
/** The pill every control here draws in: inset by 1.5, corners half its height. */
juce::Rectangle<float> pillArea (const juce::Component& c);

class PlayButton : public juce::Component
{
public:
    std::function<void()> onStart, onStop;
    /** Asked on press: true keeps the button on after release, until the next press. */
    std::function<bool()> shouldLatch;
    bool pressed = false, latched = false;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    /** Ends a press or a latch: onStop once. */
    void release();
};

class CogButton : public juce::Component, public juce::SettableTooltipClient
{
public:
    std::function<void (const juce::MouseEvent&)> onClick;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;
};

class SwitchTab : public uikit::Button
{
public:
    using uikit::Button::Button;
    /** Set: the tab shows a dot left of its text, lit while this answers true. */
    std::function<bool()> isDotLit;
    std::function<void()> onDotClick;

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
};

class StyleBox : public uikit::ShapeButton
{
public:
    using uikit::ShapeButton::ShapeButton;
    /** The style sounds as a layer under the main style. */
    bool layered = false;

    void paint (juce::Graphics&) override;
    /** The style's envelope drawn as its tile icon (61 points in the 58 x 26 icon box). */
    static juce::Path stylePath (int style);
};

/** The current progression: arrows step through the library, the name opens the picker, the
    heart marks a favourite. */
class ProgBar : public juce::Component
{
public:
    juce::String title, detail;
    bool favourite = false;
    std::function<void (int direction)> onStep;
    std::function<void()> onPick, onFavourite;

    void paint (juce::Graphics&) override;
    void mouseUp (const juce::MouseEvent&) override;
};

/** The chord pill: a shared drag chip (press to hear, pull to drag out) drawn in the player's way. */
class ChordPill : public chords::ui::DragChip
{
public:
    juce::String label;
    bool dragStyle = false, selected = false;

    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }
    void paint (juce::Graphics&) override;
};

/** The control palette: the panel's palette with the player's accent, whose light set takes a
    dark background so the header's filled controls keep their contrast. */
uikit::Palette makeControlPalette (bool dark);
} // namespace qv::styleplayer
