#include "sampler/editor/Room.h"

namespace qv::sampler
{
Room::Room (const juce::String& name, const juce::String& areaName) : area (areaName)
{
    setName (name);
    setComponentID (name);
    // An empty room takes no clicks: what lies under it stays reachable until its area fills it.
    setInterceptsMouseClicks (false, true);
}

Room::~Room() = default;

void Room::placeInPanel (juce::Component& child, juce::Rectangle<int> panelBounds)
{
    child.setBounds (panelBounds - getPosition());
}
} // namespace qv::sampler
