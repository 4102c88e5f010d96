/*
 * Turns vertical drags on a ring-shaped hit area into depth values, handed on through callbacks
 * that may each be unset.
 */
#include "sampler/editor/move/RingGrab.h"

namespace qv::sampler
{
RingGrab::RingGrab()
{
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

RingGrab::~RingGrab() = default;

void RingGrab::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    dragStartDepth = getDepth != nullptr ? getDepth() : 0.0f;
    if (onGesture != nullptr)
        onGesture (true);
}

void RingGrab::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // Measured from the press, not from the last event, so rounding does not add up: from 0.5, a
    // drag 60 pixels up gives 0.5 + 60 / 120 = 1.0, and going further stays at 1.
    const float depth = juce::jlimit (-1.0f, 1.0f, dragStartDepth - (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y) / 120.0f);
    if (setDepth != nullptr)
        setDepth (depth);
}

void RingGrab::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu() && onGesture != nullptr)
        onGesture (false);
}

void RingGrab::mouseDoubleClick (const juce::MouseEvent&)
{
    if (setDepth != nullptr)
        setDepth (0.5f);
}

bool RingGrab::hitTest (int x, int y)
{
    const float d = juce::Point<float> ((float) x, (float) y).getDistanceFrom ({ (float) getWidth() / 2.0f, (float) getHeight() / 2.0f });
    return d >= innerRadius && d <= outerRadius;
}
} // namespace qv::sampler
