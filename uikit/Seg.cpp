/*
 * Shows an on/off parameter as two labelled halves and sets it from the half that is clicked. A
 * click writes through the attachment, whose callback repaints; isOn reads the parameter itself,
 * so paint and mouseUp share no cached state. Changes from the host repaint but do not call
 * onChange.
 */
#include "uikit/Seg.h"

#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
Seg::Seg (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& nameText,
          const juce::String& hintText, const juce::String& left, const juce::String& right, bool leftOn)
    : paramId (id), name (nameText), hint (hintText), leftLabel (left), rightLabel (right), leftIsOn (leftOn),
      param (state.getParameter (id))
{
    if (param != nullptr)
    {
        attachment = std::make_unique<juce::ParameterAttachment> (*param, [this] (float) { repaint(); },
                                                                  state.undoManager);
        attachment->sendInitialUpdate();
    }
}

Seg::~Seg() { attachment.reset(); }

bool Seg::isOn() const { return param != nullptr && param->getValue() > 0.5f; }

void Seg::mouseUp (const juce::MouseEvent& e)
{
    if (attachment == nullptr || ! getLocalBounds().contains (e.getPosition()))
        return;
    const bool wasOn = isOn();
    const auto x0 = (float) getWidth() * split;
    // With width 100, split 0.5 and leftIsOn false, a click at x 20 is left of 50, and true ==
    // false gives off; at x 50 it counts as right and gives on.
    const bool setOn = (x0 > (float) e.x) == leftIsOn;
    attachment->setValueAsCompleteGesture (param->convertFrom0to1 (setOn ? 1.0f : 0.0f));
    // wasOn was read before the write, so clicking the half already chosen does not call onChange.
    if (onChange && isOn() != wasOn)
        onChange (isOn());
}

void Seg::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto box = outlineBox (*this);
    const auto w = box.getWidth(), h = box.getHeight();
    const bool leftSelected = isOn() == leftIsOn;
    const juce::Rectangle<float> leftHalf (1.5f, 1.5f, juce::jmax (0.0f, w * split), h);
    const juce::Rectangle<float> rightHalf (1.5f + w * split, 1.5f, juce::jmax (0.0f, w - w * split), h);

    juce::Path pill;
    pill.addRoundedRectangle (box, h / 2.0f);
    {
        juce::Graphics::ScopedSaveState save (g);
        // The clip gives the plain rectangle the pill's round ends. It has to be lifted before the
        // outline is drawn, or the outer half of that 3 pixel stroke would be cut off.
        g.reduceClipRegion (pill);
        g.setColour (palette->accent);
        g.fillRect (leftSelected ? leftHalf : rightHalf);
    }
    g.setColour (palette->line);
    g.drawRoundedRectangle (box, h / 2.0f, 3.0f);

    const auto font = monoFont (11.5f, 0.14f);
    drawText (g, leftLabel, leftHalf, font, leftSelected ? palette->back : palette->dim, juce::Justification::centred);
    drawText (g, rightLabel, rightHalf, font, leftSelected ? palette->dim : palette->back, juce::Justification::centred);
    drawMidiBadge (g, *this, *palette, box);
}
} // namespace qv::uikit
