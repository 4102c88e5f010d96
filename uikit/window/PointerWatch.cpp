#include "uikit/window/PointerWatch.h"

namespace qv::uikit
{
PointerWatch::PointerWatch (juce::Component& t) : top (t) { top.addMouseListener (this, true); }

PointerWatch::~PointerWatch() { top.removeMouseListener (this); }

void PointerWatch::seen (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (&top).getPosition();
    // A drag keeps sending events to the pressed control after the pointer has left the panel.
    if (top.getLocalBounds().contains (p))
        at = p;
    else
        at.reset();
}

std::optional<juce::Point<int>> PointerWatch::positionIn (const juce::Component& c) const
{
    if (! at.has_value())
        return std::nullopt;
    // Over c as JUCE means it: the component under the pointer is c or inside it, so that a
    // control covered by an overlay or hidden on another page is not.
    auto* under = top.getComponentAt (*at);
    if (under == nullptr || (under != &c && ! c.isParentOf (under)))
        return std::nullopt;
    return c.getLocalPoint (&top, *at);
}

bool PointerWatch::isOver (const juce::Component& c) const { return positionIn (c).has_value(); }
} // namespace qv::uikit
