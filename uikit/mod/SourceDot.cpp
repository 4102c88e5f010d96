#include "uikit/mod/SourceDot.h"

namespace qv::uikit
{
SourceDot::SourceDot (int sourceIndex, juce::Colour c, float ring) : source (sourceIndex), colour (c), ringThickness (ring)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
}

SourceDot::~SourceDot() = default;

juce::String SourceDot::dragDescription (int s)
{
    return "lfo:" + juce::String (s);
}

int SourceDot::sourceOfDrag (const juce::var& description, int sources)
{
    const auto text = description.toString();
    if (! text.startsWith ("lfo:"))
        return -1;
    const auto rest = text.substring (4);
    if (rest.length() != 1 || ! juce::CharacterFunctions::isDigit (rest[0]))
        return -1;
    const int index = rest.getIntValue();
    return index >= 0 && index < sources ? index : -1;
}

void SourceDot::paint (juce::Graphics& g)
{
    const auto outer = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (colour.withAlpha (0.25f));
    g.fillEllipse (outer);
    g.setColour (colour);
    g.drawEllipse (outer.reduced (1.0f), ringThickness);
    const float l = level != nullptr ? juce::jlimit (-1.0f, 1.0f, level()) : 0.0f;
    const float d = 2.0f * (0.22f + 0.08f * l) * std::max (0.0f, (float) getWidth() - 4.0f);
    g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (getLocalBounds().toFloat().getCentre()));
}

void SourceDot::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void SourceDot::mouseDrag (const juce::MouseEvent& e)
{
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) < 4)
        return;
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr || container->isDragAndDropActive())
        return;
    dragStarted = true;
    juce::Image image (juce::Image::ARGB, 28, 28, true);
    {
        juce::Graphics g (image);
        g.setColour (colour);
        g.fillEllipse (2.0f, 2.0f, 24.0f, 24.0f);
    }
    container->startDragging (dragDescription (source), this, juce::ScaledImage (image));
}

void SourceDot::mouseUp (const juce::MouseEvent& e)
{
    const bool wasDrag = dragStarted;
    dragStarted = false;
    if (! wasDrag && ! e.mods.isPopupMenu() && onClick != nullptr && getLocalBounds().contains (e.getPosition()))
        onClick();
}
} // namespace qv::uikit
