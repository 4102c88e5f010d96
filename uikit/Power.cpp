/*
 * Shows a bypass parameter as a power button and toggles it on a mouse release. The button keeps
 * no state of its own: a click writes the parameter through the attachment, whose callback
 * repaints, and paint reads the value back.
 */
#include "uikit/Power.h"

#include "uikit/Look.h"

namespace qv::uikit
{
Power::Power (juce::AudioProcessorValueTreeState& state, const juce::String& paramId)
    : param (state.getParameter (paramId))
{
    getProperties().set ("hintName", "power");
    getProperties().set ("hint", "turns the whole plugin off, the same as your DAW's bypass");
    if (param != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*param, [this] (float) {
            repaint();
            if (auto* parent = getParentComponent())
                parent->repaint();
        });
        attachment->sendInitialUpdate();
    }
}

Power::~Power() { attachment.reset(); }

void Power::mouseUp (const juce::MouseEvent& e)
{
    if (attachment == nullptr || ! getLocalBounds().contains (e.getPosition()))
        return;
    // The attachment expects a value in the parameter's own range, hence the conversion from 0 or
    // 1. The null test on attachment covers param too, as the one exists only with the other.
    attachment->setValueAsCompleteGesture (param->convertFrom0to1 (param->getValue() < 0.5f ? 1.0f : 0.0f));
}

void Power::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    // Without a parameter the button is drawn as running.
    const bool running = param == nullptr || param->getValue() < 0.5f;
    const auto square = juce::Rectangle<float> (38.0f, 38.0f).withCentre (getLocalBounds().toFloat().getCentre());
    g.setColour (running ? palette->accent : palette->line);
    g.fillRoundedRectangle (square, 8.0f);

    const auto c = square.getCentre();
    const juce::PathStrokeType stroke (2.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path ring;
    // The angles run clockwise from the top, from 0.75 to 2 pi - 0.75, leaving a gap of 1.5
    // radians for the bar.
    ring.addCentredArc (c.x, c.y + 1.0f, 9.0f, 9.0f, 0.0f, 0.75f, 5.5332f, true);
    juce::Path bar;
    bar.startNewSubPath (c.x, c.y - 11.0f);
    bar.lineTo (c.x, c.y - 1.0f);
    g.setColour (palette->back);
    g.strokePath (ring, stroke);
    g.strokePath (bar, stroke);
}
} // namespace qv::uikit
