/*
 * Draws the kit's captions, section chips and logo, and places small controls beside them. The
 * drawing helpers all end in drawText, which sets font and colour itself, so callers need not
 * prepare the context for text. drawLogo and besideLogo measure with the same two fonts and must
 * keep the same offsets, or the button box drifts from the version text.
 */
#include "uikit/TextHelpers.h"

#include "uikit/Fonts.h"

namespace qv::uikit
{
const char* const versionText = "v" QUORVEL_VERSION;

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, const juce::Font& font,
               juce::Colour colour, juce::Justification justification)
{
    g.setFont (font);
    g.setColour (colour);
    if (justification.testFlags (juce::Justification::horizontallyCentred))
    {
        // Half of the shift reaches the centre: x 10, width 100 and k = 2 become x 12, width 98,
        // moving the centre from 60 to 61, which offsets half of the trailing kerning.
        const auto k = kerningWidth (font);
        area = { area.getX() + k, area.getY(), juce::jmax (0.0f, area.getWidth() - k), area.getHeight() };
    }
    g.drawText (text, area, justification, true);
}

void drawCaps (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> area, const juce::String& text,
               float h, juce::Colour colour)
{
    if (colour.getAlpha() == 0)
        colour = palette.dim;
    drawText (g, text.toUpperCase(), area, monoFont (h, 0.2f), colour, juce::Justification::centred);
}

void drawTag (juce::Graphics& g, const Palette& palette, juce::Rectangle<float> r, const juce::String& text,
              juce::Colour dot)
{
    g.setColour (palette.line.withAlpha ((juce::uint8) 0xB2));
    g.drawRoundedRectangle (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (0.0f, r.getWidth() - 2.0f),
                            juce::jmax (0.0f, r.getHeight() - 2.0f), 18.0f, 2.0f);
    auto x0 = r.getX() + 18.0f;
    if (dot.getAlpha() != 0)
    {
        g.setColour (dot);
        g.fillEllipse (x0, r.getY() + 21.0f, 10.0f, 10.0f);
        x0 += 20.0f;
    }
    drawText (g, text.toUpperCase(), { x0, r.getY() + 16.0f, juce::jmax (0.0f, r.getWidth() - 40.0f), 20.0f },
              monoFont (12.0f, 0.2f), palette.text, juce::Justification::centredLeft);
}

namespace
{
// Kept in one place because drawLogo draws with these fonts and besideLogo measures with them.
juce::Font brandFont() { return monoFont (13.0f, 0.3f); }
juce::Font versionFont() { return sansFont (13.0f, 0.04f); }
} // namespace

void drawLogo (juce::Graphics& g, const Palette& palette, juce::Point<float> at, const juce::String& title)
{
    const auto brand = brandFont();
    drawText (g, brandWord, { at.x, at.y, 160.0f, 16.0f }, brand, palette.line, juce::Justification::centredLeft);
    const auto w = brand.getStringWidthFloat (brandWord);
    drawText (g, versionText, { at.x + w + 10.0f, at.y + 1.0f, 80.0f, 16.0f }, versionFont(), palette.dim,
              juce::Justification::centredLeft);
    drawText (g, title.toUpperCase(), { at.x - 2.0f, at.y + 12.0f, 220.0f, 54.0f }, sansFont (60.0f, -0.01f),
              palette.line, juce::Justification::centredLeft);
}

juce::Rectangle<int> besideLogo (juce::Point<float> at)
{
    const auto w = brandFont().getStringWidthFloat (brandWord);
    const auto v = versionFont().getStringWidthFloat (versionText);
    // Repeats drawLogo's gap of 10 after the brand word and adds 6 after the version. The box is
    // centred on at.y + 9, the middle of the version's row.
    return juce::Rectangle<float> (at.x + w + 10.0f + v + 6.0f, at.y - 2.0f, 22.0f, 22.0f).toNearestInt();
}

void placeAfter (juce::Rectangle<int> area, juce::Component& first, juce::Component& second)
{
    if (first.isVisible())
    {
        first.setBounds (area.getRight() + 8, area.getY(), 58, area.getHeight());
        // 74 is the gap of 8, first's width of 58 and another gap of 8.
        second.setBounds (area.getRight() + 74, area.getY(), 74, area.getHeight());
    }
    else
    {
        second.setBounds (area.getRight() + 8, area.getY(), 74, area.getHeight());
    }
}

void placeAfter (juce::Rectangle<int> area, juce::Component& second)
{
    second.setBounds (area.getRight() + 8, area.getY(), 74, area.getHeight());
}
} // namespace qv::uikit
