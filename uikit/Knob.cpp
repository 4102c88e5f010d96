#include "uikit/Knob.h"

#include "uikit/Fonts.h"
#include "uikit/Hint.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& id, const juce::String& labelText,
            const juce::String& hintText)
    : paramId (id), label (labelText), hint (hintText), param (state.getParameter (id))
{
    slider.setComponentID (id);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRotaryParameters (juce::MathConstants<float>::pi * 1.25f, juce::MathConstants<float>::pi * 2.75f, true);
    slider.setMouseDragSensitivity (220);
    slider.setVelocityBasedMode (false);
    addAndMakeVisible (slider);

    if (param != nullptr)
        attachment = std::make_unique<juce::SliderParameterAttachment> (*param, slider, state.undoManager);

    slider.onDragStart = [this] { dragging = true; repaint(); };
    slider.onDragEnd = [this] { dragging = false; repaint(); };
    // Host automation moves the slider too; the caption only shows the value while the user is on
    // the knob, so only then does a value change need a repaint.
    slider.onValueChange = [this] { if (showsValue()) repaint(); };
    slider.addMouseListener (this, false);

    setInterceptsMouseClicks (false, true);
}

Knob::~Knob()
{
    attachment.reset();
    slider.removeMouseListener (this);
}

void Knob::mouseEnter (const juce::MouseEvent&)
{
    sliderHovered = true;
    repaint();
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    sliderHovered = false;
    repaint();
}

void Knob::setName (const juce::String& newName)
{
    label = newName;
    repaint();
}

juce::String Knob::valueText() const
{
    if (param == nullptr)
        return {};
    const auto value = param->getValue();
    if (param != textMadeFrom || value != textMadeFor)
    {
        text = param->getCurrentValueAsText();
        textMadeFrom = param;
        textMadeFor = value;
    }
    return text;
}

void Knob::resized()
{
    const auto w = getWidth();
    if (big)
        slider.setBounds (w / 2 - 70, 0, 140, 140);
    else
        slider.setBounds (w / 2 - (radius + 22), 0, 2 * radius + 44, 2 * radius + 44);
}

void Knob::place (int cx, int cy, int newRadius)
{
    radius = newRadius;
    big = false;
    slider.getProperties().set ("big", false);
    setBounds (cx - 60, cy - radius - 22, 120, 2 * radius + 56);
    resized();
}

void Knob::placeHome()
{
    place (1008, 172, radius);
    repaint(); // a big knob placed back where it was still needs its caption redrawn
}

void Knob::makeBig()
{
    big = true;
    slider.getProperties().set ("big", true);
    resized();
    repaint();
}

void Knob::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto y = big ? 150.0f : (float) ((radius < 22 ? 12 : 14) + radius + slider.getHeight() / 2);
    const auto width = (float) getWidth();

    if (showsValue())
    {
        drawText (g, valueText(), { 0.0f, y - 4.0f, width, 22.0f }, sansFont (big ? 24.0f : 20.0f, 0.03f),
                  palette->accent, juce::Justification::centred);
    }
    else
    {
        const auto size = big ? 13.0f : radius < 22 ? 10.5f : 12.0f;
        const auto kerning = label.length() >= 8 ? 0.06f : big ? 0.16f : 0.12f;
        auto& props = slider.getProperties();
        const auto colour = props.contains ("macroColour") ? juce::Colour ((juce::uint32) (int) props["macroColour"])
                                                           : palette->text;
        drawText (g, label.toUpperCase(), { 0.0f, y, width, 22.0f }, monoFont (size, kerning), colour,
                  juce::Justification::centred);
    }

    const auto inset = big ? 4.0f : 2.0f;
    drawMidiBadge (g, *this, *palette, slider.getBounds().toFloat().reduced (inset));
}
} // namespace qv::uikit
