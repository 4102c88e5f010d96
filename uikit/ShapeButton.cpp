/*
 * Builds small waveform icons and draws a selectable button around one. shapePath lays each icon
 * out on a 58 by 26 grid and fits it to an area; paint uses it unless the button has a path of its
 * own. Buttons at least 60 pixels high show icon and caption, lower ones just a smaller icon.
 */
#include "uikit/ShapeButton.h"

#include "uikit/Fonts.h"
#include "uikit/Look.h"
#include "uikit/TextHelpers.h"

namespace qv::uikit
{
juce::Path shapePath (const juce::String& nameIn, juce::Rectangle<float> area)
{
    const auto name = nameIn.toLowerCase();
    juce::Path p;
    auto poly = [&p] (std::initializer_list<juce::Point<float>> points) {
        bool first = true;
        for (auto pt : points)
        {
            if (first)
                p.startNewSubPath (pt);
            else
                p.lineTo (pt);
            first = false;
        }
    };

    if (name == "saw")
        poly ({ { 2, 22 }, { 18, 4 }, { 18, 22 }, { 38, 4 }, { 38, 22 }, { 56, 4 }, { 56, 22 } });
    else if (name == "square")
        poly ({ { 2, 22 }, { 2, 4 }, { 16, 4 }, { 16, 22 }, { 30, 22 }, { 30, 4 }, { 44, 4 }, { 44, 22 }, { 56, 22 } });
    else if (name == "wide")
        poly ({ { 2, 22 }, { 2, 4 }, { 22, 4 }, { 22, 22 }, { 30, 22 }, { 30, 4 }, { 50, 4 }, { 50, 22 }, { 56, 22 } });
    else if (name == "narrow")
        poly ({ { 2, 22 }, { 2, 4 }, { 8, 4 }, { 8, 22 }, { 30, 22 }, { 30, 4 }, { 36, 4 }, { 36, 22 }, { 56, 22 } });
    else if (name == "tri")
        poly ({ { 2, 22 }, { 15, 4 }, { 29, 22 }, { 43, 4 }, { 56, 22 } });
    else if (name == "shark")
    {
        p.startNewSubPath (2, 22);
        p.quadraticTo (12, 0, 18, 22);
        p.quadraticTo (28, 0, 34, 22);
        p.quadraticTo (44, 0, 50, 22);
    }
    else if (name == "fm")
    {
        // The curve crosses y 13 at x 2, 8, 14, 22, 34 and 56, so the half-waves grow longer to
        // the right.
        p.startNewSubPath (2, 13);
        p.cubicTo (4, -2, 6, -2, 8, 13);
        p.cubicTo (10, 28, 12, 28, 14, 13);
        p.cubicTo (16, -2, 18, 0, 22, 13);
        p.cubicTo (26, 26, 30, 26, 34, 13);
        p.cubicTo (38, 0, 46, 2, 56, 13);
    }
    else
    {
        // Any name not matched above ends here and gets one and a half sine-like waves.
        p.startNewSubPath (2, 13);
        p.cubicTo (8, -3, 14, -3, 20, 13);
        p.cubicTo (26, 29, 32, 29, 38, 13);
        p.cubicTo (44, -3, 50, -3, 56, 13);
    }

    // Scaling comes first, so the offset is not scaled: in a 29 by 13 area at (10, 20), grid point
    // (2, 22) lands on (11, 31).
    p.applyTransform (juce::AffineTransform::scale (area.getWidth() / 58.0f, area.getHeight() / 26.0f)
                          .translated (area.getX(), area.getY()));
    return p;
}

ShapeButton::ShapeButton() = default;
ShapeButton::ShapeButton (const juce::String& c, const juce::String& s, const juce::String& h)
    : caption (c), shapeName (s), hint (h)
{
}
ShapeButton::~ShapeButton() = default;

float ShapeButton::fittedCaptionSize (float innerWidth) const
{
    const auto text = caption.toUpperCase();
    // A positive captionSize replaces the default, which is 28 for captions under five characters
    // and 26 for longer ones.
    auto size = captionSize > 0.0f ? captionSize : caption.length() < 5 ? 28.0f : 26.0f;
    // The size drops a point at a time until the text leaves 10 pixels free. The loop ends at 14
    // or just below, so a long caption may still be wider than the button.
    while (size > 14.0f && textWidth (sansFont (size, 0.04f), text) > innerWidth - 10.0f)
        size -= 1.0f;
    return size;
}

void ShapeButton::paint (juce::Graphics& g)
{
    auto* palette = findPalette (*this);
    if (palette == nullptr)
        return;

    const auto box = outlineBox (*this);
    const auto w = box.getWidth(), h = box.getHeight();
    const bool tall = getHeight() >= 60;
    const auto corner = tall ? 22.0f : h / 2.0f;

    if (selected)
    {
        g.setColour (palette->accent);
        g.fillRoundedRectangle (box, corner);
    }
    // Selection wins over hover, so a selected button looks the same under the mouse.
    g.setColour (selected ? palette->accent : hovered ? palette->text : palette->line);
    g.drawRoundedRectangle (box, corner, tall ? 3.0f : 2.0f);

    const auto content = selected ? palette->back : palette->text;
    g.setColour (content);
    const auto joint = [] (float thickness) {
        return juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    };

    if (tall)
    {
        const auto ix = w / 2.0f + 1.5f - 29.0f;
        // A custom path is only moved here, not scaled, so its points must already be on the 58 by
        // 26 grid.
        if (path.isEmpty())
            g.strokePath (shapePath (shapeName, { ix, 22.5f, 58.0f, 26.0f }), joint (3.0f));
        else
            g.strokePath (path, joint (2.0f), juce::AffineTransform::translation (ix, 22.5f));

        const auto size = fittedCaptionSize (w);
        // The caption box starts 46 above the outline's bottom edge and is 34 high, which leaves
        // 12 pixels below it.
        drawText (g, caption.toUpperCase(), { 1.5f, 1.5f + h - 46.0f, w, 34.0f }, sansFont (size, 0.04f), content,
                  juce::Justification::centred);
    }
    else
    {
        // The icon keeps 7 pixels free at each side and is at most 34 wide: an outline 37 wide
        // gives 23. The lower bound of 0 covers buttons too small for the margins.
        const auto o = juce::jmax (0.0f, juce::jmin (w - 14.0f, 34.0f));
        const auto t = juce::jmax (0.0f, h - 18.0f);
        const auto icon = juce::Rectangle<float> (o, t).withCentre (box.getCentre());
        if (path.isEmpty())
            g.strokePath (shapePath (shapeName, icon), joint (2.0f));
        else
            g.strokePath (path, joint (1.8f),
                          juce::AffineTransform::scale (o / 58.0f, t / 26.0f).translated (icon.getX(), icon.getY()));
    }
}
} // namespace qv::uikit
