#include "uikit/mod/RingGrab.h"

namespace qv::uikit
{
RingGrab::RingGrab() = default;
RingGrab::~RingGrab() = default;

bool RingGrab::hitTest (int x, int y)
{
    const auto d = getLocalBounds().toFloat().getCentre().getDistanceFrom ({ (float) x, (float) y });
    return d >= innerRadius && d <= outerRadius;
}

void RingGrab::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    float radius = arcRadius;
    for (const auto& arc : arcs)
    {
        if (auto* a = arc.getArray(); a != nullptr && a->size() >= 3)
        {
            const float start = 1.25f * juce::MathConstants<float>::pi + 1.5f * juce::MathConstants<float>::pi * (float) (double) (*a)[1];
            const float end = 1.25f * juce::MathConstants<float>::pi + 1.5f * juce::MathConstants<float>::pi * (float) (double) (*a)[2];
            juce::Path p;
            p.addCentredArc (c.x, c.y, radius, radius, 0.0f, start, end + 0.02f, true);
            g.setColour (juce::Colour ((juce::uint32) (juce::int64) (*a)[0]));
            g.strokePath (p, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
        radius -= 5.0f;
    }
}

void RingGrab::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    if (e.mods.isPopupMenu())
    {
        if (onMenu != nullptr)
            onMenu();
        return;
    }
    startDepth = getDepth != nullptr ? getDepth() : 0.0f;
    dragging = true;
    if (onGesture != nullptr)
        onGesture (true);
}

void RingGrab::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging || setDepth == nullptr)
        return;
    // Up raises the depth: 120 pixels span a depth of 1.
    setDepth (juce::jlimit (-1.0f, 1.0f, startDepth - (float) juce::roundToInt (e.position.y - e.mouseDownPosition.y) / 120.0f));
}

void RingGrab::mouseUp (const juce::MouseEvent&)
{
    if (! dragging)
        return;
    dragging = false;
    if (onGesture != nullptr)
        onGesture (false);
}

void RingGrab::mouseDoubleClick (const juce::MouseEvent&)
{
    if (setDepth != nullptr)
        setDepth (defaultDepth != nullptr ? defaultDepth() : 0.5f);
}
} // namespace qv::uikit
