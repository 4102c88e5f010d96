/*
 * Keeps the hover flag and turns a release into onClick, asking takesClicks at that moment.
 */
#include "uikit/Clickable.h"

namespace qv::uikit
{
Clickable::Clickable() = default;
Clickable::~Clickable() = default;

void Clickable::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void Clickable::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void Clickable::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has left it.
    if (onClick && takesClicks() && getLocalBounds().contains (e.getPosition()))
        onClick();
}
} // namespace qv::uikit
