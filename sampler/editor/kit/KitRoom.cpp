/*
 * Keeps the knobs by parameter id and moves children to places given in the panel's coordinates,
 * by taking off the room's own origin; placing a child also makes it visible.
 */
#include "sampler/editor/kit/KitRoom.h"

#include "sampler/editor/TembrixFrame.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qv::sampler
{
KitRoom::KitRoom (TembrixFrame& p, const juce::String& name, juce::Point<int> at, const juce::String& areaName)
    : Room (name, areaName), panel (p), origin (at)
{
}

KitRoom::~KitRoom() = default;

uikit::Knob& KitRoom::makeKnob (const juce::String& id, const juce::String& caption, const juce::String& hint)
{
    auto made = std::make_unique<uikit::Knob> (panel.services().parameters(), id, caption, hint);
    addAndMakeVisible (*made);
    auto& slot = knobs[id];
    slot = std::move (made); // the one made before goes with its old slot value
    return *slot;
}

uikit::Knob* KitRoom::knob (const juce::String& id) const
{
    const auto it = knobs.find (id);
    return it != knobs.end() ? it->second.get() : nullptr;
}

void KitRoom::placeKnob (const juce::String& id, int cx, int cy, int radius)
{
    if (auto* k = knob (id))
    {
        k->place (cx - origin.x, cy - origin.y, radius);
        k->setVisible (true);
    }
}

void KitRoom::place (juce::Component& c, juce::Rectangle<int> panelBounds)
{
    // Only the position shifts: with an origin of (260, 540), a rectangle at (300, 600) lands at
    // (40, 60) with its size unchanged.
    c.setBounds (panelBounds - origin);
    c.setVisible (true);
}
} // namespace qv::sampler
