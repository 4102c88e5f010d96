/*
 * Binds a round toggle to one parameter through a ParameterAttachment. A click only writes the
 * parameter; the attachment's callback then repaints, as it does for changes made elsewhere, and
 * paint reads the state from the parameter.
 */
#include "uikit/Dot.h"

#include "uikit/Look.h"

namespace qv::uikit
{
Dot::Dot (juce::AudioProcessorValueTreeState& state, const juce::String& paramId, const juce::String& name)
    : param (state.getParameter (paramId))
{
    getProperties().set ("paramId", paramId);
    getProperties().set ("hintName", name);
    getProperties().set ("hint", "click to switch " + name + " on or off");
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // An unknown paramId leaves param and attachment null: the dot then draws as off and ignores
    // clicks.
    if (param != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (
            *param,
            [this] (float) {
                repaint();
                // The parent is repainted as well, so whatever it draws from this parameter
                // follows the switch.
                if (auto* parent = getParentComponent())
                    parent->repaint();
            },
            state.undoManager);
        attachment->sendInitialUpdate();
    }
}

Dot::~Dot() { attachment.reset(); }

void Dot::mouseUp (const juce::MouseEvent& e)
{
    if (attachment == nullptr || ! getLocalBounds().contains (e.getPosition()))
        return;
    // getValue is normalised but the attachment takes a value in the parameter's own range, hence
    // the conversion. A normalised 0.7 goes to 0, while exactly 0.5 counts as off and goes to 1.
    attachment->setValueAsCompleteGesture (param->convertFrom0to1 (param->getValue() > 0.5f ? 0.0f : 1.0f));
}

void Dot::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    g.setColour (palette->back);
    g.fillEllipse (getLocalBounds().toFloat());
    const auto square = juce::Rectangle<float> (12.0f, 12.0f).withCentre (getLocalBounds().toFloat().getCentre());
    if (param != nullptr && param->getValue() > 0.5f)
    {
        g.setColour (colour.getAlpha() != 0 ? colour : palette->accent);
        g.fillEllipse (square);
    }
    else
    {
        g.setColour (palette->line);
        g.drawEllipse (square.reduced (1.0f), 2.0f);
    }
}
} // namespace qv::uikit
