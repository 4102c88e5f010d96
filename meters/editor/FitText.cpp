/*
 * Draws one line of text at the largest size that fits its area, never above the font's own size.
 * The text is measured once to get a single scale, and that scale picks between shrinking,
 * narrowing and cutting.
 */
#include "meters/editor/FitText.h"

#include "uikit/Fonts.h"
#include "uikit/TextHelpers.h"

namespace qv::meters
{
void fitText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Font font,
              juce::Colour colour, juce::Justification justification, bool squeeze)
{
    if (text.isEmpty() || area.getWidth() <= 1.0f || area.getHeight() <= 1.0f)
        return;

    const float height = font.getHeight();
    const float width = uikit::textWidth (font, text);
    // The width is padded by 5 % and 2 pixels, and the height counts as 70 % of the font's. Text
    // 100 wide in an area of 80 gives 80 / 107, about 0.75.
    const float s = juce::jmin (area.getWidth() / juce::jmax (width * 1.05f + 2.0f, 1.0f),
                                area.getHeight() / juce::jmax (0.7f * height, 1.0f), 1.0f);

    if (s < 0.85f && squeeze)
    {
        // With squeeze set, the font keeps up to 85 % of its height and the overflow ends in an
        // ellipsis.
        font.setHeight (juce::jlimit (0.1f, 10000.0f, juce::jmin (area.getHeight() / (0.7f * height), 0.85f) * height));
        g.setColour (colour);
        g.setFont (font);
        g.drawText (text, area, justification, true);
        return;
    }

    if (s < 1.0f)
    {
        // Height stops shrinking at 60 % and the width takes the rest: a scale of 0.45 gives 0.6
        // of the height and 0.45 / 0.6 = 0.75 of the width.
        font.setHeight (juce::jlimit (0.1f, 10000.0f, height * juce::jmax (s, 0.6f)));
        if (s < 0.6f)
            font.setHorizontalScale (font.getHorizontalScale() * s / 0.6f);
    }
    uikit::drawText (g, text, area, font, colour, justification);
}
} // namespace qv::meters
