/*
 * Gives a room its identity, converts panel coordinates to its own, and passes drops on to the
 * hooks of the frame above it; outside a TembrixFrame it takes no drops.
 */
#include "sampler/editor/Room.h"

#include "sampler/editor/TembrixFrame.h"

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
    // The room must have its own position first: in a room at 264, 390, panel point 300, 400
    // becomes 36, 10.
    child.setBounds (panelBounds - getPosition());
}

bool Room::isInterestedInDragSource (const SourceDetails& d)
{
    if (auto* frame = findParentComponentOfClass<TembrixFrame>())
        for (const auto& hook : frame->dropHooks())
            if (hook.wants != nullptr && hook.wants (d.description))
                return true;
    return false;
}

void Room::itemDropped (const SourceDetails& d)
{
    if (auto* frame = findParentComponentOfClass<TembrixFrame>())
        for (const auto& hook : frame->dropHooks())
            if (hook.wants != nullptr && hook.wants (d.description))
            {
                if (hook.dropped != nullptr)
                    hook.dropped (d, *this);
                // The first hook that wants the drop ends the search, even if it has no dropped
                // callback.
                return;
            }
}
} // namespace qv::sampler
