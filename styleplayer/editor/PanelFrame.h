#pragma once

// What an area of the chord/style player's panel may ask of the frame that owns it: the component
// its controls sit on and that it repaints, the page on show, the knobs by parameter id, the
// parameters as the panel reads and sets them, the hint line, the prompt, the menus and the look;
// and a knob added to the frame's knobs. Beside it, what the frame and its areas both draw with:
// the layers' amber and a switch row's heading. The frame (OvlanderPanel) implements it; an area holds a reference to it from its construction
// and never outlives it.
//
// Threading: message thread only.

#include "uikit/Knob.h"
#include "uikit/Look.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>

namespace qv::presetbrowser
{
class Prompt;
}

namespace qv::uikit
{
class MidiLearnUI;
class Button;
}

namespace qv::styleplayer
{
/** The colour of what is layered under the main style: the tiles' marks, the LAYERS tab. */
inline constexpr juce::uint32 amberArgb = 0xFFE8A33D;

/** A small heading the frame paints over a row of switches. */
struct SectionHeader
{
    juce::Rectangle<float> area;
    juce::String text;
};

class PanelFrame
{
public:
    using KnobMap = std::map<juce::String, std::unique_ptr<uikit::Knob>>;

    virtual ~PanelFrame() = default;

    /** The panel itself: where the areas' controls live, and what they repaint. */
    virtual juce::Component& frameComponent() = 0;
    /** The page on show, in upper case ("SOUND" ... "MACROS", "PROGRESSIONS"). */
    virtual const juce::String& shownPage() const = 0;
    /** Whether the shared library page covers the panel. */
    virtual bool libraryShown() const = 0;

    virtual uikit::Knob* knob (const juce::String& id) const = 0;
    /** A knob bound to its parameter, added hidden to the frame, which hears its mouse. */
    virtual uikit::Knob* addKnob (const juce::String& paramId, const juce::String& label, const juce::String& hintText) = 0;
    virtual const KnobMap& allKnobs() const = 0;
    /** A parameter's plain value through a cache of its atomic (0 for an unknown id). */
    virtual float paramValue (const char* id) const = 0;
    /** A parameter set to a plain value as one host gesture; flipped as an on/off. */
    virtual void setParam (const juce::String& id, float plainValue) = 0;
    virtual void flipParam (const juce::String& id) = 0;

    /** A transient message in the hint box: a heading and a sentence until the deadline. */
    virtual void showStatus (const juce::String& title, const juce::String& text, int milliseconds) = 0;
    /** The heading the hint box shows over its last status. */
    virtual const juce::String& statusHeading() const = 0;
    virtual juce::Rectangle<int> hintBounds() const = 0;
    virtual presetbrowser::Prompt& promptBox() = 0;
    /** The MIDI-learn menu's items and answers; null where the host gives no learning. */
    virtual uikit::MidiLearnUI* learnMenu() const = 0;

    /** A menu under target (asynchronous, the result delivered only while the frame exists). */
    virtual void showPopupMenu (juce::PopupMenu& menu, juce::Component* target, std::function<void (int)> onResult) = 0;
    /** A menu under target, over the screen area, or at the mouse when both are empty. */
    virtual void showMenuAt (juce::PopupMenu& menu, juce::Component* target, juce::Rectangle<int> screenArea,
                             std::function<void (int)> onResult) = 0;

    virtual const uikit::Palette& framePalette() const = 0;
    /** The colour of a switch that is on, in the palette on show. */
    virtual juce::Colour litColour() const = 0;
    /** A switch drawn lit or not, repainted only when that changed. */
    virtual void setSwitchLit (uikit::Button& b, bool on, bool dimWhenOff, juce::Colour colour) = 0;
    /** The page's controls placed again and everything repainted. */
    virtual void relayout() = 0;
    /** The big tabs placed again (their captions or the mode underline changed). */
    virtual void layoutPageTabs() = 0;
};
} // namespace qv::styleplayer
