#include "uikit/mod/DepthKnob.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

#include <cmath>

namespace qv::uikit
{
juce::String depthText (double depth)
{
    const int n = (int) std::nearbyint (depth * 100.0); // the default rounding mode: halves to even
    return (n > 0 ? "+" : "") + juce::String (n) + " %";
}

DepthKnob::DepthKnob (const juce::String& caption, const juce::String& hintText) : hint (hintText)
{
    setName (caption);
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    dial.setRange (-1.0, 1.0);
    dial.setDoubleClickReturnValue (true, 0.5);
    dial.setValue (0.0, juce::dontSendNotification);
    dial.onDragStart = [this]
    {
        if (onGesture != nullptr)
            onGesture (true);
        repaint();
    };
    dial.onDragEnd = [this]
    {
        if (onGesture != nullptr)
            onGesture (false);
        repaint();
    };
    dial.onValueChange = [this]
    {
        refreshHint();
        if (onChange != nullptr)
            onChange (dial.getValue());
        repaint();
    };
    addAndMakeVisible (dial);
    refreshHint();
}

DepthKnob::~DepthKnob() = default;

void DepthKnob::place (int cx, int cy, int r)
{
    radius = r;
    setBounds (cx - 50, cy - r - 22, 100, 2 * r + 56);
    resized();
}

void DepthKnob::resized()
{
    dial.setBounds (getWidth() / 2 - radius - 22, 0, 2 * radius + 44, 2 * radius + 44);
}

void DepthKnob::setValue (double v)
{
    if (dial.isMouseButtonDown() || std::abs (dial.getValue() - v) < 1e-9)
        return;
    dial.setValue (v, juce::dontSendNotification);
    refreshHint();
    repaint();
}

juce::String DepthKnob::depthText() const
{
    return valueText != nullptr ? valueText (dial.getValue()) : uikit::depthText (dial.getValue());
}

void DepthKnob::refreshHint()
{
    for (auto* c : { static_cast<juce::Component*> (this), static_cast<juce::Component*> (&dial) })
    {
        auto& props = c->getProperties();
        props.set ("hint", hint);
        props.set ("hintName", getName());
        props.set ("hintValue", depthText());
    }
}

void DepthKnob::paint (juce::Graphics& g)
{
    const auto* pal = uikit::findPalette (*this);
    if (pal == nullptr)
        return;
    const float y = (float) radius + 12.0f + (float) dial.getHeight() / 2.0f;
    if (dial.isMouseButtonDown())
    {
        const auto font = uikit::sansFont (20.0f, 0.03f);
        const float k = uikit::kerningWidth (font);
        uikit::drawText (g, depthText(), { k, y - 4.0f, std::max (0.0f, (float) getWidth() - k), 22.0f }, font, pal->back,
                       juce::Justification::centred);
    }
    else
    {
        const auto font = uikit::monoFont (10.5f, 0.12f);
        const float k = uikit::kerningWidth (font);
        uikit::drawText (g, getName().toUpperCase(), { k, y, std::max (0.0f, (float) getWidth() - k), 22.0f }, font, pal->dim,
                       juce::Justification::centred);
    }
}

} // namespace qv::uikit
