// The bass panel's named view slots.

#include "bass/editor/ViewSlots.h"

namespace qv::bass::bassui
{
ViewSlots::ViewSlots (juce::Component& f) : frame (f) {}

ViewSlots::~ViewSlots() = default;

void ViewSlots::adopt (const juce::String& name, std::unique_ptr<juce::Component> v)
{
    // Creates the slot on first use; place only knows names that were adopted before.
    auto& slot = slots[name];
    if (slot.view != nullptr)
        frame.removeChildComponent (slot.view.get());
    // Destroys the former view, so a pointer got earlier from view() for this name is dead from
    // here on.
    slot.view = std::move (v);
    if (slot.view != nullptr)
        frame.addChildComponent (*slot.view);
    // The new view is still hidden and without bounds; the frame's layout has to place it.
    frame.resized();
}

juce::Component* ViewSlots::view (const juce::String& name) const
{
    auto it = slots.find (name);
    return it == slots.end() ? nullptr : it->second.view.get();
}

juce::Rectangle<int> ViewSlots::area (const juce::String& name) const
{
    auto it = slots.find (name);
    return it == slots.end() ? juce::Rectangle<int>() : it->second.area;
}

void ViewSlots::place (const juce::String& name, juce::Rectangle<int> area)
{
    auto it = slots.find (name);
    if (it == slots.end())
        return;
    // Kept even when the slot holds no view, so area() still answers.
    it->second.area = area;
    if (auto* v = it->second.view.get())
    {
        v->setBounds (area);
        v->setVisible (true);
    }
}

void ViewSlots::hideAll()
{
    for (auto& [name, slot] : slots)
    {
        // Must run before the layout's place calls, or their areas would be wiped.
        slot.area = {};
        if (slot.view != nullptr)
            slot.view->setVisible (false);
    }
}

void ViewSlots::clear() { slots.clear(); }
} // namespace qv::bass::bassui
