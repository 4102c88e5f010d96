#pragma once

// A room of the sampler's panel: the named child component in which one area of the window
// builds its controls (the kit controls, the sound controls, the key strip and wave view, the
// MOVE page, the browse area, the record and outputs area, the preset overlay, the chords page,
// the steps view). The frame places every room by its layout table (PanelLayout.h), shows the
// rooms the page and the open views ask for and hides the others, and hands each room its share
// of the frame's one timer and of the page changes. An area derives its room from this class and
// the panel adopts it under the room's name (TembrixFrame::adoptRoom).
//
// Threading: message thread only. refresh() runs on every tick of the panel's timer: it reads
// only atomics and message-thread state of the processor, and once settled allocates nothing.

#include "sampler/editor/Pages.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv::sampler
{
/** What the frame's tick has taken from the processor for everybody, once per tick. */
struct PanelTick
{
    float peakLeft = 0.0f, peakRight = 0.0f; // output peaks since the last tick (taken by exchange)
    int soundingVoices = 0;
    int quietTicks = 0;          // consecutive ticks with no voice and the output under 0.0001
    juce::uint32 nowMs = 0;      // the millisecond counter
    bool overlayOpen = false;    // the preset overlay covers the page

    /** The views that animate stop once the sound has been quiet for more than five seconds. */
    bool animating() const noexcept { return quietTicks <= 150; }
};

class Room : public juce::Component, public juce::DragAndDropTarget
{
public:
    /** The area the room belongs to (its layout rows name the room, the area groups them). */
    Room (const juce::String& name, const juce::String& area);
    ~Room() override;

    /** The room's share of every tick, shown or hidden. */
    virtual void refresh (const PanelTick&) {}
    /** After every page change (the frame has laid out already). */
    virtual void pageShown (const Page&) {}
    /** The kit's sounds or the picked sound changed. */
    virtual void kitChanged() {}

    /** Places a child of the room at bounds given in the panel's design coordinates, so an area
        can keep the positions of the panel's layout whichever room holds them. */
    void placeInPanel (juce::Component& child, juce::Rectangle<int> panelBounds);

    /** Drops on a room's children that none of them takes go to the panel's drop hooks (a
        source dot dropped on a knob). */
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    const juce::String area;

    /** How many ticks have reached the room: a room without controls proves with it that the
        frame's timer feeds it. */
    int ticks = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Room)
};
} // namespace qv::sampler
