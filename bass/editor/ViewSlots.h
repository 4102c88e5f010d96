#pragma once

// The bass panel's named slots for the views this folder's other files build: "layer" (the fit
// view), "bands" (the band split view), "lfo" (the big LFO view), "lfodock" (the three LFO dots by
// the hint line) and "lanes" (the macro step lanes). A slot owns its view; every layout hides the
// views and places those the current page has room for.
//
// Contract: the frame owns the slots and is the views' parent; handing a view over (adopt) lays
// the frame out again. Threading contract: message thread only.

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>

namespace qv::bass::bassui
{
class ViewSlots
{
public:
    explicit ViewSlots (juce::Component& frame);
    ~ViewSlots();

    void adopt (const juce::String& name, std::unique_ptr<juce::Component> view);
    juce::Component* view (const juce::String& name) const;
    /** The slot's area in the current layout (design units); empty where it is not shown. */
    juce::Rectangle<int> area (const juce::String& name) const;
    /** Shows the slot's view in that area. */
    void place (const juce::String& name, juce::Rectangle<int> area);
    void hideAll();
    void clear();

private:
    struct Slot
    {
        std::unique_ptr<juce::Component> view;
        juce::Rectangle<int> area;
    };
    juce::Component& frame;
    std::map<juce::String, Slot> slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewSlots)
};
} // namespace qv::bass::bassui
