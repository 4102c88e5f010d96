#pragma once

// uikit::PointerWatch, where the pointer is over a panel, as the panel's own mouse events last
// told it. A panel's timer that asks the window system instead (Component::getMouseXYRelative,
// or isMouseOver on the component under the pointer) makes a round trip to the X server on
// every tick, and each round trip allocates its reply: with the pointer resting on a control the
// settled tick would allocate for ever. The watch listens to the events of the panel and of every
// component inside it, so it knows every move the window system delivers and asks for nothing.
//
// Threading: message thread only (mouse events and panel timers).

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace qv::uikit
{
class PointerWatch : private juce::MouseListener
{
public:
    /** Watches top and everything inside it, from now until the watch is destroyed (before top). */
    explicit PointerWatch (juce::Component& top);
    ~PointerWatch() override;

    /** Where the pointer was last seen over top, in top's coordinates; none once it has left top
        (into a pop-up menu, another window or off the panel) or before it was first seen. */
    std::optional<juce::Point<int>> position() const { return at; }

    /** True when the component under the pointer, as last seen, is c or inside c. */
    bool isOver (const juce::Component& c) const;

    /** Where the pointer is in c's coordinates (c inside top), when it is over c. */
    std::optional<juce::Point<int>> positionIn (const juce::Component& c) const;

private:
    void seen (const juce::MouseEvent&);

    void mouseEnter (const juce::MouseEvent& e) override { seen (e); }
    void mouseMove (const juce::MouseEvent& e) override { seen (e); }
    void mouseDrag (const juce::MouseEvent& e) override { seen (e); }
    void mouseDown (const juce::MouseEvent& e) override { seen (e); }
    void mouseUp (const juce::MouseEvent& e) override { seen (e); }
    // An exit is followed by the entry into the component the pointer moved to, when that is
    // still inside top; otherwise the pointer has left.
    void mouseExit (const juce::MouseEvent&) override { at.reset(); }

    juce::Component& top;
    std::optional<juce::Point<int>> at;
};
} // namespace qv::uikit
