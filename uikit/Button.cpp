/*
 * Draws the word button afresh from its public fields and the palette found for it, while hover
 * and clicks come from Clickable. With no palette, nothing is drawn.
 */
#include "uikit/Button.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
Button::Button() = default;
Button::Button (const juce::String& text) : caption (text) {}
Button::~Button() = default;

void Button::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto box = outlineBox (*this);
    const auto h = box.getHeight();
    const bool own = colour.getAlpha() != 0;
    const auto a = own ? colour : palette->accent;
    // A button disabled under the pointer can still have hovered set, so enabled is tested too.
    const bool lit = hovered && enabled;
    const auto outlineShade = lit ? palette->text : palette->line;
    const auto captionShade = lit ? palette->text : palette->dim;

    if (filled && on)
    {
        g.setColour (a);
        g.fillRoundedRectangle (box, h / 2.0f);
    }

    // An empty caption gets no outline, while an unfilled on state is outlined even with framed
    // false.
    if (caption.isNotEmpty() && ((on && ! filled) || (! on && framed)))
    {
        g.setColour (on ? a : own ? colour : outlineShade);
        g.drawRoundedRectangle (box, h / 2.0f, 3.0f);
    }

    // The button's own colour wins over the hover shade, so hovering does not change such a
    // button.
    auto captionColour = on ? (filled ? palette->back : palette->text) : (own ? colour : captionShade);
    if (! enabled)
        captionColour = scaleAlpha (captionColour, 0.35f);
    drawText (g, caption.toUpperCase(), box, monoFont (fontHeight, fontHeight > 11.5f ? 0.2f : 0.13f), captionColour,
              juce::Justification::centred);
}
} // namespace qv::uikit
